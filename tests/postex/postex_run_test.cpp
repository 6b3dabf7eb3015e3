// postex without an SMTP server: the desktop's mail program, the command line, failures before
// sending.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "messages/postex_messages.h"
#include "tests/postex/child_process.h"
#include "tests/postex/postex_fixture.h"

namespace planora::postex {
namespace {

using testing::fileText;
using testing::writeScript;
using testing::writeText;

// Most tests give postex no settings file, so it hands the mail to xdg-email, which is replaced
// here by a script found first on PATH.
class PostexProgram : public testing::PostexTest {
  protected:
    // A fake xdg-email that records its folder and arguments, one a line, and ends with
    // `status`.
    std::string fakeDesktopMail(int status) {
        // The script overwrites args with its working folder and then appends each argument on its
        // own line. The returned PATH puts the fake ahead of /usr/bin and /bin.
        const std::filesystem::path bin = folder_ / "bin";
        std::filesystem::create_directories(bin);
        writeScript(bin / "xdg-email",
                    "pwd > '" + (folder_ / "args").string() +
                        "'\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '" +
                        (folder_ / "args").string() + "'\nexit " + std::to_string(status) + "\n");
        return bin.string() + ":/usr/bin:/bin";
    }
};

// The OGGETTO line is dropped. The first text line, trimmed and with each run of blanks cut to
// one, becomes the subject (" Hotel :  Mare " → "Hotel : Mare"), while the body keeps that line
// unchanged. CRLF becomes LF, the Windows-1252 byte becomes UTF-8 "È", and the upper-case file
// name is still found. The last newline is the one printf adds.
TEST_F(PostexProgram, WithoutSettingsTheDesktopMailProgramGetsSubjectAndBody) {
    writeText(data_ / "E-MAIL3.TXT", "OGGETTO\r\n Hotel :  Mare \r\nriga \xC8\r\n");
    const Run run = runPostex({}, fakeDesktopMail(0));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "postex: " + msg::desktopMailOpened("xdg-email") + "\n");
    EXPECT_EQ(fileText(folder_ / "args"), data_.string() +
                                              "\n--subject\nHotel : Mare\n--body\n Hotel :  Mare "
                                              "\nriga È\n\n");
}

// The fake exits with 3, so postex exits 1 and reports both the program and its status.
TEST_F(PostexProgram, DesktopMailProgramFailing) {
    writeText(data_ / "e-mail3.txt", "OGGETTO\r\nx\r\n");
    const Run run = runPostex({}, fakeDesktopMail(3));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "postex: " + msg::desktopMailFailed("xdg-email", 3) + "\n");
}

// PATH points at an empty folder, so no xdg-email can be found; the message names where a settings
// file would go.
TEST_F(PostexProgram, NeitherSettingsNorDesktopMailProgram) {
    writeText(data_ / "e-mail3.txt", "OGGETTO\r\nx\r\n");
    const std::filesystem::path empty = folder_ / "vuota";
    std::filesystem::create_directories(empty);
    const Run run = runPostex({}, empty.string());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "postex: " + msg::desktopMailMissing("xdg-email", data_ / "postex.conf") + "\n");
}

// Only the exact station file counts: e-mail.txt and e-mail33.txt are ignored and nothing reaches
// the mail program.
TEST_F(PostexProgram, HandOffOfTheOwnStationOnly) {
    writeText(data_ / "e-mail.txt", "OGGETTO\r\nx\r\n");
    writeText(data_ / "e-mail33.txt", "OGGETTO\r\nx\r\n");
    const Run run = runPostex({}, fakeDesktopMail(0));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "postex: " + msg::handOffMissing(data_ / "e-mail3.txt") + "\n");
    EXPECT_FALSE(std::filesystem::exists(folder_ / "args"));
}

// A settings file, found despite its mixed-case name, sends postex down the SMTP path. The missing
// from key stops the run, and the desktop program never runs.
TEST_F(PostexProgram, SettingsErrorStopsBeforeSending) {
    writeText(data_ / "e-mail3.txt", "OGGETTO\r\nx\r\n");
    writeText(data_ / "Postex.Conf", "server = s\n");
    const Run run = runPostex({}, fakeDesktopMail(0));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "postex: " + msg::configMissingKey(data_ / "Postex.Conf", "from") + "\n");
    EXPECT_FALSE(std::filesystem::exists(folder_ / "args"));
}

// --data replaces the working folder as the place to find the hand-off file; data_ itself holds
// none here.
TEST_F(PostexProgram, DataFolderFromTheCommandLine) {
    const std::filesystem::path other = folder_ / "altra";
    std::filesystem::create_directories(other);
    writeText(other / "e-mail3.txt", "OGGETTO\r\nda altra\r\n");
    const Run run = runPostex({"--data", other.string()}, fakeDesktopMail(0));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(fileText(folder_ / "args").find("\nda altra\n"), std::string::npos);
}

// --help prints usage on stdout with status 0. An unexpected option gives status 2, with the error
// and then the usage on stderr.
TEST_F(PostexProgram, HelpAndBadArguments) {
    const Run help = runPostex({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out, msg::postexUsage());
    const Run bad = runPostex({"--server", "x"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.err, "postex: argomento inatteso '--server'\n\n" + msg::postexUsage());
}

// 1,593 lines of 132 characters: far more than one argument may hold.
TEST_F(PostexProgram, BoardTooLongForOneArgumentIsAttached) {
    // Each line is padded to 132 with blanks. handOff takes the Windows-1252 byte first, and only
    // then is line rewritten with UTF-8 "à" for the expected board. The board comes to about
    // 213,000 bytes (1,593 lines of 134 bytes), so it goes to e-mail3/tableau.txt and the body
    // becomes a short note naming that file.
    std::string handOff = "OGGETTO\r\n";
    std::string board;
    for (int i = 1; i <= 1593; ++i) {
        std::string line = "| riga " + std::to_string(i) + " Citt\xE0";
        line.resize(132, ' ');
        handOff += line + "\r\n";
        board += line.replace(line.find("Citt") + 4, 1, "à") + "\r\n";
    }
    writeText(data_ / "e-mail3.txt", handOff);
    const Run run = runPostex({}, fakeDesktopMail(0));
    ASSERT_EQ(run.status, 0) << run.err;
    const std::filesystem::path attachment = data_ / "e-mail3" / "tableau.txt";
    EXPECT_EQ(fileText(folder_ / "args"), data_.string() + "\n--subject\n| riga 1 Città\n--body\n" +
                                              msg::boardAttachedBody("tableau.txt") +
                                              "\n--attach\n" + attachment.string() + "\n");
    EXPECT_EQ(fileText(attachment), board);
}

// These are 200 lines ending in "|" (so their blanks are kept), under 26,000 bytes in all. They
// stay in the body, and no attachment folder is created.
TEST_F(PostexProgram, ShortBoardStaysInTheBody) {
    std::string handOff = "OGGETTO\r\n";
    for (int i = 1; i <= 200; ++i) {
        handOff += "riga " + std::to_string(i) + std::string(120, ' ') + "|\r\n";
    }
    writeText(data_ / "e-mail3.txt", handOff);
    const Run run = runPostex({}, fakeDesktopMail(0));
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string args = fileText(folder_ / "args");
    EXPECT_NE(args.find("\n--body\nriga 1 "), std::string::npos);
    EXPECT_EQ(args.find("--attach"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(data_ / "e-mail3"));
}

}  // namespace
}  // namespace planora::postex
