// System-printer mode on a printer of a private CUPS server: Qt lists the queue, the board
// reaches it as one PDF job with the options of the menu.
#include <gtest/gtest.h>

#include <functional>

#include "board_pdf.h"
#include "db/error.h"
#include "print/qt/stampa.h"
#include "print/qt/system_printers.h"
#include "tests/print/cups_server.h"

namespace planora::print {
namespace {

using testing::groups;

// SetUp writes three destinations. The tests show that the last field of each one is the printer
// it asks for: Laser and Stampante PDF ask for Ufficio, and Senza asks for Nessuna, which no test
// installs.
class SystemPrinterTest : public testing::CupsFolderTest {
  protected:
    void SetUp() override {
        CupsFolderTest::SetUp();
        // A skip from the base SetUp ends here, so no data is written for a test that will not
        // run.
        if (IsSkipped()) {
            return;
        }
        testing::PrintData data;
        data.destinations = {{1, "Laser", 2, "Ufficio"},
                             {1, "Stampante PDF", 2, "Ufficio"},
                             {1, "Senza", 2, "Nessuna"}};
        data.commandSets = {{2, groups({7, 0, 0, 0, 0, 1, 9}), groups({0, 0, 0, 0, 0, 1})}};
        writeData(data);
        writeBoard(testing::boardLines({testing::guestRow("101", "Rossi Mario", "Ferrari")}));
    }

    // Only the destination and duplex are set here, so every other option keeps its PrintOptions
    // default.
    qt::PrintOutcome print(const std::string& destination, bool duplex = false) const {
        PrintOptions options;
        options.destination = destination;
        options.duplex = duplex;
        return qt::stampa({folder_, "", 1, ""}, options);
    }
};

TEST_F(SystemPrinterTest, TheBoardReachesThePrinterAsOnePdfJob) {
    const auto out = folder_ / "laser.pdf";
    ASSERT_TRUE(cups_->addQueue("Ufficio", "planoratest:" + out.string()));
    // The lookup is expected to ignore case: "ufficio" finds the queue added as "Ufficio".
    EXPECT_EQ(qt::installedPrinter("ufficio"), "Ufficio");
    const qt::PrintOutcome outcome = print("Laser", true);
    EXPECT_EQ(outcome.kind, qt::PrintOutcome::Kind::SystemPrinter);
    EXPECT_EQ(outcome.where, "Ufficio");
    EXPECT_EQ(get("laser.pdf").substr(0, 5), "%PDF-");
    const std::string row = testing::lineWith(testing::pdfText(out), "Rossi Mario");
    // The name and the guest's other text must stay 26 characters apart in the extracted PDF line,
    // so the board's columns keep their offsets on paper.
    EXPECT_EQ(row.find("Ferrari") - row.find("Rossi"), 26u) << row;
    // The duplex request must reach the CUPS job as the two-sided-long-edge option.
    EXPECT_NE(get("laser.pdf.options").find("sides=two-sided-long-edge"), std::string::npos)
        << get("laser.pdf.options");
}

TEST_F(SystemPrinterTest, APdfDestinationOnAnInstalledPrinterPrintsThere) {
    ASSERT_TRUE(cups_->addQueue("Ufficio", "planoratest:" + (folder_ / "pdf.pdf").string()));
    const qt::PrintOutcome outcome = print("Stampante PDF");
    EXPECT_EQ(outcome.kind, qt::PrintOutcome::Kind::SystemPrinter);
    // The job lands in the queue's file, and no fd.pdf appears in the folder.
    EXPECT_TRUE(std::filesystem::exists(folder_ / "pdf.pdf"));
    EXPECT_FALSE(std::filesystem::exists(folder_ / "fd.pdf"));
}

// The message of a print that could not start, or "" when it printed.
std::string failureOf(const std::function<void()>& printing) {
    // Only planora Error is turned into a message; any other exception still fails the test.
    try {
        printing();
    } catch (const Error& error) {
        return error.what();
    }
    return "";
}

// There are three stages: with no queue at all, the message points to ports, files and installing
// a printer; with a queue but no default, it asks to choose one; once Banco is the default, the
// job goes there.
TEST_F(SystemPrinterTest, WithoutTheNamedPrinterTheDefaultOneOrAMessage) {
    const auto printSenza = [this] { print("Senza"); };
    EXPECT_EQ(failureOf(printSenza),
              "Su questo computer non è installata nessuna stampante (la destinazione chiede "
              "'Nessuna'): scrivere nel campo Linea della destinazione una porta (come "
              "/dev/usb/lp0) o un file (come cassa.prn), oppure installare una stampante dalle "
              "impostazioni Stampanti del desktop o con il comando lpadmin");
    const auto out = folder_ / "predefinita.pdf";
    ASSERT_TRUE(cups_->addQueue("Banco", "planoratest:" + out.string()));
    EXPECT_EQ(failureOf(printSenza),
              "La stampante 'Nessuna' non è installata e non c'è una stampante di sistema "
              "predefinita: sceglierne una dall'elenco delle stampanti");
    // Makes Banco the server's default printer, so the missing Nessuna falls back to it.
    ASSERT_TRUE(cups_->run("lpadmin -d Banco"));
    EXPECT_EQ(print("Senza").where, "Banco");
    EXPECT_EQ(get("predefinita.pdf").substr(0, 5), "%PDF-");
}

}  // namespace
}  // namespace planora::print
