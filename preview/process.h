#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Finding and starting outside programs: the mail program and the desktop's mail opener.
namespace planora::preview {

// The folder of the running program.
std::filesystem::path programFolder();

// The executable of that name in the first folder of the PATH-style list that has one. Empty
// entries (the current folder) are not searched.
std::optional<std::filesystem::path> findOnPath(std::string_view name,
                                                std::string_view pathVariable);
// The same over the PATH of the environment.
std::optional<std::filesystem::path> findOnPath(std::string_view name);

// Starts the program with the arguments (arguments[0] is its name as it sees it) in the folder
// and does not wait for it: it runs in a session of its own, its input from /dev/null, and is
// not left behind as a child. Throws planora::Error `failure(errno)` when it cannot be started.
void startDetached(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                   const std::filesystem::path& folder);

// How a program that was waited for ended.
struct Ended {
    bool exited = false;  // else it was stopped by `signal`, or is still running
    int status = 0;
    int signal = 0;
    bool stillRunning = false;  // the limit passed first: the program was left running
};

// Runs the program in the folder with the arguments and waits for it, at most `limit`; its
// output goes where ours goes. A program still running then is left alone (it may be a mail
// program the user is working in). Throws planora::Error when it cannot be started.
Ended runAndWait(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                 const std::filesystem::path& folder, std::chrono::milliseconds limit);

// How a program ended and what it printed on its output and on its error output.
struct Captured {
    Ended ended;
    std::string out;
    std::string err;
};

// As runAndWait, its input from /dev/null and both outputs kept; `meanwhile` (when given) is
// called every few milliseconds while it runs, so that a window can go on painting itself.
Captured runCaptured(const std::filesystem::path& program,
                     const std::vector<std::string>& arguments, const std::filesystem::path& folder,
                     std::chrono::milliseconds limit, const std::function<void()>& meanwhile);

}  // namespace planora::preview
