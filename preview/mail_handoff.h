#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

// Handing the board shown in the preview to the mail program: the hand-off file, then the
// program started in the data folder.
namespace planora::preview {

// The first line of the hand-off file; the subject is the first non-empty line after it.
inline constexpr std::string_view kSubjectMarker = "OGGETTO";
// The mail program, built and installed beside planora.
inline constexpr std::string_view kMailProgram = "postex";

// "e-mail" + station code + ".txt": the code as PCLocal holds it, empty when unset.
std::string handOffFileName(std::string_view stationCode);

// The bytes of the hand-off file for a text as the preview shows it (UTF-8, lines ended by
// '\n'): "OGGETTO", then every line of the text, each ended by CR LF, in Windows-1252.
std::string handOffContent(std::string_view screenText);

// Writes the hand-off file of the station into the data folder (an existing one found without
// regard to case) through the safe file writer; returns its path.
std::filesystem::path writeHandOff(const std::filesystem::path& dataFolder,
                                   std::string_view stationCode, std::string_view screenText);

// The mail program: beside the running program first, then on the PATH. Throws planora::Error
// when there is none.
std::filesystem::path findMailProgram();

// Starts the mail program in the data folder without waiting for it.
void startMailProgram(const std::filesystem::path& dataFolder);

// The longest the preview waits for the mail program: its dialogue with a server is bounded
// step by step well within this, and its own wait for the desktop's mail program ends first.
inline constexpr std::chrono::seconds kMailWait{150};

// Runs the mail program in the data folder, telling it that its failures are shown by the
// caller, and waits for it at most `limit`, calling `meanwhile` as it runs. Returns the notice
// for the clerk: what the program said it did (the recipients, or the desktop's mail program).
// Throws planora::Error with the reason, in Italian, when it did not send.
std::string sendThroughMailProgram(const std::filesystem::path& dataFolder,
                                   std::chrono::milliseconds limit,
                                   const std::function<void()>& meanwhile);

// What postex printed, without its "postex: " prefixes and the trailing line end.
std::string mailProgramSaid(std::string_view printed);

// What starts the mail program for a data folder; the tests put their own in its place.
using MailLauncher = std::function<void(const std::filesystem::path& dataFolder)>;

// Writes the hand-off file, and once it is complete starts the mail program through the
// launcher (startMailProgram when empty). Returns the hand-off file.
std::filesystem::path InviaEMail(const std::filesystem::path& dataFolder,
                                 std::string_view stationCode, std::string_view screenText,
                                 const MailLauncher& launcher);

// The same, without a launcher of its own waiting for the mail program through
// sendThroughMailProgram. Returns the notice for the clerk; empty when a launcher was given.
std::string InviaEMail(const std::filesystem::path& dataFolder, std::string_view stationCode,
                       std::string_view screenText, const MailLauncher& launcher,
                       std::chrono::milliseconds limit, const std::function<void()>& meanwhile);

}  // namespace planora::preview
