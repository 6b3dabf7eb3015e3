/*
 * Tests the e-mail hand-off and the helpers that start outside programs. handOffFileName and
 * handOffContent give the name and bytes of the file that carries a page to the mail program.
 * InviaEMail writes that file and only then calls its launcher. findOnPath, startDetached and
 * runAndWait find and run programs, here shell scripts from writeScript that leave records in the
 * test folder.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "db/error.h"
#include "messages/preview_messages.h"
#include "preview/mail_handoff.h"
#include "preview/process.h"
#include "tests/preview/preview_fixture.h"

namespace planora::preview {
namespace {

using testing::fileText;
using testing::waitForFile;
using testing::writeScript;
using testing::writeText;

// Limit for scripts that end at once; the timeout case passes its own 300 ms.
constexpr std::chrono::milliseconds kLimit = std::chrono::seconds(30);

class MailHandOff : public testing::PreviewFolderTest {};

TEST_F(MailHandOff, FileNameCarriesTheRawStationCode) {
    // The station code goes between "e-mail" and ".txt" as it is; an empty code gives the plain
    // name.
    EXPECT_EQ(handOffFileName(""), "e-mail.txt");
    EXPECT_EQ(handOffFileName("03"), "e-mail03.txt");
    EXPECT_EQ(handOffFileName("Sala"), "e-mailSala.txt");
}

TEST_F(MailHandOff, OggettoThenEveryLineInWindows1252) {
    // OGGETTO comes first, then each text line in Windows-1252 with CR LF, so "à" and "€" become
    // single bytes.
    EXPECT_EQ(handOffContent("| Città |\n---\n€ 5"),
              "OGGETTO\r\n| Citt\xE0 |\r\n---\r\n\x80 5\r\n");
    // A trailing "\n" adds no empty line, and empty text still gives the OGGETTO line.
    EXPECT_EQ(handOffContent("riga\n"), "OGGETTO\r\nriga\r\n");
    EXPECT_EQ(handOffContent(""), "OGGETTO\r\n");
}

TEST_F(MailHandOff, WrittenOverAnExistingFileOfAnotherCase) {
    // A file whose name differs only in case is reused: its name is returned and its content
    // overwritten.
    writeText(folder_ / "E-Mail07.TXT", "vecchio");
    const std::filesystem::path file = writeHandOff(folder_, "07", "nuovo");
    EXPECT_EQ(file, folder_ / "E-Mail07.TXT");
    EXPECT_EQ(fileText(file), "OGGETTO\r\nnuovo\r\n");
}

TEST_F(MailHandOff, MailProgramStartsOnlyOnceTheFileIsComplete) {
    std::string seen;
    std::filesystem::path startedIn;
    const std::filesystem::path file =
        InviaEMail(folder_, "", "testo", [&](const std::filesystem::path& folder) {
            startedIn = folder;
            seen = fileText(folder / "e-mail.txt");
        });
    EXPECT_EQ(file, folder_ / "e-mail.txt");
    EXPECT_EQ(startedIn, folder_);
    EXPECT_EQ(seen, "OGGETTO\r\ntesto\r\n");
}

TEST_F(MailHandOff, FailingLauncherFailsTheHandOffAfterTheFileIsWritten) {
    // The launcher's Error reaches the caller.
    EXPECT_THROW(InviaEMail(folder_, "", "testo",
                            [](const std::filesystem::path&) { throw Error("non parte"); }),
                 Error);
    // The file written before the failing launcher stays in place.
    EXPECT_EQ(fileText(folder_ / "e-mail.txt"), "OGGETTO\r\ntesto\r\n");
}

class OutsidePrograms : public testing::PreviewFolderTest {
  protected:
    void SetUp() override {
        PreviewFolderTest::SetUp();
        std::filesystem::create_directories(folder_ / "a");
        std::filesystem::create_directories(folder_ / "b");
        std::filesystem::create_directories(folder_ / "lavoro");
    }
};

TEST_F(OutsidePrograms, FirstExecutableOnThePathWins) {
    writeText(folder_ / "a" / "postex", "not executable");
    writeScript(folder_ / "b" / "postex", "exit 0\n");
    // The leading ':' makes an empty PATH entry, which finds nothing; "a" holds a non-executable
    // file, so the search goes on to "b".
    const std::string path = ":" + (folder_ / "a").string() + ":" + (folder_ / "b").string();
    EXPECT_EQ(findOnPath("postex", path), folder_ / "b" / "postex");
    EXPECT_EQ(findOnPath("postex", (folder_ / "a").string()), std::nullopt);
    EXPECT_EQ(findOnPath("postex", ""), std::nullopt);
}

TEST_F(OutsidePrograms, DetachedProgramRunsInTheGivenFolder) {
    const std::filesystem::path record = folder_ / "avviato";
    // The record is written under ".part" and renamed, so waitForFile sees it only with both lines
    // in it.
    writeScript(folder_ / "a" / "postex",
                "pwd > '" + record.string() + ".part'; echo \"$0 $#\" >> '" + record.string() +
                    ".part'; mv '" + record.string() + ".part' '" + record.string() + "'\n");
    startDetached(folder_ / "a" / "postex", {"postex"}, folder_ / "lavoro");
    ASSERT_TRUE(waitForFile(record));
    // pwd shows the given working folder; "$0 $#" shows the script path and no arguments past
    // argv[0].
    EXPECT_EQ(fileText(record),
              (folder_ / "lavoro").string() + "\n" + (folder_ / "a" / "postex").string() + " 0\n");
}

TEST_F(OutsidePrograms, ProgramThatCannotStartIsAnError) {
    // The file is executable but names an interpreter that does not exist, so starting it fails
    // with ENOENT.
    writeText(folder_ / "a" / "postex", "#!/nessun/interprete\n");
    std::filesystem::permissions(folder_ / "a" / "postex", std::filesystem::perms::owner_all);
    try {
        startDetached(folder_ / "a" / "postex", {"postex"}, folder_);
        FAIL() << "no error";
    } catch (const Error& e) {
        // The start failure reaches the caller as an Error carrying that errno.
        EXPECT_EQ(std::string(e.what()),
                  msg::cannotStartMailProgram(folder_ / "a" / "postex", ENOENT));
    }
    // A working folder that does not exist is an error too.
    EXPECT_THROW(startDetached(folder_ / "a" / "postex", {"postex"}, folder_ / "manca"), Error);
}

TEST_F(OutsidePrograms, WaitedProgramGivesItsStatus) {
    // The script exits with 9 in the wrong folder, so status 4 also proves the working folder.
    writeScript(folder_ / "a" / "prova", "[ \"$(pwd)\" = '" + (folder_ / "lavoro").string() +
                                             "' ] || exit 9\nexit \"$1\"\n");
    const Ended ended =
        runAndWait(folder_ / "a" / "prova", {"prova", "4"}, folder_ / "lavoro", kLimit);
    EXPECT_TRUE(ended.exited);
    EXPECT_EQ(ended.status, 4);
    writeScript(folder_ / "a" / "ucciso", "kill -9 $$\n");
    const Ended killed = runAndWait(folder_ / "a" / "ucciso", {"ucciso"}, folder_, kLimit);
    // A program ended by a signal is not exited; signal holds its number.
    EXPECT_FALSE(killed.exited);
    EXPECT_EQ(killed.signal, 9);
    // A program that does not exist throws instead of returning an Ended.
    EXPECT_THROW(runAndWait(folder_ / "a" / "manca", {"manca"}, folder_, kLimit), Error);
}

TEST_F(OutsidePrograms, WaitEndsAtItsLimitAndLeavesTheProgramRunning) {
    const std::filesystem::path pidFile = folder_ / "pid";
    writeScript(folder_ / "a" / "lento", "echo $$ > '" + pidFile.string() + "'\nexec sleep 30\n");
    const auto before = std::chrono::steady_clock::now();
    const Ended ended =
        runAndWait(folder_ / "a" / "lento", {"lento"}, folder_, std::chrono::milliseconds(300));
    const auto waited = std::chrono::steady_clock::now() - before;
    // At the limit runAndWait returns with stillRunning set and does not kill the program.
    EXPECT_TRUE(ended.stillRunning);
    EXPECT_FALSE(ended.exited);
    EXPECT_LT(waited, std::chrono::seconds(5));
    ASSERT_TRUE(waitForFile(pidFile));
    const pid_t pid = std::stoi(fileText(pidFile));
    // Signal 0 only checks that the process exists; the test then kills and reaps it itself.
    EXPECT_EQ(::kill(pid, 0), 0) << "the program was not left running";
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

}  // namespace
}  // namespace planora::preview
