// Writers under a file size limit (ulimit -f): the write fails and is reported, the program is
// not killed, and no temporary file stays behind.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "db/error.h"
#include "files/file_size_signal.h"
#include "files/safe_writer.h"
#include "files_fixture.h"

namespace planora::files {
namespace {

namespace fs = std::filesystem;

using FileSizeLimit = testing::FolderTest;

// Both the soft and the hard file size limit of the limited process are set to this value. kTooBig
// is three times it, 196608 bytes, so writing it whole always crosses the limit.
constexpr rlim_t kLimit = 64 * 1024;
const std::string kTooBig(kLimit * 3, 'x');
constexpr int kStop = 5;  // seconds, then the child is killed

// When exited is true, status holds the exit code. When it is false, status holds the ending
// signal, or -1 when fork failed and runLimited returned Ended{}.
struct Ended {
    bool exited = false;
    int status = -1;  // the exit status, or the signal that ended it
};

// Waits for the child at most kStop seconds, then kills it.
Ended waitFor(pid_t child) {
    // Polls ten times a second, 50 times in all, which is about five seconds. The blocking waitpid
    // after SIGKILL reaps the killed child, and SIGKILL is then reported as the ending signal.
    int status = 0;
    for (int tenth = 0; tenth < kStop * 10; ++tenth) {
        if (::waitpid(child, &status, WNOHANG) == child) {
            return WIFEXITED(status) ? Ended{true, WEXITSTATUS(status)}
                                     : Ended{false, WTERMSIG(status)};
        }
        ::usleep(100'000);
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    return Ended{false, SIGKILL};
}

// Runs a program under the limit, its standard error into a file, with the system's default
// for SIGXFSZ (which kills) as the shell would give it.
Ended runLimited(std::vector<std::string> words, const fs::path& errors,
                 const std::string& station) {
    // The redirections, the signal default, the limit and PCLocal are all set only in the child
    // after fork, so the test process keeps its own limit and environment.
    const pid_t child = ::fork();
    if (child == 0) {
        const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int none = ::open("/dev/null", O_WRONLY);
        // Exit code 120 marks a failed redirection and 121 a failed execv. Both differ from the
        // status 1 the tests expect from the program itself.
        if (err < 0 || none < 0 || ::dup2(err, 2) < 0 || ::dup2(none, 1) < 0) {
            ::_exit(120);
        }
        // Puts back the default action, so a program that did not handle SIGXFSZ itself would be
        // killed, and the test would then see a signal instead of an exit.
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit limit{kLimit, kLimit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::setenv("PCLocal", station.c_str(), 1);
        // execv needs a null-terminated array of mutable char pointers. They point into words,
        // which lives until execv replaces the process.
        std::vector<char*> argv;
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(121);
    }
    return child > 0 ? waitFor(child) : Ended{};
}

std::string textOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Collects the entry names that start with "~", which the tests count as leftover temporaries of
// the writers.
std::vector<std::string> temporaries(const fs::path& folder) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with("~")) {
            found.push_back(entry.path().filename().string());
        }
    }
    return found;
}

const std::string kTooLarge = "il file supera la dimensione massima consentita";

TEST_F(FileSizeLimit, TheSafeWriterReportsTheLimitAndRemovesItsTemporary) {
    put("FD7", "old board");
    // The write runs in a forked child, so ignoreFileSizeSignal and setrlimit leave the test
    // process alone. The child reports through its exit code, 0 only when the error text matches
    // exactly.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ignoreFileSizeSignal();
        const rlimit limit{kLimit, kLimit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::string text = "(no error)";
        try {
            writeFileSafely(folder_ / "FD7", kTooBig);
        } catch (const Error& error) {
            text = error.what();
        }
        ::_exit(text == "Impossibile scrivere il file '" + (folder_ / "FD7").string() +
                            "': " + kTooLarge
                    ? 0
                    : 1);
    }
    const Ended ended = waitFor(child);
    EXPECT_TRUE(ended.exited);
    EXPECT_EQ(ended.status, 0);
    // The old content and a folder holding only FD7 show that the failed write replaced nothing
    // and removed its temporary.
    EXPECT_EQ(get("FD7"), "old board");
    EXPECT_EQ(names(), std::vector<std::string>{"FD7"});
}

TEST_F(FileSizeLimit, PlanoraReportsTheLimitInsteadOfDying) {
    // The board is larger than the limit, so the CSV cannot be written. With PCLocal set to "7",
    // the output expected is fd7.csv in the data folder.
    put("FD7", kTooBig);
    // The error file goes beside the data folder, not inside it, so it is not counted by
    // temporaries(folder_).
    const fs::path errors = folder_.parent_path() / (folder_.filename().string() + ".err");
    const Ended ended = runLimited(
        {std::string(PLANORA_BUILD_DIR) + "/app/planora", "csv", "--data", folder_.string()},
        errors, "7");
    const std::string said = textOf(errors);
    fs::remove(errors);
    // The program must end with status 1 and a message prefixed "planora: ", not be killed by a
    // signal.
    EXPECT_TRUE(ended.exited) << "ended by signal " << ended.status;
    EXPECT_EQ(ended.status, 1);
    EXPECT_EQ(said, "planora: Impossibile scrivere il file '" + (folder_ / "fd7.csv").string() +
                        "': " + kTooLarge + "\n");
    EXPECT_EQ(temporaries(folder_), std::vector<std::string>{});
    // Neither a temporary nor a partial fd7.csv may remain.
    EXPECT_FALSE(fs::exists(folder_ / "fd7.csv"));
}

TEST_F(FileSizeLimit, MdbwriteReportsTheLimitInsteadOfDying) {
    fs::create_directory(folder_ / "src");
    fs::create_directory(folder_ / "dst");
    put("src/FontStp.txt", kTooBig);
    // The errors file sits in folder_, outside src and dst, so only dst is checked for
    // temporaries.
    const fs::path errors = folder_ / "errors";
    const Ended ended = runLimited({std::string(PLANORA_BUILD_DIR) + "/app/planora-mdbwrite",
                                    (folder_ / "src").string(), (folder_ / "dst").string()},
                                   errors, "");
    const std::string said = textOf(errors);
    EXPECT_TRUE(ended.exited) << "ended by signal " << ended.status;
    EXPECT_EQ(ended.status, 1);
    // find is used instead of equality, so the message may come with other output. The whole text
    // is printed when it is missing.
    EXPECT_NE(said.find("Impossibile scrivere il file '" +
                        (folder_ / "dst" / "FontStp.txt").string() + "': " + kTooLarge),
              std::string::npos)
        << said;
    EXPECT_EQ(temporaries(folder_ / "dst"), std::vector<std::string>{});
}

}  // namespace
}  // namespace planora::files
