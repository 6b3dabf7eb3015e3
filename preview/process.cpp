/*
 * Locates executables and runs them as child processes through POSIX calls. startDetached forks
 * twice and returns once the program has been exec'd or has failed to start. runAndWait spawns the
 * program and polls for its exit up to a limit. runCaptured does the same while collecting
 * standard output and standard error through non-blocking pipes. Failures to start become
 * planora::Error with the errno, and a program that outlives the limit is left running and
 * reported through Ended::stillRunning.
 */
#include "preview/process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <thread>

#include "db/error.h"
#include "messages/preview_messages.h"

// Passed to execve and posix_spawn, so children inherit this process's environment.
extern char** environ;

namespace planora::preview {

namespace {

// access with X_OK checks execute permission for the real user and group IDs.
bool isExecutableFile(const std::filesystem::path& file) {
    std::error_code ignored;
    return std::filesystem::is_regular_file(file, ignored) && ::access(file.c_str(), X_OK) == 0;
}

// argv for exec: pointers into the strings, ended by a null pointer.
std::vector<char*> argvOf(const std::vector<std::string>& arguments) {
    // The pointers are valid only while `arguments` lives and is not modified; exec does not write
    // through them.
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    return argv;
}

// In the forked child only: tells the parent why it could not go on, and ends.
[[noreturn]] void failChild(int reportFd) {
    // errno is saved before write can change it, and _exit skips atexit handlers and stdio
    // flushing in the child.
    const int error = errno;
    [[maybe_unused]] const auto written = ::write(reportFd, &error, sizeof error);
    ::_exit(127);
}

// Polled rather than blocked on, so that the limit holds whatever the child does.
bool waitAtMost(pid_t pid, std::chrono::milliseconds limit, int& status) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // WNOHANG returns 0 while the child runs; EINTR retries, and any other error ends the wait
        // with false, just as a timeout does.
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR)) {
            return done == pid;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Appends what the pipe holds now; false once it is closed.
bool drain(int fd, std::string& into) {
    char buffer[4096];
    for (;;) {
        // Reads until the pipe is empty for now (EAGAIN or EINTR give true) or reaches end of file
        // or an error (false).
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0) {
            into.append(buffer, static_cast<std::size_t>(got));
            continue;
        }
        return got < 0 && (errno == EAGAIN || errno == EINTR);
    }
}

Ended endedOf(int status) {
    if (WIFEXITED(status)) {
        // Fields in order: exited, status, signal; stillRunning stays false.
        return {true, WEXITSTATUS(status), 0};
    }
    return {false, 0, WIFSIGNALED(status) ? WTERMSIG(status) : 0};
}

}  // namespace

std::filesystem::path programFolder() {
    std::error_code error;
    // Linux-specific; an empty path is returned when the link cannot be read.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : self.parent_path();
}

std::optional<std::filesystem::path> findOnPath(std::string_view name,
                                                std::string_view pathVariable) {
    // "/usr/bin::/bin" searches "/usr/bin", skips the empty entry, then "/bin"; a trailing colon
    // empties the view and ends the loop.
    while (!pathVariable.empty()) {
        const std::size_t colon = pathVariable.find(':');
        const std::string_view folder = pathVariable.substr(0, colon);
        pathVariable =
            colon == std::string_view::npos ? std::string_view() : pathVariable.substr(colon + 1);
        if (folder.empty()) {
            continue;
        }
        std::filesystem::path candidate = std::filesystem::path(folder) / name;
        if (isExecutableFile(candidate)) {
            return candidate;
        }
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> findOnPath(std::string_view name) {
    const char* path = std::getenv("PATH");
    // With PATH unset, nothing is searched and the result is nullopt.
    return findOnPath(name, path != nullptr ? path : "");
}

void startDetached(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                   const std::filesystem::path& folder) {
    // argv and the folder text are built before fork, so the child needs no allocation.
    std::vector<char*> argv = argvOf(arguments);
    const std::string folderText = folder.string();
    int report[2];
    // The write end closes on a successful exec, so the parent reads end of file; a failing child
    // writes its errno into the pipe instead.
    if (::pipe2(report, O_CLOEXEC) != 0) {
        throw Error(msg::cannotStartMailProgram(program, errno));
    }
    // Forked twice so that the program is adopted by init and never waits as our zombie; only
    // async-signal-safe calls between fork and exec.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(report[0]);
        // The middle child exits at once so the parent can reap it; the grandchild is reparented.
        const pid_t grandchild = ::fork();
        if (grandchild < 0) {
            failChild(report[1]);
        }
        if (grandchild > 0) {
            ::_exit(0);
        }
        ::setsid();
        const int nothing = ::open("/dev/null", O_RDONLY);
        if (nothing < 0 || ::dup2(nothing, STDIN_FILENO) < 0 || ::chdir(folderText.c_str()) != 0) {
            failChild(report[1]);
        }
        ::execve(program.c_str(), argv.data(), environ);
        failChild(report[1]);
    }
    // errno is taken straight after fork, before close can overwrite it, for the failed-fork case.
    const int forkError = errno;
    ::close(report[1]);
    int childError = 0;
    if (child < 0) {
        childError = forkError;
    } else {
        int status = 0;
        // Reaps the middle child, retrying when interrupted by a signal.
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        // read blocks until the grandchild writes an errno or closes its end; a short read, 0 at
        // end of file after exec, means it started.
        if (::read(report[0], &childError, sizeof childError) != sizeof childError) {
            childError = 0;
        }
    }
    ::close(report[0]);
    if (childError != 0) {
        throw Error(msg::cannotStartMailProgram(program, childError));
    }
}

Ended runAndWait(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                 const std::filesystem::path& folder, std::chrono::milliseconds limit) {
    std::vector<char*> argv = argvOf(arguments);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // A glibc extension: the child changes to the folder before exec.
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = 0;
    const int error = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        throw Error(msg::cannotStartMailProgram(program, error));
    }
    int status = 0;
    if (!waitAtMost(pid, limit, status)) {
        // The child is neither killed nor reaped here.
        return {false, 0, 0, true};
    }
    return endedOf(status);
}

Captured runCaptured(const std::filesystem::path& program,
                     const std::vector<std::string>& arguments, const std::filesystem::path& folder,
                     std::chrono::milliseconds limit, const std::function<void()>& meanwhile) {
    std::vector<char*> argv = argvOf(arguments);
    int out[2];
    int err[2];
    // Non-blocking lets drain return as soon as the pipe is empty; close-on-exec keeps the
    // original descriptors out of the child, while adddup2 gives it inheritable copies on 1 and 2.
    if (::pipe2(out, O_CLOEXEC | O_NONBLOCK) != 0) {
        throw Error(msg::cannotStartMailProgram(program, errno));
    }
    if (::pipe2(err, O_CLOEXEC | O_NONBLOCK) != 0) {
        const int error = errno;
        ::close(out[0]);
        ::close(out[1]);
        throw Error(msg::cannotStartMailProgram(program, error));
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    pid_t pid = 0;
    const int error = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    Captured captured;
    if (error != 0) {
        ::close(out[0]);
        ::close(err[0]);
        throw Error(msg::cannotStartMailProgram(program, error));
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool outOpen = true;
    bool errOpen = true;
    int status = 0;
    bool done = false;
    for (;;) {
        // A pipe that has reported its close is not read again.
        outOpen = outOpen && drain(out[0], captured.out);
        errOpen = errOpen && drain(err[0], captured.err);
        if (!done) {
            const pid_t waited = ::waitpid(pid, &status, WNOHANG);
            done = waited == pid || (waited < 0 && errno != EINTR && errno != EAGAIN);
        }
        // A grandchild may keep the pipes open: once the program itself ended, what it wrote
        // is in them already.
        if (done || std::chrono::steady_clock::now() >= deadline) {
            // A last read picks up whatever arrived since the previous pass.
            drain(out[0], captured.out);
            drain(err[0], captured.err);
            break;
        }
        if (meanwhile) {
            meanwhile();
        }
        // A closed pipe is left out: it would wake poll at once, again and again.
        pollfd fds[2] = {{outOpen ? out[0] : -1, POLLIN, 0}, {errOpen ? err[0] : -1, POLLIN, 0}};
        ::poll(fds, 2, 20);
    }
    ::close(out[0]);
    ::close(err[0]);
    // On timeout the child is left running and is never reaped.
    captured.ended = done ? endedOf(status) : Ended{false, 0, 0, true};
    return captured;
}

}  // namespace planora::preview
