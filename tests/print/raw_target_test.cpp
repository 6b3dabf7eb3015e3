// Raw targets that must never be written: paths leaving the data folder, files outside it,
// names that are no queue, pipes and devices that do not take the bytes in time.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>

#include "cups_server.h"
#include "db/error.h"
#include "messages/print_messages.h"
#include "print/print_run.h"
#include "print_fixture.h"

namespace planora::print {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Every queue is missing unless a test passes another lookup.
const QueueLookup noQueues = [](std::string_view) { return QueueState::Missing; };

// The message a classification gives, or "" when the target was accepted.
std::string refusalOf(std::string_view target, const fs::path& folder,
                      const QueueLookup& queues = noQueues,
                      std::string_view destination = "Cassa") {
    // Returns the message of the refusal, or "" when the target was accepted.
    try {
        classifyRawTarget(target, destination, folder, queues);
    } catch (const Error& error) {
        return error.what();
    }
    return "";
}

std::string refusal(std::string_view target, std::string_view reason) {
    // Builds the expected text for destination "Cassa" from the shared message functions, so tests
    // compare whole messages.
    return msg::targetRefused("Cassa", target, reason);
}

// The data folder is the subfolder "dati", so a test can place files just outside it and check
// that none was touched.
class RawTargetTest : public testing::PrintFolderTest {
  protected:
    void SetUp() override {
        PrintFolderTest::SetUp();
        data_ = folder_ / "dati";
        fs::create_directory(data_);
    }

    // Prints a one-line board on the destination "Cassa" whose Linea is `linea`; the message
    // of the failure, or "" when it printed. `anyQueue` says whether the computer has printers.
    std::string printFailure(const std::string& linea, const Environment& environment,
                             const QueueLookup& queues = noQueues, bool anyQueue = true) {
        testing::PrintData data;
        data.destinations = {{1, "Cassa", 3, linea}};
        // writeData and writeBoard write under folder_, so folder_ points at data_ for those calls
        // and is restored at once.
        const fs::path saved = folder_;
        folder_ = data_;
        writeData(data);
        writeBoard({"riga"});
        folder_ = saved;
        try {
            const PrintJob job =
                preparePrint({data_, "", 1, ""}, {"Cassa", "", false, false, false}, environment);
            // The third argument says whether the computer has any printer installed.
            printRaw(job, queues, [anyQueue] { return anyQueue; });
        } catch (const Error& error) {
            return error.what();
        }
        return "";
    }

    fs::path data_;
};

const Environment kNoEnvironment = [](const std::string&) { return std::string(); };

// An absolute path that is no device is refused before it is opened. The file keeps both its
// content and its mode 0600.
TEST_F(RawTargetTest, AnAbsoluteFileOutsideTheDataFolderIsNeitherReplacedNorItsModeChanged) {
    const fs::path other = folder_ / "existing.cfg";
    put("existing.cfg", "segreto");
    fs::permissions(other, fs::perms::owner_read | fs::perms::owner_write);

    EXPECT_EQ(printFailure(other.string(), kNoEnvironment),
              refusal(other.string(), msg::kTargetAbsoluteNotDevice));
    EXPECT_EQ(get("existing.cfg"), "segreto");
    EXPECT_EQ(fs::status(other).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

// The value of the environment variable is checked like Linea: "../x.prn" is refused, and neither
// file is created.
TEST_F(RawTargetTest, TheEnvironmentVariableCannotLeadOutOfTheDataFolderEither) {
    const Environment upward = [](const std::string& name) {
        return name == "Cassa" ? std::string("../x.prn") : std::string();
    };
    EXPECT_EQ(printFailure("cassa.prn", upward), refusal("../x.prn", msg::kTargetLeavesDataFolder));
    EXPECT_FALSE(fs::exists(folder_ / "x.prn"));
    EXPECT_FALSE(fs::exists(data_ / "cassa.prn"));
    // ".." is resolved after a folder name too, so "stampe/../../x" still leaves the data folder.
    EXPECT_EQ(refusalOf("stampe/../../x", data_),
              refusal("stampe/../../x", msg::kTargetLeavesDataFolder));
}

TEST_F(RawTargetTest, AMistypedDeviceIsNeverCreatedInDev) {
    // The pid makes the name unique.
    const std::string typo = "/dev/planora-typo-" + std::to_string(::getpid());
    EXPECT_EQ(printFailure(typo, kNoEnvironment), refusal(typo, msg::kTargetAbsoluteNotDevice));
    const bool created = fs::exists(typo);
    // The file is removed before the check, so a failing run does not leave a file in /dev.
    fs::remove(typo);
    EXPECT_FALSE(created);
}

// A folder link leading out of the data folder is refused. A real subfolder is accepted, and
// sendRaw returns the full path it wrote.
TEST_F(RawTargetTest, AFolderLinkLeadingOutIsNotFollowed) {
    fs::create_directory(folder_ / "fuori");
    fs::create_directory_symlink(folder_ / "fuori", data_ / "stampe");
    EXPECT_EQ(printFailure("stampe/cassa.txt", kNoEnvironment),
              refusal("stampe/cassa.txt", msg::kTargetLinkLeavesDataFolder));
    EXPECT_FALSE(fs::exists(folder_ / "fuori" / "cassa.txt"));
    // A folder of the data folder is fine.
    fs::create_directory(data_ / "copie");
    const RawTarget inside = classifyRawTarget("copie/cassa.txt", "Cassa", data_, noQueues);
    EXPECT_EQ(sendRaw(inside, "riga", {}), (data_ / "copie" / "cassa.txt").string());
    EXPECT_EQ(get("dati/copie/cassa.txt"), "riga");
}

// A bare name is a queue: with none found it is refused, and it is never written as a file. An
// unreachable CUPS gives a different reason.
TEST_F(RawTargetTest, ABareNameIsAQueueAndNeverAFile) {
    EXPECT_EQ(printFailure("Cassa", kNoEnvironment), refusal("Cassa", msg::kTargetNoSuchQueue));
    EXPECT_FALSE(fs::exists(data_ / "Cassa"));
    const QueueLookup unreachable = [](std::string_view) { return QueueState::Unreachable; };
    EXPECT_EQ(refusalOf("Cassa", data_, unreachable),
              refusal("Cassa", msg::kTargetCupsUnreachable));
    // A name with an extension or a separator is a file whatever CUPS says.
    const QueueLookup everything = [](std::string_view) { return QueueState::Found; };
    EXPECT_EQ(classifyRawTarget("cassa.prn", "Cassa", data_, everything).kind,
              RawTarget::Kind::File);
    EXPECT_EQ(classifyRawTarget("stampe/cassa", "Cassa", data_, everything).kind,
              RawTarget::Kind::File);
}

// Blanks and a tab count as no target at all, so no file named " " is created.
TEST_F(RawTargetTest, ABlankTargetIsNoTarget) {
    EXPECT_EQ(refusalOf("   ", data_), msg::noTarget("Cassa"));
    EXPECT_EQ(refusalOf("\t", data_), msg::noTarget("Cassa"));
    EXPECT_EQ(printFailure(" ", kNoEnvironment), msg::noTarget("Cassa"));
    EXPECT_FALSE(fs::exists(data_ / " "));
}

TEST_F(RawTargetTest, ABlankTargetWithoutAnyPrinterSaysWhatToWriteThereOrWhatToInstall) {
    EXPECT_EQ(printFailure("", kNoEnvironment, noQueues, false),
              "La destinazione di stampa 'Cassa' non indica dove stampare (il campo Linea in "
              "Stampanti è vuoto) e su questo computer non è installata nessuna stampante: "
              "scrivere nel campo Linea della destinazione una porta (come /dev/usb/lp0) o un "
              "file (come cassa.prn), oppure installare una stampante dalle impostazioni "
              "Stampanti del desktop o con il comando lpadmin");
    // A target that is written is not held back by the computer having no printer.
    data_ = folder_ / "altri";
    fs::create_directory(data_);
    EXPECT_EQ(printFailure("cassa.prn", kNoEnvironment, noQueues, false), "");
    EXPECT_NE(get("altri/cassa.prn").find("riga"), std::string::npos);
}

// Opening a FIFO for writing blocks until a reader appears, so it is refused by its kind. A folder
// whose name ends in .prn is refused the same way, while the absolute path gets the absolute-path
// reason.
TEST_F(RawTargetTest, ANamedPipeIsRefusedBeforeItIsOpened) {
    ASSERT_EQ(::mkfifo((data_ / "coda.prn").c_str(), 0600), 0);
    EXPECT_EQ(refusalOf("coda.prn", data_), refusal("coda.prn", msg::kTargetNotDeviceNorFile));
    const std::string absolute = (data_ / "coda.prn").string();
    EXPECT_EQ(refusalOf(absolute, data_), refusal(absolute, msg::kTargetAbsoluteNotDevice));
    fs::create_directory(data_ / "cartella.prn");
    EXPECT_EQ(refusalOf("cartella.prn", data_),
              refusal("cartella.prn", msg::kTargetNotDeviceNorFile));
}

TEST_F(RawTargetTest, NamesFromTheSettingsReachMessagesEscaped) {
    // Control characters from settings appear escaped as \x1B or \n, and a raw ESC never reaches
    // the message.
    const std::string message = refusalOf("../x\n", data_, noQueues, "Cassa\x1B");
    EXPECT_NE(message.find("'Cassa\\x1B'"), std::string::npos) << message;
    EXPECT_NE(message.find("'../x\\n'"), std::string::npos) << message;
    EXPECT_EQ(message.find('\x1B'), std::string::npos);
    EXPECT_EQ(msg::cupsJobRefused("Uff\ricio", "x"),
              "La stampante 'Uff\\ricio' non ha accettato la stampa: x");
}

// A terminal whose other end nobody reads: a character device that stops taking bytes.
class StalledDevice {
  public:
    // The pty's slave path is the device. With the master open and never read, the pty buffer
    // fills and writes block. On any failure the path stays empty, which the test checks.
    StalledDevice() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0) {
            path_ = ::ptsname(master_);
        }
    }
    // Closes the master so that no writer stays blocked after the test.
    ~StalledDevice() { release(); }
    const fs::path& path() const { return path_; }
    // Lets a writer stuck on the device go: its writes then fail.
    void release() {
        if (master_ >= 0) {
            ::close(master_);
            master_ = -1;
        }
    }

  private:
    // -1 means no master is open, which makes release() harmless to call twice.
    int master_ = -1;
    fs::path path_;
};

// 4 MiB is far more than a pty buffer holds, so the write stalls and the 1 s job timeout must end
// it.
TEST_F(RawTargetTest, ADeviceThatStopsTakingBytesIsGivenUpAfterTheJobTimeout) {
    StalledDevice device;
    ASSERT_FALSE(device.path().empty());
    const RawTarget target = classifyRawTarget(device.path().string(), "Cassa", data_, noQueues);
    ASSERT_EQ(target.kind, RawTarget::Kind::Device);
    CupsDocument job;
    job.timeout = 1s;
    const std::string bytes(4 << 20, 'x');
    const auto started = std::chrono::steady_clock::now();
    auto sent = std::async(std::launch::async, [&] { sendRaw(target, bytes, job); });
    // If the thread is still stuck, the device is released first. The future returned by
    // std::async waits for its thread when destroyed, so without the release the test would hang.
    if (sent.wait_for(20s) != std::future_status::ready) {
        device.release();
        sent.wait();
        FAIL() << "the write to a stalled device did not give up";
    }
    const auto took = std::chrono::steady_clock::now() - started;
    try {
        sent.get();
        FAIL() << "a stalled device took 4 MiB";
    } catch (const Error& error) {
        // The message names the target and the timeout in seconds.
        EXPECT_EQ(error.what(), msg::targetTimedOut(target.name, target.path, 1));
    }
    EXPECT_LT(took, 10s);
    RecordProperty(
        "stalled_ms",
        static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
}

TEST_F(RawTargetTest, CupsThatDoesNotAnswerIsToldFromAMissingQueue) {
    // Nothing listens on that port, so the real CUPS lookup cannot connect.
    const int port = testing::PrivateCups::freePort();  // nothing listens there
    ASSERT_NE(port, 0);
    const std::string server = "127.0.0.1:" + std::to_string(port);
    cupsSetServer(server.c_str());
    // printFailure returns instead of throwing, so the server is always reset before the checks
    // below run.
    const std::string message = printFailure("Cassa", kNoEnvironment, cupsQueueState);
    cupsSetServer(nullptr);
    EXPECT_EQ(message, refusal("Cassa", msg::kTargetCupsUnreachable));
    EXPECT_FALSE(fs::exists(data_ / "Cassa"));
}

}  // namespace
}  // namespace planora::print
