#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

// The texts of the print preview and of the e-mail hand-off, in Italian.
namespace planora::msg {

// The caption of the preview window and the title of its notices.
std::string previewTitle();
// The title of the notices about handing the board to the mail program.
std::string mailTitle();

std::string mailProgramNotFound(std::string_view program,
                                const std::filesystem::path& besideFolder);
std::string cannotStartMailProgram(const std::filesystem::path& program, int errnum);
// The mail program ended with a failure status or was stopped by a signal.
std::string mailProgramFailed(const std::filesystem::path& program, int status);
std::string mailProgramKilled(const std::filesystem::path& program, int signal);

// "Sa&lva" finds the board file rewritten since the preview read it.
std::string boardChangedSincePreview(const std::filesystem::path& file);

// The mail program was still running when the wait for it ended; it is left running.
std::string mailProgramStillRunning(const std::filesystem::path& program, long long seconds);

// --- The preview's page label and its confirmations ---
// "Pagina 3 di 10".
std::string previewPage(std::size_t page, std::size_t pages);
// "Sa&lva" wrote the board file.
std::string boardSaved(const std::filesystem::path& file);

// --- What the mail program told the preview ---
// It ended well without saying what it did.
std::string mailHandedOver();
// It did not send: its own reason, then what the clerk can do.
std::string mailNotSent(std::string_view reason);
// It refused how it was started.
std::string mailProgramRefusedCommand(const std::filesystem::path& program,
                                      std::string_view reason);

}  // namespace planora::msg
