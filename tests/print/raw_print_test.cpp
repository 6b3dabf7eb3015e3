// Raw mode end to end: the settings of the data folder, the board file, the exact bytes that
// reach a file target.
#include <gtest/gtest.h>

#include "db/error.h"
#include "print/print_run.h"
#include "print_fixture.h"

namespace planora::print {
namespace {

// Every name is reported missing, so only the file target "out.prn" can be chosen.
const QueueLookup noQueues = [](std::string_view) { return QueueState::Missing; };

using testing::groups;

const std::string kEsc = "\x1B";
// Built with the length constructor, because a "\0" literal would make an empty string.
const std::string kNul(1, '\0');

class RawPrintTest : public testing::PrintFolderTest {
  protected:
    // Dot matrix (type 1): ESC SI / ESC DC2, two lines of top margin, filled pages of 8 and 7
    // lines. Type 5: a top margin as long as the page. Type 3 has no command set.
    void SetUp() override {
        PrintFolderTest::SetUp();
        // All four destinations write to out.prn in the data folder, so printed() always reads the
        // same file.
        data_.destinations = {{1, "Aghi", 1, "out.prn"},
                              {1, "Lungo", 5, "out.prn"},
                              {1, "Nudo", 3, "out.prn"},
                              {1, "Enorme", 6, "out.prn"}};
        // Type 1: Compresso sends 27 15 0 0 0, the normal bytes from the seventh group on are 27
        // 18 0 0 0, the margin is 2 and the fill lengths are 8 and 7. Type 5 has a[5] of 0, normal
        // bytes 6 to 10 and a margin of 4. Type 6's 300 is no byte.
        data_.commandSets = {
            {1, groups({27, 15, 0, 0, 0, 0, 27, 18, 0, 0, 0, 0}), groups({0, 0, 0, 0, 0, 2, 8, 7})},
            {5, groups({1, 2, 3, 4, 5, 0, 6, 7, 8, 9, 10}), groups({0, 0, 0, 0, 0, 4})},
            {6, groups({300}), groups({})}};
        // Hotel 1's page lengths are 5 for compressed print and 4 for normal print.
        data_.counters = {{1, 5, 4}, {2, 30, 30}};
    }

    // Prints the board on a destination and gives the bytes of the target file.
    std::string printed(const std::string& destination, bool compressed = false,
                        const std::string& codice = "", std::int16_t hotel = 1) {
        // The data is written once, at the first print, so a test can change data_ first and a
        // second print in the same test reuses it.
        if (!written_) {
            writeData(data_);
            written_ = true;
        }
        // The last field is the assistance code, whose letters U and K change filling and frame
        // handling in the tests below.
        const PrintContext context{folder_, "", hotel, codice};
        PrintOptions options;
        options.destination = destination;
        options.compressed = compressed;
        // The environment answers "" for every name, so Linea is the target.
        const PrintJob job = preparePrint(context, options, [](const std::string&) { return ""; });
        const std::string where = printRaw(job, noQueues);
        EXPECT_EQ(where, (folder_ / "out.prn").string());
        return get("out.prn");
    }

    testing::PrintData data_;
    bool written_ = false;
};

// Type 1's top margin of 2: each margin line is a space then CR LF.
const std::string kMargin = " \r\n \r\n";

std::string emptyLines(int count) {
    std::string lines;
    for (int i = 0; i < count; ++i) {
        lines += "\r\n";
    }
    return lines;
}
// Five bytes are sent for each mode, zeros included as NUL: 27 18 0 0 0 for normal print and 27 15
// 0 0 0 for compressed print.
const std::string kNormal = kEsc + "\x12" + kNul + kNul + kNul;
const std::string kCompressed = kEsc + "\x0F" + kNul + kNul + kNul;

// A normal page is 4 lines, 2 of margin and 2 of board. Each page ends in \f, and the next page
// starts with the margin again. The frame bytes become '|' and '-'.
TEST_F(RawPrintTest, PagesBreakAtThePageLengthWithTheMarginCounted) {
    writeBoard({"AAA", "BBB", "\xB3X\xC4", "DDD"});
    // 4 lines a page: 2 of margin and 2 of board.
    EXPECT_EQ(printed("Aghi"),
              kNormal + kMargin + "AAA\r\nBBB\r\n\f" + kMargin + "|X-\r\nDDD\r\n\f");
}

// A compressed page is 5 lines, 2 of margin and 3 of board.
TEST_F(RawPrintTest, CompressedPrintSendsItsOwnBytesAndPageLength) {
    writeBoard({"AAA", "BBB", "CCC", "DDD"});
    EXPECT_EQ(printed("Aghi", true),
              kCompressed + kMargin + "AAA\r\nBBB\r\nCCC\r\n\f" + kMargin + "DDD\r\n\f");
}

// With U in the code, pages are padded with CR LF up to the fill length 7, and no form feed is
// sent.
TEST_F(RawPrintTest, LetterUFillsPagesWithEmptyLines) {
    writeBoard({"AAA", "BBB", "CCC"});
    // Normal print fills to 7 lines: a full page of 4 gets 3 more, the last page of 3 gets 4.
    EXPECT_EQ(printed("Aghi", false, "XU"), kNormal + kMargin + "AAA\r\nBBB\r\n" + "\r\n\r\n\r\n" +
                                                kMargin + "CCC\r\n" + "\r\n\r\n\r\n\r\n");
}

// The normal page length is now 10, so 2 of margin and 8 of board make one page longer than the
// fill of 7: nothing is added, not even a form feed.
TEST_F(RawPrintTest, LetterUWritesNothingOnAPageLongerThanTheFill) {
    data_.counters = {{1, 20, 10}};
    writeBoard({"1", "2", "3", "4", "5", "6", "7", "8"});  // 10 lines with the margin; fill 7
    EXPECT_EQ(printed("Aghi", false, "U"),
              kNormal + kMargin + "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n" + "7\r\n8\r\n");
}

TEST_F(RawPrintTest, LetterKKeepsTheFrameBytes) {
    writeBoard({"\xB3X\xC4\xC0"});
    // The second call shows that out.prn is replaced, not appended to.
    EXPECT_EQ(printed("Aghi", false, "K"), kNormal + kMargin + "\xB3X\xC4\xC0\r\n\f");
    EXPECT_EQ(printed("Aghi", false, ""), kNormal + kMargin + "|X--\r\n\f");
}

// Each form feed line ends the page. Two in a row give a page holding only its margin, which
// differs from system-printer mode.
TEST_F(RawPrintTest, FormFeedLinesEndThePage) {
    writeBoard({"A", "\f", "B", "\f", "\f", "C"});
    EXPECT_EQ(printed("Aghi"), kNormal + kMargin + "A\r\n\f" + kMargin + "B\r\n\f" + kMargin +
                                   "\f" + kMargin + "C\r\n\f");
}

// Type 5's margin of 4 equals the normal page length of 4, which leaves no room for board lines,
// so pages break only at form feeds.
TEST_F(RawPrintTest, AMarginAsLongAsThePageBreaksOnlyAtFormFeeds) {
    writeBoard({"A", "B", "C", "D", "E", "\f", "F"});
    const std::string margin = " \r\n \r\n \r\n \r\n";
    EXPECT_EQ(printed("Lungo"),
              "\x06\x07\x08\x09\x0A" + margin + "A\r\nB\r\nC\r\nD\r\nE\r\n\f" + margin + "F\r\n\f");
}

// A page length of 0 keeps all 70 lines on one page until the form feed.
TEST_F(RawPrintTest, APageLengthOfNoLinesBreaksOnlyAtFormFeeds) {
    data_.counters = {{1, 0, 0}};
    std::vector<std::string> lines(70, "A");
    lines.push_back("\f");
    lines.push_back("B");
    writeBoard(lines);
    std::string expected = kNormal + kMargin;
    for (int i = 0; i < 70; ++i) {
        expected += "A\r\n";
    }
    EXPECT_EQ(printed("Aghi"), expected + "\f" + kMargin + "B\r\n\f");
}

// Neither an exact fill nor a trailing form feed adds a page holding only its margin. writeBoard
// replaces FD before the second print.
TEST_F(RawPrintTest, NoPageHoldingOnlyItsMarginAtTheEnd) {
    writeBoard({"A", "B"});  // fills the first page exactly
    EXPECT_EQ(printed("Aghi"), kNormal + kMargin + "A\r\nB\r\n\f");
    writeBoard({"A", "\f"});
    EXPECT_EQ(printed("Aghi"), kNormal + kMargin + "A\r\n\f");
}

// Type 3 has no SetStampa row, so no command bytes and no margin are sent, and the page length of
// 4 comes from the counters. With U, pages fill to 66: 4 + 62, then 1 + 65.
TEST_F(RawPrintTest, WithoutACommandSetNoBytesNoMarginAndPagesOfTheCounters) {
    writeBoard({"A", "B", "C", "D", "E"});
    EXPECT_EQ(printed("Nudo"), "A\r\nB\r\nC\r\nD\r\n\fE\r\n\f");
    // Filled pages are 66 lines long without a command set.
    EXPECT_EQ(printed("Nudo", false, "U"),
              "A\r\nB\r\nC\r\nD\r\n" + emptyLines(62) + "E\r\n" + emptyLines(65));
}

// Hotel 3 has no record, so a page holds 60 lines and line "60" goes to a second page.
TEST_F(RawPrintTest, WithoutCountersAPageHoldsSixtyLines) {
    std::vector<std::string> lines;
    for (int i = 0; i < 61; ++i) {
        lines.push_back(std::to_string(i));
    }
    writeBoard(lines);
    const std::string bytes = printed("Nudo", false, "", 3);  // hotel 3 has no Contatori record
    const auto formFeed = bytes.find('\f');
    ASSERT_NE(formFeed, std::string::npos);
    // Counts the line feeds before the first form feed, which is the length of page 1.
    EXPECT_EQ(std::count(bytes.begin(), bytes.begin() + static_cast<long>(formFeed), '\n'), 60);
    EXPECT_EQ(bytes.substr(formFeed), "\f60\r\n\f");
}

TEST_F(RawPrintTest, AnEmptyBoardStillEndsItsPage) {
    writeBoard({});
    EXPECT_EQ(printed("Aghi"), kNormal + kMargin + "\f");
}

// The error names group 1 of Compresso, so the compressed set is the one read. The range check
// runs before the target is opened, which is why out.prn must not exist afterwards.
TEST_F(RawPrintTest, ACommandValueThatIsNotAByteIsReportedBeforeAnythingIsWritten) {
    writeBoard({"A"});
    writeData(data_);
    const PrintJob job = preparePrint({folder_, "", 1, ""}, {"Enorme", "", true, false, false});
    try {
        printRaw(job, noQueues);
        FAIL() << "a value of 300 was sent";
    } catch (const Error& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Il valore 300 del gruppo 1 del campo Compresso in SetStampa (TipoStampa 6) non "
                  "è un byte da inviare alla stampante (0-255)");
    }
    EXPECT_FALSE(std::filesystem::exists(folder_ / "out.prn"));
}

// Before the board is written, preparing the print fails. The unknown destination is reported with
// the exact table and file.
TEST_F(RawPrintTest, AMissingBoardOrDestinationIsReportedAndNothingPrinted) {
    writeData(data_);
    EXPECT_THROW(preparePrint({folder_, "", 1, ""}, {"Aghi", "", false, false, false}), Error);
    writeBoard({"A"});
    try {
        preparePrint({folder_, "", 1, ""}, {"Nessuna", "", false, false, false});
        FAIL() << "no error for an unknown destination";
    } catch (const Error& error) {
        EXPECT_EQ(std::string(error.what()),
                  "La destinazione di stampa 'Nessuna' non esiste nella tabella Stampanti di "
                  "Stampanti.mdb");
    }
    EXPECT_FALSE(std::filesystem::exists(folder_ / "out.prn"));
}

}  // namespace
}  // namespace planora::print
