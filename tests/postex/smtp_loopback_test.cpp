// postex as a whole, against an SMTP server on the loopback address started by the test.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "messages/postex_messages.h"
#include "tests/postex/child_process.h"
#include "tests/postex/postex_fixture.h"

namespace planora::postex {
namespace {

using testing::fileText;
using testing::writeText;

// A board page as the preview hands it over: a title line with runs of blanks, an accented
// name (Windows-1252), a line of 132 characters and a line that starts with a dot.
const std::string kHandOff =
    "OGGETTO\r\n"
    "\r\n"
    "  Hotel : Hotel Belvedere   Tableau :  Corpo   del 08/12/2026\r\n"
    "|101   |DOP   |NICCOL\xD2 CITT\xC0           |" +
    std::string(90, '-') + "|\r\n" + std::string(132, '=') + "\r\n.fine\r\n";

// Taken from the first non-blank line after OGGETTO, trimmed and with each run of blanks cut to
// one.
const std::string kSubject = "Hotel : Hotel Belvedere Tableau : Corpo del 08/12/2026";
// kHandOff as postex sends it: CRLF as LF, the accented letters as UTF-8, and the blank first line
// kept. The line that starts with a dot must arrive unchanged.
const std::string kBody =
    "\n"
    "  Hotel : Hotel Belvedere   Tableau :  Corpo   del 08/12/2026\n"
    "|101   |DOP   |NICCOLÒ CITTÀ           |" +
    std::string(90, '-') + "|\n" + std::string(132, '=') + "\n.fine\n";

// The server stores text with CRLF line ends, so expected texts are converted; for example
// "a\nb\n" becomes "a\r\nb\r\n".
std::string crlf(const std::string& text) {
    std::string out;
    for (const char c : text) {
        out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    return out;
}

// Every test starts from the same hand-off file; each then starts its own server and writes its
// settings afterwards, once the port is known.
class SmtpLoopback : public testing::PostexTest {
  protected:
    void SetUp() override {
        PostexTest::SetUp();
        writeText(data_ / "e-mail3.txt", kHandOff);
    }
};

// The two comma-separated recipients become two envelope addresses but a single To header. The
// board travels both as the plain-text body and as the tableau.txt attachment of a multipart/mixed
// message. The received files are read only after serverEnded. The Message-ID carries the sender's
// domain, and format=flowed must not appear, since it would let readers reflow the board's lines.
TEST_F(SmtpLoopback, SendsSubjectBodyAttachmentToEveryRecipient) {
    startServer({"--login", "ricevimento:segreta"});
    writeConfig(
        "# posta dell'albergo\nserver = 127.0.0.1\nport = {port}\nsecurity = none\n"
        "user = ricevimento\npassword = segreta\nfrom = ricevimento@belvedere.test\n"
        "to = direzione@belvedere.test, cucina@belvedere.test\n");
    const Run run = runPostex();
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "postex: " +
                           msg::mailSent(server(),
                                         "direzione@belvedere.test, "
                                         "cucina@belvedere.test") +
                           "\n");
    ASSERT_TRUE(serverEnded());
    EXPECT_EQ(received("envelope-from"), "ricevimento@belvedere.test\n");
    EXPECT_EQ(received("envelope-to"), "direzione@belvedere.test\ncucina@belvedere.test\n");
    EXPECT_EQ(received("subject"), kSubject);
    EXPECT_EQ(received("body"), crlf(kBody));
    EXPECT_EQ(received("attachment-name"), "tableau.txt");
    EXPECT_EQ(received("attachment"), crlf(kBody));
    EXPECT_EQ(received("content-types"), "multipart/mixed\ntext/plain\ntext/plain\n");
    const std::string headers = "\n" + received("headers");
    EXPECT_NE(headers.find("\nDate: "), std::string::npos) << headers;
    EXPECT_NE(headers.find("\nMessage-ID: <"), std::string::npos) << headers;
    EXPECT_NE(headers.find("@belvedere.test>"), std::string::npos) << headers;
    EXPECT_NE(headers.find("To: direzione@belvedere.test, cucina@belvedere.test"),
              std::string::npos)
        << headers;
    EXPECT_EQ(received("message.eml").find("format=flowed"), std::string::npos);
}

// The password comes from password_file, which is relative to the data folder and readable only by
// its owner. Its trailing newline is dropped, since the server expects "dal file". ca_file makes
// the suite's certificate trusted, and the session log must show AUTH only after STARTTLS.
TEST_F(SmtpLoopback, StartTlsWithTheServersCertificateAndAPasswordFile) {
    startServer(
        {"--login", "ricevimento:dal file", "--cert", cert_.string(), "--key", key_.string()});
    writeText(data_ / "segreto.txt", "dal file\n");
    std::filesystem::permissions(data_ / "segreto.txt", std::filesystem::perms::owner_read);
    writeConfig(
        "server = 127.0.0.1\nport = {port}\nsecurity = starttls\nuser = ricevimento\n"
        "password_file = segreto.txt\nca_file = " +
        cert_.string() + "\nfrom = a@belvedere.test\nto = b@belvedere.test\n");
    const Run run = runPostex();
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_TRUE(serverEnded());
    const std::string session = received("session");
    const std::size_t tls = session.find("C: STARTTLS");
    ASSERT_NE(tls, std::string::npos) << session;
    EXPECT_GT(session.find("C: AUTH"), tls) << "the password went out before TLS\n" << session;
    EXPECT_EQ(received("subject"), kSubject);
    EXPECT_EQ(received("body"), crlf(kBody));
}

// security = tls speaks TLS from the first byte, to match the server's --implicit-tls.
TEST_F(SmtpLoopback, TlsFromTheFirstByte) {
    startServer({"--implicit-tls", "--cert", cert_.string(), "--key", key_.string()});
    writeConfig("server = 127.0.0.1\nport = {port}\nsecurity = tls\nca_file = " + cert_.string() +
                "\nfrom = a@belvedere.test\nto = b@belvedere.test\n");
    const Run run = runPostex();
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_TRUE(serverEnded());
    EXPECT_EQ(received("envelope-to"), "b@belvedere.test\n");
}

// A 535 refusal ends the run with status 1 and quotes the server's reply, but the password is
// never echoed; no message is stored.
TEST_F(SmtpLoopback, RefusedLoginIsReportedAndNothingIsSent) {
    startServer({"--login", "ricevimento:giusta"});
    writeConfig(
        "server = 127.0.0.1\nport = {port}\nsecurity = none\nuser = ricevimento\n"
        "password = sbagliata\nfrom = a@belvedere.test\nto = b@belvedere.test\n");
    const Run run = runPostex();
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "postex: " +
                           msg::smtpLoginRefused(server(), "ricevimento",
                                                 "535 5.7.8 Authentication credentials invalid") +
                           "\n");
    EXPECT_EQ(run.err.find("sbagliata"), std::string::npos);
    ASSERT_TRUE(serverEnded());
    EXPECT_FALSE(std::filesystem::exists(received_ / "message.eml"));
}

// One refused recipient out of two aborts the whole message instead of sending to the other one;
// the failing command and the reply are quoted.
TEST_F(SmtpLoopback, RefusedRecipientStopsTheWholeMessage) {
    startServer({"--refuse-rcpt", "nessuno@belvedere.test"});
    writeConfig(
        "server = 127.0.0.1\nport = {port}\nsecurity = none\nfrom = a@belvedere.test\n"
        "to = b@belvedere.test, nessuno@belvedere.test\n");
    const Run run = runPostex();
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "postex: " +
                           msg::smtpCommandRefused(
                               server(), "RCPT TO:<nessuno@belvedere.test>",
                               "550 5.1.1 <nessuno@belvedere.test>: Recipient address rejected") +
                           "\n");
    ASSERT_TRUE(serverEnded());
    EXPECT_FALSE(std::filesystem::exists(received_ / "message.eml"));
}

// The settings have no security key, yet postex still requires STARTTLS. This server is started
// without a certificate and does not offer STARTTLS, so postex stops before AUTH.
TEST_F(SmtpLoopback, StartTlsThatTheServerDoesNotOfferIsNotSkipped) {
    startServer({"--login", "ricevimento:segreta"});
    writeConfig(
        "server = 127.0.0.1\nport = {port}\nuser = ricevimento\npassword = segreta\n"
        "from = a@belvedere.test\nto = b@belvedere.test\n");
    const Run run = runPostex();
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "postex: " + msg::smtpNoStartTls(server()) + "\n");
    ASSERT_TRUE(serverEnded());
    EXPECT_EQ(received("session").find("C: AUTH"), std::string::npos) << received("session");
}

// Default security and no ca_file: the self-signed certificate is not trusted, so the run fails as
// a TLS error and no message is stored.
TEST_F(SmtpLoopback, CertificateNotTrustedIsATlsFailure) {
    startServer({"--cert", cert_.string(), "--key", key_.string()});
    writeConfig("server = 127.0.0.1\nport = {port}\nfrom = a@belvedere.test\nto = b@x.test\n");
    const Run run = runPostex();
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "postex: " + msg::smtpTlsFailed(server(), msg::smtpCertificateUntrusted()) + "\n");
    ASSERT_TRUE(serverEnded());
    EXPECT_FALSE(std::filesystem::exists(received_ / "message.eml"));
}

// The server is started only to learn a port and then stopped, so the connection is refused.
// serverEnded is not called because server_ is now null.
TEST_F(SmtpLoopback, NoServerListening) {
    startServer({});
    ASSERT_TRUE(stopServer());
    writeConfig(
        "server = 127.0.0.1\nport = {port}\nsecurity = none\nfrom = a@belvedere.test\n"
        "to = b@belvedere.test\n");
    const Run run = runPostex();
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "postex: " + msg::smtpCannotConnect(server(), msg::smtpConnectionRefused()) + "\n");
}

}  // namespace
}  // namespace planora::postex
