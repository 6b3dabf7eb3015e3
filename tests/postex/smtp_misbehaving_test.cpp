// postex against a loopback SMTP server that stalls, lacks what it needs or answers badly.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "messages/messages.h"
#include "messages/postex_messages.h"
#include "tests/postex/child_process.h"
#include "tests/postex/postex_fixture.h"

namespace planora::postex {
namespace {

using testing::writeText;

// Each step of the dialogue gets one second here instead of thirty.
constexpr int kStep = 1;

// Every test runs with POSTEX_STEP_SECONDS set to kStep, so postex waits one second per step, as
// the expected messages built with kStep show. Runs and the longest run are counted across the
// suite.
class SmtpMisbehaving : public testing::PostexTest {
  protected:
    // The suite's figures are printed before the shared certificate folder is removed.
    static void TearDownTestSuite() {
        std::printf("[ figures  ] %d runs of postex, longest %.2f s\n", runs_, longest_);
        PostexTest::TearDownTestSuite();
    }
    void SetUp() override {
        PostexTest::SetUp();
        ::setenv("POSTEX_STEP_SECONDS", std::to_string(kStep).c_str(), 1);
        writeText(data_ / "e-mail3.txt", "OGGETTO\r\nTableau del 08/12/2026\r\n");
    }
    // The variable is removed before the base teardown, so later tests in the process run with
    // postex's default waits.
    void TearDown() override {
        ::unsetenv("POSTEX_STEP_SECONDS");
        PostexTest::TearDown();
    }
    // postex, timed: no case may wait for much more than its steps allow.
    Run timedRun() {
        // steady_clock keeps the measurement independent of wall-clock changes; with kStep = 1 the
        // bound is 4 × 1 + 2 = 6 seconds.
        const auto start = std::chrono::steady_clock::now();
        Run run = runPostex();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++runs_;
        longest_ = std::max(longest_, seconds);
        EXPECT_LT(seconds, 4 * kStep + 2.0) << "postex waited too long";
        return run;
    }
    // security = none means these servers need no certificate. to can be replaced, for example by
    // a list that includes a non-ASCII address.
    std::string plainConfig(const std::string& to = "b@belvedere.test") const {
        return "server = 127.0.0.1\nport = {port}\nsecurity = none\nfrom = a@belvedere.test\n"
               "to = " +
               to + "\n";
    }
    // The server logs the client's lines with a "C: " prefix, so for example "C: MAIL" shows
    // whether a transaction began.
    bool sessionHas(const std::string& line) const {
        return received("session").find(line) != std::string::npos;
    }

    // Static, so the figures add up over all tests of the suite.
    static inline int runs_ = 0;
    static inline double longest_ = 0;
};

// The server takes the whole message but never gives the final reply. postex exits 3, not 1, and
// says the mail may have arrived, while message.eml shows that it did reach the server.
TEST_F(SmtpMisbehaving, NoAnswerAfterTheWholeMessageMayHaveBeenDelivered) {
    startServer({"--stall-after-data"});
    writeConfig(plainConfig());
    const Run run = timedRun();
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.err,
              "postex: " + msg::smtpMaybeDelivered(server(), msg::smtpNoAnswerAfterMessage(kStep)) +
                  "\n");
    EXPECT_NE(run.err.find("la posta potrebbe essere stata consegnata"), std::string::npos);
    ASSERT_TRUE(serverEnded());
    EXPECT_TRUE(std::filesystem::exists(received_ / "message.eml"));
}

// A server that accepts the connection but never greets counts as a failed connection, after one
// step.
TEST_F(SmtpMisbehaving, NoGreetingIsNoConnection) {
    startServer({"--stall-greeting"});
    writeConfig(plainConfig());
    const Run run = timedRun();
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "postex: " + msg::smtpCannotConnect(server(), msg::smtpNoGreeting(kStep)) + "\n");
    ASSERT_TRUE(serverEnded());
}

// user and password are set, but the server offers no AUTH, so postex stops before MAIL instead of
// sending without logging in.
TEST_F(SmtpMisbehaving, LoginOnAServerThatOffersNoAuthIsNotSkipped) {
    startServer({});
    writeConfig(plainConfig() + "user = ricevimento\npassword = segreta\n");
    const Run run = timedRun();
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "postex: " + msg::smtpLoginNotOffered(server(), "ricevimento") + "\n");
    ASSERT_TRUE(serverEnded());
    EXPECT_FALSE(sessionHas("C: MAIL")) << received("session");
    EXPECT_FALSE(std::filesystem::exists(received_ / "message.eml"));
}

TEST_F(SmtpMisbehaving, ServerReplyReachesTheUserAsPrintableText) {
    // ESC [31m, BEL, a byte that is no UTF-8, a C1 control as UTF-8, then an "è".
    startServer(
        {"--refuse-rcpt", "b@belvedere.test", "--refusal-hex", "1b5b33316d07ff20c28520c3a8"});
    writeConfig(plainConfig());
    const Run run = timedRun();
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "postex: " +
                           msg::smtpCommandRefused(server(), "RCPT TO:<b@belvedere.test>",
                                                   "550 \\x1B[31m\\x07\xEF\xBF\xBD \\u0085 è") +
                           "\n");
    // None of the raw ESC, BEL or 0xFF bytes from the reply may reach stderr.
    for (const char c : {'\x1B', '\x07', '\xFF'}) {
        EXPECT_EQ(run.err.find(c), std::string::npos) << static_cast<int>(c);
    }
    ASSERT_TRUE(serverEnded());
}

TEST_F(SmtpMisbehaving, RefusedConnectionInItalian) {
    startServer({});
    ASSERT_TRUE(stopServer());
    writeConfig(plainConfig());
    const Run run = timedRun();
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "postex: " + msg::smtpCannotConnect(server(), msg::smtpConnectionRefused()) + "\n");
}

// Only one of the two addresses is non-ASCII, yet the run stops before MAIL and names that
// address.
TEST_F(SmtpMisbehaving, EightBitRecipientNeedsSmtpUtf8) {
    startServer({});
    writeConfig(plainConfig("b@belvedere.test, andré@belvedere.test"));
    const Run run = timedRun();
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "postex: " + msg::smtpEightBitAddress(server(), "andré@belvedere.test") + "\n");
    ASSERT_TRUE(serverEnded());
    EXPECT_FALSE(sessionHas("C: MAIL")) << received("session");
}

// With --smtputf8 the server accepts it, and the address reaches the envelope unchanged.
TEST_F(SmtpMisbehaving, EightBitRecipientGoesWithSmtpUtf8) {
    startServer({"--smtputf8"});
    writeConfig(plainConfig("andré@belvedere.test"));
    const Run run = timedRun();
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_TRUE(serverEnded());
    EXPECT_EQ(received("envelope-to"), "andré@belvedere.test\n");
}

// A plain read of a FIFO with no writer would block, so postex must reject it as not a regular
// file. No server is started, so port_ stays empty and the settings are refused before any
// connection.
TEST_F(SmtpMisbehaving, NamedPipeAsPasswordFileDoesNotHang) {
    ASSERT_EQ(::mkfifo((data_ / "pipe").c_str(), 0600), 0);
    writeConfig(plainConfig() + "user = u\npassword_file = pipe\n");
    const Run run = timedRun();
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "postex: " + msg::notARegularFile(data_ / "pipe") + "\n");
}

// The manual states the default bounds of 60 seconds and 30 per step, not the one-second step set
// for this suite, and it lists exit status 3.
TEST_F(SmtpMisbehaving, ManualListsTheBoundsAndTheUncertainOutcome) {
    const Run help = runPostex({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("  3  il server ha ricevuto tutto il messaggio"), std::string::npos);
    EXPECT_NE(help.out.find("la posta potrebbe essere stata consegnata"), std::string::npos);
    EXPECT_NE(help.out.find("60 secondi"), std::string::npos);
    EXPECT_NE(help.out.find("30 secondi ciascuno"), std::string::npos);
}

}  // namespace
}  // namespace planora::postex
