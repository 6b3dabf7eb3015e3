// The settings of a print run: the destination, its target, the command set, the page length
// and the font; the conversions for system printers and the pages of system-printer mode.
#include <gtest/gtest.h>

#include <chrono>

#include "db/error.h"
#include "messages/print_messages.h"
#include "print/converti2.h"
#include "print/page_plan.h"
#include "print/print_settings.h"
#include "print/raw_target.h"
#include "print_fixture.h"

namespace planora::print {
namespace {

// Every queue is reported missing, so in these tests no bare target name can become a CUPS queue.
const QueueLookup noQueues = [](std::string_view) { return QueueState::Missing; };

using testing::groups;
using testing::PrintFolderTest;

// Answers only the variable `name`; any other name reads as "", the same as an unset variable.
// Both strings are captured by value because the lambda outlives the parameters.
Environment environmentWith(std::string name, std::string value) {
    return [name, value](const std::string& asked) { return asked == name ? value : ""; };
}

// The traced order: with no chosen printer and no variable, Linea "/dev/usb/lp0" is used. A
// variable named after the destination ("Laser") overrides Linea. A chosen printer ("Ufficio")
// overrides both.
TEST(ResolveTarget, EnvironmentThenLineaWithTheChosenPrinterWinning) {
    const Destination laser{"Laser", 2, "/dev/usb/lp0"};
    const Environment none = [](const std::string&) { return std::string(); };
    EXPECT_EQ(resolveTarget(laser, "", none), "/dev/usb/lp0");
    EXPECT_EQ(resolveTarget(laser, "", environmentWith("Laser", "cassa.prn")), "cassa.prn");
    EXPECT_EQ(resolveTarget(laser, "Ufficio", environmentWith("Laser", "cassa.prn")), "Ufficio");
    // Blanks and the entry of an empty printer list choose no printer.
    EXPECT_EQ(resolveTarget(laser, "   ", none), "/dev/usb/lp0");
    EXPECT_EQ(resolveTarget(laser, "<nessuna stampante>", none), "/dev/usb/lp0");
}

// Groups are fixed three-character slices: "027", "015", "  7", "abc", "12" read as 27, 15, 7, 0,
// 12. A group that is not a number reads 0, and so does any group past the end of the text.
TEST(CommandSet, GroupsOfThreeDigits) {
    const auto a = commandGroups("027015  7abc12");
    EXPECT_EQ(a[0], 27);
    EXPECT_EQ(a[1], 15);
    EXPECT_EQ(a[2], 7);   // "  7": leading blanks skipped
    EXPECT_EQ(a[3], 0);   // "abc"
    EXPECT_EQ(a[4], 12);  // a short last group
    EXPECT_EQ(a[5], 0);   // past the end
    // A default CommandSet, as used when SetStampa has no row, gives 66 for filledLength(true) and
    // is no system printer.
    CommandSet none;
    EXPECT_EQ(none.filledLength(true), 66);
    EXPECT_FALSE(none.systemPrinter());
}

// Only "PDF" in capitals counts, and a later match wins over an earlier one: "PDF uno" loses to
// "Stampante PDF". With no match the result is nullopt.
TEST(PdfDestination, TheLastNameHoldingPdfInCapitals) {
    EXPECT_EQ(lastPdfDestination({"PDF uno", "Laser", "Stampante PDF", "pdf minuscolo"}),
              "Stampante PDF");
    EXPECT_EQ(lastPdfDestination({"pdf", "Pdf"}), std::nullopt);
}

// Each input byte becomes exactly one output byte (13 in, 13 out). The bold mark \xE7 and plain
// letters pass through unchanged, so later bold handling still finds its marks.
TEST(Converti2, AccentsAndFrameBytesForASystemPrinter) {
    std::string line = "\xB4\xC0\xC8\xC9\xCC\xD9\xD2\xC4\xDA\xB3\xC3\xE7x";
    EXPECT_EQ(Converti2(line), "'\xE0\xE8\xE9\xEC\xF9\xF2--||\xE7x");
}

// Classification order: a name CUPS reports as a queue comes first, then port names, then absolute
// device paths, then paths joined to the data folder. Port names ignore case, take an optional
// colon, and PRN stands for LPT1; LPTn maps to /dev/lp(n-1), so LPT3 gives /dev/lp2.
TEST(RawTargets, QueuesThenPortsThenPathsOfTheDataFolder) {
    const QueueLookup queues = [](std::string_view name) {
        return name == "Ufficio" ? QueueState::Found : QueueState::Missing;
    };
    const std::filesystem::path folder = "/dati";
    EXPECT_EQ(classifyRawTarget("Ufficio", "D", folder, queues).kind, RawTarget::Kind::CupsQueue);
    EXPECT_EQ(classifyRawTarget("LPT2", "D", folder, queues).path, "/dev/lp1");
    EXPECT_EQ(classifyRawTarget("lpt1:", "D", folder, queues).path, "/dev/lp0");
    EXPECT_EQ(classifyRawTarget("PRN", "D", folder, queues).path, "/dev/lp0");
    EXPECT_EQ(classifyRawTarget("LPT3", "D", folder, queues).kind, RawTarget::Kind::Port);
    EXPECT_EQ(classifyRawTarget("/dev/null", "D", folder, queues).kind, RawTarget::Kind::Device);
    const RawTarget file = classifyRawTarget("stampe/cassa.prn", "D", folder, queues);
    EXPECT_EQ(file.kind, RawTarget::Kind::File);
    EXPECT_EQ(file.path, "/dati/stampe/cassa.prn");
}

// The message must quote the destination name, so the clerk knows which Stampanti row lacks a
// target.
TEST_F(PrintFolderTest, AnEmptyTargetNamesTheDestination) {
    try {
        classifyRawTarget("", "Cassa", folder_, noQueues);
        FAIL() << "an empty target was accepted";
    } catch (const Error& error) {
        EXPECT_NE(std::string(error.what()).find("'Cassa'"), std::string::npos) << error.what();
    }
}

// A relative file target is accepted by classification. The missing folder only shows up when
// sendRaw opens the file, and the error carries the reason "non esiste".
TEST_F(PrintFolderTest, AFileThatCannotBeWrittenIsReportedWithItsReason) {
    const RawTarget target = classifyRawTarget("manca/out.prn", "D", folder_, noQueues);
    try {
        sendRaw(target, "x", {});
        FAIL() << "a file in a missing folder was written";
    } catch (const Error& error) {
        EXPECT_NE(std::string(error.what()).find("non esiste"), std::string::npos) << error.what();
    }
}

// sendRaw returns the path it wrote to.
TEST_F(PrintFolderTest, ADeviceTakesTheBytesAsTheyAre) {
    const RawTarget target = classifyRawTarget("/dev/null", "D", folder_, noQueues);
    EXPECT_EQ(sendRaw(target, "abc\f", {}), "/dev/null");
    const RawTarget port = classifyRawTarget("LPT3", "D", folder_, noQueues);
    // The port check runs only where /dev/lp2 is absent. It asserts that the failure leaves no
    // regular file created in its place.
    if (!std::filesystem::exists("/dev/lp2")) {
        // An absent port is reported and never created as a file.
        EXPECT_THROW(sendRaw(port, "x", {}), Error);
        EXPECT_FALSE(std::filesystem::exists("/dev/lp2"));
    }
}

// Only hotel 1's destinations are listed, in table order, and hotel 2's "Altro" is skipped. Type 7
// has a nonzero sixth Compresso group, which marks a system printer, and a sixth Grassetto group
// of 3, which is the top margin. Type 8 has no SetStampa row.
TEST_F(PrintFolderTest, SettingsOfTheDataFolder) {
    testing::PrintData data;
    data.destinations = {{2, "Altro", 1, "x"}, {1, "L'Ufficio", 7, "lp"}, {1, "Banco", 8, "b"}};
    data.commandSets = {{7, groups({9, 0, 0, 0, 0, 1, 11}), groups({0, 0, 0, 0, 0, 3})}};
    data.counters = {{4, 70, 0}};
    data.codiceAssistenza = "KU";
    writeData(data);

    EXPECT_EQ(destinationNames(folder_), (std::vector<std::string>{"L'Ufficio", "Banco"}));
    EXPECT_EQ(readCodiceAssistenza(folder_), "KU");
    const auto destination = findDestination(folder_, "L'Ufficio");
    ASSERT_TRUE(destination);
    EXPECT_EQ(destination->tipoStampa, 7);
    const CommandSet set = readCommandSet(folder_, 7);
    EXPECT_TRUE(set.systemPrinter());
    EXPECT_EQ(set.topMargin(), 3);
    EXPECT_FALSE(readCommandSet(folder_, 8).found);
    // Hotel 4 has 70 for compressed print and 0 for normal print. Hotel 5 has no Contatori record
    // and falls back to 60 lines.
    EXPECT_EQ(readPageLength(folder_, 4, true), 70);
    EXPECT_EQ(readPageLength(folder_, 4, false), 0);  // 0: pages break only at form feeds
    EXPECT_EQ(readPageLength(folder_, 5, true), 60);  // no record
}

// The message reading the page length gives, or "" when the value was taken.
std::string pageLengthFailure(const std::filesystem::path& folder, std::int16_t hotel,
                              bool compressed) {
    // Returns what() so callers can compare the exact message text, or "" when the read succeeded.
    try {
        readPageLength(folder, hotel, compressed);
    } catch (const Error& error) {
        return error.what();
    }
    return "";
}

// Counters are held in 64 bits, so values beyond the 16-bit field reach the reader. 4294967297 and
// -1 are refused, 32767 is the largest value taken, and 32768 is refused. The message names the
// field, the hotel and the raw value.
TEST_F(PrintFolderTest, APageLengthOutsideTheIntegerFieldStopsTheRun) {
    testing::PrintData data;
    data.counters = {{4, 4294967297, 32767}, {5, -1, 32768}};
    writeData(data);
    EXPECT_EQ(pageLengthFailure(folder_, 4, true),
              "Il valore '4294967297' del campo LungPagComp nella tabella Contatori di "
              "Contatori.mdb (NumeroHotel 4) non è una lunghezza di pagina valida (0-32767)");
    EXPECT_EQ(readPageLength(folder_, 4, false), 32767);
    EXPECT_EQ(pageLengthFailure(folder_, 5, true),
              msg::pageLengthOutOfRange("LungPagComp", 5, "-1"));
    EXPECT_EQ(pageLengthFailure(folder_, 5, false),
              msg::pageLengthOutOfRange("LungPagNoComp", 5, "32768"));
}

// The limit counts characters, not bytes: "\xC8" plus 99 F is 100 characters in 101 bytes and is
// accepted. Blanks around the name are trimmed before counting, and a huge second line is never
// read as part of the name.
TEST_F(PrintFolderTest, AFontNameLongerThanALineOfAHundredCharactersIsRefused) {
    const std::string hundred(100, 'F');
    put("FontStp.txt", "  " + hundred + "  \r\n");
    EXPECT_EQ(readFontName(folder_), hundred);
    put("FontStp.txt", "\xC8" + std::string(99, 'F') + "\r\n");  // 100 characters, 101 bytes
    EXPECT_EQ(readFontName(folder_).size(), 101u);
    put("FontStp.txt", hundred + "F\r\n");
    EXPECT_THROW(readFontName(folder_), Error);
    put("FontStp.txt", "Lucida Console\r\n" + std::string(10 << 20, 'x'));
    EXPECT_EQ(readFontName(folder_), "Lucida Console");

    // A 10 MiB single line must be refused within one second, so the refusal time does not grow
    // with the length of the line.
    put("FontStp.txt", std::string(10 << 20, 'F'));  // ten megabytes on one line
    const auto started = std::chrono::steady_clock::now();
    try {
        readFontName(folder_);
        FAIL() << "a font name of ten megabytes was taken";
    } catch (const Error& error) {
        EXPECT_EQ(error.what(), msg::fontNameTooLong(folder_ / "FontStp.txt", 100));
        EXPECT_EQ(std::string(error.what()),
                  "Il nome del carattere di stampa nel file '" +
                      (folder_ / "FontStp.txt").string() +
                      "' non è valido: deve stare sulla prima riga e avere al più 100 caratteri");
    }
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - started);
    RecordProperty("ten_megabyte_font_ms", static_cast<int>(took.count()));
    EXPECT_LT(took.count(), 1000);
}

// A fresh folder has no font file, so the default is Courier New. The file is found whatever the
// case of its name, and a blank first line also gives the default.
TEST_F(PrintFolderTest, FontFromTheFirstLineOfFontStp) {
    EXPECT_EQ(readFontName(folder_), "Courier New");
    put("FONTSTP.TXT", "  Lucida Console \r\nignored\r\n");
    EXPECT_EQ(readFontName(folder_), "Lucida Console");
    put("FONTSTP.TXT", "   \r\n");
    EXPECT_EQ(readFontName(folder_), "Courier New");
}

// The text of every line of a page, runs joined.
std::vector<std::string> pageText(const PlannedPage& page) {
    // Joins the runs so a test can check a page's text apart from its fonts and bold.
    std::vector<std::string> lines;
    for (const PrintedLine& line : page.lines) {
        std::string text;
        for (const TextRun& run : line.runs) {
            text += run.text;
        }
        lines.push_back(text);
    }
    return lines;
}

PageLayout systemLayout(int margin, int pageLength) {
    // a[0] is the compressed size and a[6] the normal size, as boardPoints shows below. A nonzero
    // a[5] marks a system printer, and b[5] is the top margin.
    PageLayout layout;
    layout.commands.a = {8, 0, 0, 0, 0, 1, 11};
    layout.commands.b = {0, 0, 0, 0, 0, margin};
    layout.commands.found = true;
    layout.fontName = "Courier New";
    layout.pageLength = pageLength;
    return layout;
}

// With margin 1 and length 3, each page holds one margin line and two board lines. The Times New
// Roman heading line at 8 points is added above and is not counted. The page text is UTF-8, so
// \xB3 shows as '|' and \xC0 as à.
TEST(PagePlan, EachPageStartsWithTheHeadingLineAndTheMargin) {
    // The second line is text, not frame only: its À is a letter.
    const PagePlan plan = planPages({"A", "\xB3 CITT\xC0", "C"}, systemLayout(1, 3));
    ASSERT_EQ(plan.pages.size(), 2u);
    EXPECT_EQ(pageText(plan.pages[0]), (std::vector<std::string>{" ", " ", "A", "| CITTà"}));
    EXPECT_EQ(pageText(plan.pages[1]), (std::vector<std::string>{" ", " ", "C"}));
    EXPECT_EQ(plan.pages[0].lines[0].font, "Times New Roman");
    EXPECT_EQ(plan.pages[0].lines[0].runs[0].points, 8);
    EXPECT_EQ(plan.pages[0].lines[2].font, "Courier New");
    EXPECT_EQ(plan.pages[0].lines[2].runs[0].points, 11);
}

// Repeated form feeds and a trailing one open no empty page. A page filled exactly, with nothing
// after it, opens no second page, and an empty board still plans one page. Page 1 is the heading
// line, then B, because the margin is 0.
TEST(PagePlan, AFormFeedStartsOneNewPageAndNeverAnEmptyOne) {
    const PagePlan plan = planPages({"A", "\f", "\f", "B", "\f"}, systemLayout(0, 60));
    ASSERT_EQ(plan.pages.size(), 2u);
    EXPECT_EQ(pageText(plan.pages[1]), (std::vector<std::string>{" ", "B"}));
    const PagePlan full = planPages({"A", "B"}, systemLayout(0, 2));
    EXPECT_EQ(full.pages.size(), 1u);  // full, and nothing follows
    EXPECT_EQ(planPages({}, systemLayout(0, 2)).pages.size(), 1u);
}

// lines[0] is the heading, so lines[1] is the first board line. Each \xE7 flips bold and is
// dropped from the runs; a bold run is 0.4 points smaller, 10.6 against 11.
TEST(PagePlan, BoldMarksToggleBoldAndTheSize) {
    PageLayout layout = systemLayout(0, 60);
    const PagePlan plan = planPages({"a\xE7"
                                     "b\xE7"
                                     "c",
                                     "d\xE7"
                                     "e",
                                     "f",
                                     "g\xE7"
                                     "h"},
                                    layout);
    const auto& lines = plan.pages[0].lines;
    ASSERT_EQ(lines[1].runs.size(), 3u);
    EXPECT_FALSE(lines[1].runs[0].bold);
    EXPECT_TRUE(lines[1].runs[1].bold);
    EXPECT_DOUBLE_EQ(lines[1].runs[1].points, 10.6);
    EXPECT_FALSE(lines[1].runs[2].bold);
    EXPECT_DOUBLE_EQ(lines[1].runs[2].points, 11);
    // An odd number of marks leaves bold on, 0.4 points lower, for the lines that follow.
    EXPECT_TRUE(lines[3].runs[0].bold);
    EXPECT_DOUBLE_EQ(lines[3].runs[0].points, 10.6);
    EXPECT_EQ(lines[3].runs[0].text, "f");
    EXPECT_FALSE(lines[4].runs[1].bold);
    EXPECT_EQ(lines[4].runs[1].text, "h");
}

// In compressed print the size comes from a[0], or the default when a[0] is 0. Once a[5] is 0 the
// set is raw, and normal print uses the default size. With keepFrame the frame byte is not turned
// into '|' but read as a Latin-1 character, ³.
TEST(PagePlan, SizesOfCompressedPrintAndTheirDefaults) {
    PageLayout layout = systemLayout(0, 60);
    layout.compressed = true;
    EXPECT_EQ(boardPoints(layout), 8);
    layout.commands.a[0] = 0;
    EXPECT_EQ(boardPoints(layout), kDefaultCompressedPoints);
    layout.commands.a[5] = 0;  // a raw command set: its values are no sizes
    layout.compressed = false;
    EXPECT_EQ(boardPoints(layout), kDefaultNormalPoints);
    layout.keepFrame = true;
    EXPECT_EQ(pageText(planPages({"\xB3"}, layout).pages[0])[1], "³");
}

}  // namespace
}  // namespace planora::print
