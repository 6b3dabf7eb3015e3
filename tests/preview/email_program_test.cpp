// planora email run as the program it is, with the postex built beside it: every wait ends.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "messages/postex_messages.h"
#include "messages/preview_messages.h"
#include "tests/postex/child_process.h"
#include "tests/preview/preview_fixture.h"

namespace planora::preview {
namespace {

using testing::boardOf;
using testing::Child;
using testing::environmentWith;
using testing::fileText;
using testing::waitForFile;
using testing::writeScript;
using testing::writeText;

class EmailProgram : public testing::PreviewFolderTest {
  protected:
    void SetUp() override {
        PreviewFolderTest::SetUp();
        bin_ = folder_ / "bin";
        std::filesystem::create_directories(bin_);
        writeText(folder_ / "FD5", boardOf(3));
    }

    // planora email in the folder, on an offscreen platform with a display variable set, with
    // only bin_ on the PATH; nullopt when it does not end within 60 seconds.
    std::optional<int> runEmail(std::vector<std::string> options) {
        std::vector<std::string> argv = {PLANORA_BUILD_DIR "/app/planora", "email"};
        argv.insert(argv.end(), options.begin(), options.end());
        Child planora(argv, folder_,
                      environmentWith({{"QT_QPA_PLATFORM", "offscreen"},
                                       {"DISPLAY", ":0"},
                                       {"WAYLAND_DISPLAY", std::nullopt},
                                       {"PCLocal", "5"},
                                       {"PATH", bin_.string()}}),
                      folder_ / "planora.out", folder_ / "planora.err");
        EXPECT_TRUE(planora.started());
        return planora.wait(std::chrono::seconds(60));
    }
    std::string err() const { return fileText(folder_ / "planora.err"); }

    std::filesystem::path bin_;
};

TEST_F(EmailProgram, FailureOfPostexOnAnOffscreenPlatformEndsTheRun) {
    EXPECT_EQ(runEmail({}), 1);
    EXPECT_EQ(err(),
              "postex: " + msg::desktopMailMissing("xdg-email", folder_ / "postex.conf") + "\n");
}

TEST_F(EmailProgram, WaitForPostexEndsAtTheTimeout) {
    // The desktop's mail program keeps postex busy well past planora's limit.
    const std::filesystem::path pidFile = folder_ / "pid";
    writeScript(bin_ / "xdg-email", "echo $$ > '" + pidFile.string() + "'\nexec /bin/sleep 30\n");
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(runEmail({"--timeout", "1"}), 1);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(20));
    const std::filesystem::path postex =
        std::filesystem::canonical(PLANORA_BUILD_DIR "/app") / "postex";
    EXPECT_EQ(err(), "planora: " + msg::mailProgramStillRunning(postex, 1) + "\n");
    // postex ends by itself once its mail program is gone.
    ASSERT_TRUE(waitForFile(pidFile));
    ::kill(std::stoi(fileText(pidFile)), SIGKILL);
}

}  // namespace
}  // namespace planora::preview
