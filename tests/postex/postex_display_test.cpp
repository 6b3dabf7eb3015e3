// postex where it cannot show its failure window, or cannot even see its folder: the failure
// goes to standard error and the exit status says so; Qt never ends the program.

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>

#include "messages/postex_messages.h"
#include "tests/postex/child_process.h"
#include "tests/postex/postex_fixture.h"

namespace planora::postex {
namespace {

using testing::Child;
using testing::environmentWith;
using testing::fileText;

using Environment = std::map<std::string, std::optional<std::string>>;

// A Unix socket that takes connections and closes them at once: something answers, but it is
// no display.
class NotADisplay {
  public:
    explicit NotADisplay(const std::filesystem::path& path) {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        listening_ =
            ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
            ::listen(fd_, 8) == 0;
        thread_ = std::thread([this] {
            while (!stop_) {
                pollfd wanted{fd_, POLLIN, 0};
                if (::poll(&wanted, 1, 50) == 1) {
                    const int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
                    if (client >= 0) {
                        ::close(client);
                    }
                }
            }
        });
    }
    ~NotADisplay() {
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }
    bool listening() const { return listening_; }

  private:
    int fd_ = -1;
    bool listening_ = false;
    std::atomic<bool> stop_ = false;
    std::thread thread_;
};

class PostexWithoutWindow : public testing::PostexTest {
  protected:
    // postex in the data folder (no hand-off there, so it fails) with the display variables
    // given and nothing else of the desktop; nullopt when it does not end within 30 seconds.
    std::optional<int> runFailing(Environment display) {
        Environment env = {{"DISPLAY", std::nullopt},
                           {"WAYLAND_DISPLAY", std::nullopt},
                           {"QT_QPA_PLATFORM", std::nullopt},
                           {"PCLocal", "3"}};
        for (auto& [name, value] : display) {
            env[name] = value;
        }
        Child postex({PLANORA_BUILD_DIR "/app/postex"}, data_, environmentWith(env),
                     folder_ / "postex.out", folder_ / "postex.err");
        EXPECT_TRUE(postex.started());
        return postex.wait(std::chrono::seconds(30));
    }
    std::string failure() const {
        return "postex: " + msg::handOffMissing(data_ / "e-mail3.txt") + "\n";
    }
    std::string err() const { return fileText(folder_ / "postex.err"); }
};

TEST_F(PostexWithoutWindow, XDisplayThatDoesNotAnswer) {
    EXPECT_EQ(runFailing({{"DISPLAY", ":9731"}}), 1);
    EXPECT_EQ(err(), failure());
}

TEST_F(PostexWithoutWindow, WaylandSocketThatIsNotThere) {
    EXPECT_EQ(runFailing({{"QT_QPA_PLATFORM", "wayland"},
                          {"WAYLAND_DISPLAY", (folder_ / "assente").string()}}),
              1);
    EXPECT_EQ(err(), failure());
}

TEST_F(PostexWithoutWindow, DisplayThatAnswersButRefusesQt) {
    const NotADisplay socket(folder_ / "wl");
    ASSERT_TRUE(socket.listening());
    EXPECT_EQ(runFailing(
                  {{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", (folder_ / "wl").string()}}),
              1);
    EXPECT_EQ(err(), failure());
}

TEST_F(PostexWithoutWindow, PlatformThatNobodySeesShowsNoWindow) {
    // Offscreen would hold a window nobody can close.
    EXPECT_EQ(runFailing({{"QT_QPA_PLATFORM", "offscreen"}, {"DISPLAY", ":0"}}), 1);
    EXPECT_EQ(err(), failure());
    EXPECT_EQ(runFailing({{"QT_QPA_PLATFORM", "minimal"}, {"DISPLAY", ":0"}}), 1);
    EXPECT_EQ(err(), failure());
}

TEST_F(PostexWithoutWindow, CurrentFolderRemovedUnderIt) {
    const std::filesystem::path gone = folder_ / "rimossa";
    std::filesystem::create_directories(gone);
    Child postex({"/bin/sh", "-c", "cd \"$1\" && rmdir \"$1\" && exec \"$2\"", "sh", gone.string(),
                  PLANORA_BUILD_DIR "/app/postex"},
                 folder_,
                 environmentWith({{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}}),
                 folder_ / "postex.out", folder_ / "postex.err");
    ASSERT_TRUE(postex.started());
    EXPECT_EQ(postex.wait(std::chrono::seconds(30)), 1);
    EXPECT_EQ(
        err(),
        "postex: Operazione non riuscita sul file o sulla cartella '.': il file o la cartella non "
        "esiste\n");
}

}  // namespace
}  // namespace planora::postex
