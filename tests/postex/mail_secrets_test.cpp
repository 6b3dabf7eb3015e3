// How postex.conf keeps the password: never shown, never in a file others read, never in clear.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include "db/error.h"
#include "messages/messages.h"
#include "messages/postex_messages.h"
#include "postex/mail_config.h"
#include "tests/postex/child_process.h"

namespace planora::postex {
namespace {

namespace fs = std::filesystem;

// Only named in error messages; the tests that load a real file use the fixture's folder.
const fs::path kConf = "/dati/postex.conf";
const std::string kRest = "from = a@b.c\nto = d@e.f\n";

// Returns the text of the thrown Error, or "(no error)" when nothing is thrown, so a missing
// refusal shows plainly in the comparison.
std::string errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Error& e) {
        return e.what();
    }
    return "(no error)";
}

class MailSecrets : public ::testing::Test {
  protected:
    // mkdtemp replaces the XXXXXX in place and creates the folder, so each test gets a folder of
    // its own; TearDown removes it and ignores any error.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "planora-secrets-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    // A file of the given mode (as chmod takes it).
    fs::path fileWith(const std::string& name, const std::string& text, mode_t mode) {
        const fs::path file = folder_ / name;
        testing::writeText(file, text);
        // chmod is applied after the file is written, so the loader sees exactly the mode given
        // here, whatever mode the new file was created with.
        EXPECT_EQ(::chmod(file.c_str(), mode), 0);
        return file;
    }
    fs::path folder_;
};

// Lines that are not key = value, including one with '=' after a key that is not valid, give only
// the file and line number. No part of the line's text may appear in the error.
TEST_F(MailSecrets, LineWithoutEqualsIsNotEchoed) {
    for (const std::string line : {"password S3gret0!", "password: S3gret0!=x", "S3gret0!"}) {
        const std::string error =
            errorOf([&] { parseMailConfig("server = s\n" + line + "\n" + kRest, kConf, "/"); });
        EXPECT_EQ(error, msg::configNotKeyValue(kConf, 2)) << line;
        EXPECT_EQ(error.find("S3gret0"), std::string::npos) << error;
    }
}

// With security none, a login is refused unless the server is a loopback name or address: any
// 127.x.y.z, IPv6 loopback with or without brackets, or localhost. The error names the server.
TEST_F(MailSecrets, LoginInClearOnlyToThisComputer) {
    const std::string login = "security = none\nuser = u\npassword = p\n" + kRest;
    EXPECT_EQ(errorOf([&] { parseMailConfig("server = posta.x.test\n" + login, kConf, "/"); }),
              msg::configPasswordInClear(kConf, "posta.x.test"));
    EXPECT_EQ(errorOf([&] { parseMailConfig("server = 10.0.0.1\n" + login, kConf, "/"); }),
              msg::configPasswordInClear(kConf, "10.0.0.1"));
    for (const std::string server : {"127.0.0.1", "127.1.2.3", "::1", "[::1]", "localhost"}) {
        EXPECT_EQ(parseMailConfig("server = " + server + "\n" + login, kConf, "/").password, "p")
            << server;
    }
    // Without a login there is nothing to hide.
    EXPECT_EQ(parseMailConfig("server = posta.x.test\nsecurity = none\n" + kRest, kConf, "/").port,
              25);
}

// A config holding a password is refused while group or others can read it: 0644 and 0640 both
// fail, and 0600 passes. loadMailConfig reads postex.conf from the given folder.
TEST_F(MailSecrets, ConfigWithAPasswordThatOthersCanReadIsRefused) {
    const fs::path conf =
        fileWith("postex.conf", "server = s\nuser = u\npassword = p\n" + kRest, 0644);
    EXPECT_EQ(errorOf([&] { loadMailConfig(folder_); }), msg::configSecretReadable(conf));
    ASSERT_EQ(::chmod(conf.c_str(), 0640), 0);
    EXPECT_EQ(errorOf([&] { loadMailConfig(folder_); }), msg::configSecretReadable(conf));
    ASSERT_EQ(::chmod(conf.c_str(), 0600), 0);
    EXPECT_EQ(loadMailConfig(folder_)->password, "p");
}

// A config with no secret in it may be readable by everyone and still loads.
TEST_F(MailSecrets, ConfigWithoutAPasswordMayBeShared) {
    fileWith("postex.conf", "server = s\n" + kRest, 0644);
    EXPECT_EQ(loadMailConfig(folder_)->server, "s");
}

// The same rule holds for the password file: 0604, readable by others, is refused with that file's
// path, and 0400 passes.
TEST_F(MailSecrets, PasswordFileThatOthersCanReadIsRefused) {
    fileWith("postex.conf", "server = s\nuser = u\npassword_file = pw\n" + kRest, 0644);
    const fs::path pw = fileWith("pw", "dal file\n", 0604);
    EXPECT_EQ(errorOf([&] { loadMailConfig(folder_); }), msg::configSecretReadable(pw));
    ASSERT_EQ(::chmod(pw.c_str(), 0400), 0);
    EXPECT_EQ(loadMailConfig(folder_)->password, "dal file");
}

// A leading ~/ in password_file is resolved from HOME, not from the data folder. HOME is pointed
// at a folder under the fixture and restored, or unset again, before the check, so a failure does
// not leave it changed.
TEST_F(MailSecrets, PasswordFileInTheUsersOwnFolder) {
    const char* home = std::getenv("HOME");
    const std::string saved = home != nullptr ? home : "";
    fs::create_directories(folder_ / "casa" / ".config");
    const fs::path pw = folder_ / "casa" / ".config" / "postex.password";
    testing::writeText(pw, "mia\n");
    ASSERT_EQ(::chmod(pw.c_str(), 0600), 0);
    ::setenv("HOME", (folder_ / "casa").c_str(), 1);
    const std::string text = "server = s\nuser = u\npassword_file = ~/.config/postex.password\n";
    const std::string password = parseMailConfig(text + kRest, kConf, "/dati").password;
    home != nullptr ? ::setenv("HOME", saved.c_str(), 1) : ::unsetenv("HOME");
    EXPECT_EQ(password, "mia");
}

// A path that exists but is not a regular file gives notARegularFile for that path rather than an
// empty password.
TEST_F(MailSecrets, PasswordFileThatIsADeviceGivesTheRealReason) {
    EXPECT_EQ(errorOf([&] {
                  parseMailConfig("server = s\nuser = u\npassword_file = /dev/null\n" + kRest,
                                  kConf, "/");
              }),
              msg::notARegularFile("/dev/null"));
}

}  // namespace
}  // namespace planora::postex
