// Raw jobs through a real CUPS server that the test starts itself: the queue's backend must
// receive every byte, and a job that CUPS refuses, that fails or that waits on a stopped
// printer must be reported and cancelled.
#include <gtest/gtest.h>

#include <chrono>

#include "cups_server.h"
#include "db/error.h"
#include "messages/print_messages.h"
#include "print/cups_job.h"
#include "print/print_run.h"
#include "print_fixture.h"

namespace planora::print {
namespace {

using testing::groups;

// Each test gets its own private cupsd from CupsFolderTest and a print folder with four
// destinations, one command set and a two-page board.
class CupsPrintTest : public testing::CupsFolderTest {
  protected:
    void SetUp() override {
        CupsFolderTest::SetUp();
        // GTEST_SKIP in the base SetUp only leaves that function, so the skip is checked again
        // here before anything is written.
        if (IsSkipped()) {
            return;
        }
        testing::PrintData data;
        // As the tests use them, "Ricevimento" names the queue "Ufficio", "Altrove" the file
        // altro.prn, "Cantina" a name no queue has, and "Vuota" no target at all.
        data.destinations = {{1, "Ricevimento", 1, "Ufficio"},
                             {1, "Altrove", 1, "altro.prn"},
                             {1, "Cantina", 1, "Cantina"},
                             {1, "Vuota", 1, ""}};
        data.commandSets = {{1, groups({27, 15, 0, 0, 0, 0, 27, 18}), groups({0, 0, 0, 0, 0, 1})}};
        data.counters = {{1, 70, 60}};
        writeData(data);
        // The board holds the frame bytes 0xB3 and 0xC0 and a form feed, which the first test
        // expects to reach the printer as '|', '-' and a page break.
        writeBoard({"Tableau \xB3 CITT\xC0", "\f", "seconda pagina"});
    }

    // An empty printer leaves the destination's line to choose where the job goes; a printer name
    // overrides it.
    PrintJob job(const std::string& destination, const std::string& printer = "") const {
        PrintOptions options;
        options.destination = destination;
        options.printer = printer;
        return preparePrint({folder_, "", 1, ""}, options);
    }

    // The failure a print gives, or "" when it printed.
    std::string failureOf(const PrintJob& printJob) const {
        // Only Error is caught, so any other exception fails the test; the message is also
        // recorded as a test property.
        try {
            printRaw(printJob);
        } catch (const Error& error) {
            ::testing::Test::RecordProperty("message", error.what());
            return error.what();
        }
        return "";
    }
};

TEST_F(CupsPrintTest, ARawJobReachesTheQueuesDeviceByteForByte) {
    const auto out = folder_ / "ricevuto.bin";
    ASSERT_TRUE(cups_->addQueue("Ufficio", "planoratest:" + out.string()));
    EXPECT_TRUE(isCupsQueue("Ufficio"));
    EXPECT_TRUE(isCupsQueue("ufficio"));  // CUPS names are without regard to case
    EXPECT_FALSE(isCupsQueue("Cantina"));

    const PrintJob printJob = job("Ricevimento");
    // The round trip is only recorded in the report, never checked against a limit.
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(printRaw(printJob), "Ufficio");
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - started);
    RecordProperty("round_trip_ms", static_cast<int>(took.count()));
    // The bytes must equal the stream built from the same job, and also the literal bytes on the
    // next line, so a change in either side shows.
    EXPECT_EQ(get("ricevuto.bin"), rawStream(printJob.boardLines, rawLayout(printJob), 1));
    EXPECT_EQ(get("ricevuto.bin"), std::string("\x1B\x12\0\0\0", 5) +
                                       " \r\nTableau | CITT-\r\n\f \r\nseconda pagina\r\n\f");
    // An empty list means the job finished and nothing stays queued.
    EXPECT_EQ(cups_->pendingJobs(), "");
}

TEST_F(CupsPrintTest, TheChosenPrinterTakesThePlaceOfTheDestinationsLine) {
    const auto out = folder_ / "scelta.bin";
    ASSERT_TRUE(cups_->addQueue("Scelta", "planoratest:" + out.string()));
    EXPECT_EQ(printRaw(job("Altrove", "Scelta")), "Scelta");
    // No altro.prn proves the destination's file target was not used as well.
    EXPECT_FALSE(std::filesystem::exists(folder_ / "altro.prn"));
    EXPECT_EQ(get("scelta.bin").substr(0, 2), "\x1B\x12");
}

// cupsreject makes the queue refuse new jobs, so no device file may appear and the Italian reason
// must be given.
TEST_F(CupsPrintTest, AQueueThatRejectsJobsIsReported) {
    ASSERT_TRUE(cups_->addQueue("Ufficio", "planoratest:" + (folder_ / "x.bin").string()));
    ASSERT_TRUE(cups_->run("cupsreject Ufficio"));
    const std::string failure = failureOf(job("Ricevimento"));
    EXPECT_NE(failure.find("La stampante 'Ufficio' non ha accettato la stampa: non accetta stampe"),
              std::string::npos)
        << failure;
    EXPECT_FALSE(std::filesystem::exists(folder_ / "x.bin"));
}

// The backend exits 1 for "planoratest:fail"; with abort-job CUPS drops the job, so nothing stays
// pending.
TEST_F(CupsPrintTest, AJobThatFailsIsReportedWithThePrintersReason) {
    ASSERT_TRUE(
        cups_->addQueue("Ufficio", "planoratest:fail", "-o printer-error-policy=abort-job"));
    const std::string failure = failureOf(job("Ricevimento"));
    EXPECT_NE(failure.find("sulla stampante 'Ufficio' è fallita"), std::string::npos) << failure;
    EXPECT_EQ(cups_->pendingJobs(), "");
}

// With stop-printer the failing backend stops the queue and the job would wait there; printRaw
// must cancel it and say so.
TEST_F(CupsPrintTest, AJobWaitingOnAStoppedPrinterIsCancelledAndReported) {
    ASSERT_TRUE(
        cups_->addQueue("Ufficio", "planoratest:fail", "-o printer-error-policy=stop-printer"));
    const std::string failure = failureOf(job("Ricevimento"));
    EXPECT_NE(failure.find("La stampante 'Ufficio' è ferma"), std::string::npos) << failure;
    EXPECT_NE(failure.find("è stata annullata"), std::string::npos) << failure;
    EXPECT_EQ(cups_->pendingJobs(), "");  // nothing left to print later as a surprise
}

// cupsdisable pauses the queue; the English state word of CUPS must not reach the message.
TEST_F(CupsPrintTest, APausedPrinterIsReportedInItalian) {
    ASSERT_TRUE(cups_->addQueue("Ufficio", "planoratest:" + (folder_ / "x.bin").string()));
    ASSERT_TRUE(cups_->run("cupsdisable Ufficio"));
    const std::string failure = failureOf(job("Ricevimento"));
    EXPECT_NE(failure.find("La stampante 'Ufficio' è ferma (messa in pausa)"), std::string::npos)
        << failure;
    EXPECT_EQ(failure.find("Paused"), std::string::npos) << failure;
    EXPECT_EQ(cups_->pendingJobs(), "");
}

// With no queue at all the message is noTargetNoPrinter; once one queue exists it becomes
// noTarget.
TEST_F(CupsPrintTest, ABlankLineaSaysWhetherThereIsAPrinterToChoose) {
    EXPECT_FALSE(anyCupsQueue());
    EXPECT_EQ(failureOf(job("Vuota")), msg::noTargetNoPrinter("Vuota"));
    ASSERT_TRUE(cups_->addQueue("Ufficio", "planoratest:" + (folder_ / "x.bin").string()));
    EXPECT_TRUE(anyCupsQueue());
    EXPECT_EQ(failureOf(job("Vuota")), msg::noTarget("Vuota"));
}

// A name that is no queue must be refused, and must not be written as a file of that name in the
// folder.
TEST_F(CupsPrintTest, ANameThatIsNoQueueIsReportedAndNoFileIsWritten) {
    ASSERT_TRUE(cups_->addQueue("Ufficio", "planoratest:" + (folder_ / "x.bin").string()));
    EXPECT_EQ(cupsQueueState("Cantina"), QueueState::Missing);
    EXPECT_EQ(failureOf(job("Cantina")),
              msg::targetRefused("Cantina", "Cantina", msg::kTargetNoSuchQueue));
    EXPECT_FALSE(std::filesystem::exists(folder_ / "Cantina"));
}

}  // namespace
}  // namespace planora::print
