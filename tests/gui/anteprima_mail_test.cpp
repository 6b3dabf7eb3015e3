// "E-&mail" of the preview with the real postex and an SMTP server on loopback: the preview
// waits for postex and says what became of the mail.

#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <memory>
#include <optional>

#include "dialog_driver.h"
#include "messages/postex_messages.h"
#include "messages/preview_messages.h"
#include "preview/window/anteprima.h"
#include "tests/preview/preview_fixture.h"

namespace planora::preview {
namespace {

using testing::boardOf;
using testing::Child;
using testing::DialogDriver;
using testing::environmentWith;
using testing::fileText;
using testing::waitForFile;
using testing::writeText;

// The SMTP test server script runs under this interpreter, so SetUp skips the test when it is
// absent.
constexpr const char* kPython = "/usr/bin/python3";
// Index of the sixth button, "E-&mail", as passed to Anteprima::tasto.
constexpr int kEmail = 5;

// An environment variable set for one test and put back afterwards.
class ScopedEnv {
  public:
    // Saves the current value, if there is one, before changing it. A nullopt value unsets the
    // variable.
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    // Restores the saved value, or removes the variable if it was not set before.
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    // Copying is deleted so that each saved value is restored once.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    const char* name_;
    // An empty old_ means the variable was unset when the ScopedEnv was made.
    std::optional<std::string> old_;
};

class AnteprimaMailTest : public testing::PreviewFolderTest {
  protected:
    void SetUp() override {
        testing::PreviewFolderTest::SetUp();
        // After GTEST_SKIP in SetUp, TearDown still runs, with server_ empty.
        if (!std::filesystem::exists(kPython)) {
            GTEST_SKIP() << kPython << " is missing: the SMTP test server needs it";
        }
        received_ = folder_ / "ricevuto";
        std::filesystem::create_directories(received_);
        writeText(folder_ / "FD", boardOf(3));
    }
    void TearDown() override {
        // server_ is reset before the base TearDown, so the server child is dealt with while its
        // folder still exists.
        server_.reset();
        testing::PreviewFolderTest::TearDown();
    }

    void startServer(std::vector<std::string> options) {
        // The server writes its port into the file "port" and stores what it receives under
        // received_. Extra options from a test go after the fixed ones.
        std::vector<std::string> argv = {
            kPython,       PLANORA_SOURCE_DIR "/tests/postex/smtp_server.py",
            "--port-file", (folder_ / "port").string(),
            "--out",       received_.string()};
        argv.insert(argv.end(), options.begin(), options.end());
        server_ = std::make_unique<Child>(argv, folder_, environmentWith({}),
                                          folder_ / "server.out", folder_ / "server.err");
        ASSERT_TRUE(server_->started());
        // Waits until the server has written its port. If it never does, the server's error output
        // is printed.
        ASSERT_TRUE(waitForFile(folder_ / "port")) << fileText(folder_ / "server.err");
        port_ = fileText(folder_ / "port");
        writeText(folder_ / "postex.conf",
                  "server = 127.0.0.1\nport = " + port_ +
                      "\nsecurity = none\nfrom = ricevimento@belvedere.test\n"
                      "to = direzione@belvedere.test, cucina@belvedere.test\n");
        // postex.conf is left readable and writable by its owner only.
        std::filesystem::permissions(
            folder_ / "postex.conf",
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }

    // Presses "E-&mail" with postex of this build first on the PATH and no display.
    void pressEmail() {
        // This build's app folder goes first on PATH, so the postex that runs is the one just
        // built.
        const std::string path = std::string(PLANORA_BUILD_DIR "/app:") + std::getenv("PATH");
        const ScopedEnv searched("PATH", path);
        const ScopedEnv station("PCLocal", std::nullopt);
        const ScopedEnv display("DISPLAY", std::nullopt);
        const ScopedEnv wayland("WAYLAND_DISPLAY", std::nullopt);
        // The window is made and clicked while the ScopedEnvs still hold. The tests read the
        // notice right after pressEmail returns, so the click returns only once the mail attempt
        // has ended.
        window_ = std::make_unique<Anteprima>(PreviewContext{folder_, "", {}});
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
        QTest::mouseClick(window_->tasto(kEmail), Qt::LeftButton);
    }

    std::filesystem::path received_;
    std::string port_;
    std::unique_ptr<Child> server_;
    std::unique_ptr<Anteprima> window_;
};

TEST_F(AnteprimaMailTest, ASentMailIsANoticeNamingTheRecipients) {
    startServer({});
    DialogDriver driver;
    pressEmail();
    ASSERT_EQ(driver.shown().size(), 1u);
    EXPECT_EQ(driver.shown()[0].title, QString::fromStdString(msg::mailTitle()));
    EXPECT_EQ(
        driver.shown()[0].text.toStdString(),
        msg::mailSent("127.0.0.1:" + port_, "direzione@belvedere.test, cucina@belvedere.test"));
    // The whole text is msg::mailSent with the server's address and both recipients. Its start is
    // also checked separately.
    EXPECT_TRUE(driver.shown()[0].text.startsWith("Tableau spedito a direzione@belvedere.test"));
    // The server must exit with 0 within 30 seconds. envelope-to then lists each recipient on its
    // own line, in the order of the "to" line.
    EXPECT_EQ(server_->wait(std::chrono::seconds(30)), 0) << fileText(folder_ / "server.err");
    EXPECT_EQ(fileText(received_ / "envelope-to"),
              "direzione@belvedere.test\ncucina@belvedere.test\n");
    EXPECT_TRUE(window_->isVisible());
    EXPECT_TRUE(window_->isEnabled());
    // No busy cursor is left after the wait.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(AnteprimaMailTest, ARefusedMailIsPostexsReasonWithWhatToDo) {
    // The server refuses one of the two recipients. The notice starts with the not-sent lead,
    // names the refused address, ends with what to do, and leaves out postex's "postex: " prefix.
    startServer({"--refuse-rcpt", "cucina@belvedere.test"});
    DialogDriver driver;
    pressEmail();
    ASSERT_EQ(driver.shown().size(), 1u);
    const QString text = driver.shown()[0].text;
    EXPECT_TRUE(text.startsWith(QString::fromUtf8("Il tableau non è stato spedito: ")))
        << text.toStdString();
    EXPECT_TRUE(text.contains("cucina@belvedere.test")) << text.toStdString();
    EXPECT_TRUE(text.endsWith("premere di nuovo E-mail")) << text.toStdString();
    EXPECT_FALSE(text.contains("postex: ")) << text.toStdString();
    EXPECT_TRUE(window_->isEnabled());
}

TEST_F(AnteprimaMailTest, AMailThatMayHaveArrivedSaysSoAndWhatToCheck) {
    // The server stalls after taking the message data, and POSTEX_STEP_SECONDS is set to 1 for
    // postex's run.
    startServer({"--stall-after-data"});
    const ScopedEnv step("POSTEX_STEP_SECONDS", "1");
    DialogDriver driver;
    pressEmail();
    ASSERT_EQ(driver.shown().size(), 1u);
    const std::string text = driver.shown()[0].text.toStdString();
    // message.eml exists, so the notice says the mail may have been delivered. It shows no raw
    // "stato 3" and no prefix.
    EXPECT_NE(text.find("la posta potrebbe essere stata consegnata"), std::string::npos) << text;
    EXPECT_EQ(text.find("stato 3"), std::string::npos) << text;
    EXPECT_EQ(text.find("postex: "), std::string::npos) << text;
    EXPECT_TRUE(std::filesystem::exists(received_ / "message.eml"));
    EXPECT_TRUE(window_->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(AnteprimaMailTest, WithoutPostexConfTheBoardGoesToTheDesktopMailProgram) {
    // The desktop's mail program of the test: it takes the board and ends well.
    const std::filesystem::path bin = folder_ / "bin";
    // This test writes no postex.conf. A script named xdg-email that exits 0 is placed first on
    // PATH.
    std::filesystem::create_directories(bin);
    testing::writeScript(bin / "xdg-email", "exit 0\n");
    const std::string path = bin.string() + ":" + std::getenv("PATH");
    const ScopedEnv searched("PATH", path);
    DialogDriver driver;
    pressEmail();
    ASSERT_EQ(driver.shown().size(), 1u);
    // The notice is msg::desktopMailOpened naming xdg-email.
    EXPECT_EQ(driver.shown()[0].text.toStdString(), msg::desktopMailOpened("xdg-email"));
}

TEST(MailProgramSaid, DropsThePrefixAndTheLineEnds) {
    // Each "postex: " prefix and every line end is dropped, blank lines included: "uno\n\npostex:
    // due\n" gives "uno\ndue", and an empty input stays empty.
    EXPECT_EQ(mailProgramSaid("postex: Tableau spedito a a@b.test\n"),
              "Tableau spedito a a@b.test");
    EXPECT_EQ(mailProgramSaid("postex: uno\n\npostex: due\n"), "uno\ndue");
    EXPECT_EQ(mailProgramSaid(""), "");
}

}  // namespace
}  // namespace planora::preview
