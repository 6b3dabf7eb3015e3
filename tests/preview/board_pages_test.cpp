/*
 * Tests BoardPages, which holds a board's bytes, cuts them into pages by a character limit, shows
 * a page as screen text through lineForScreen and writes an edited page back between the untouched
 * lines. Each loadPage call moves on to the next page, so the first call takes kFirstPageLimit and
 * later ones kNextPageLimit. replacePage splices screen text back into content(), which ends every
 * line with CR LF.
 */
#include <gtest/gtest.h>

#include <string>

#include "preview/board_pages.h"
#include "preview/screen_text.h"
#include "tests/preview/preview_fixture.h"

namespace planora::preview {
namespace {

using testing::boardLine;
using testing::boardOf;

// The expected screen form of a board line, so assertions compare with what pageForScreen shows
// rather than with board bytes.
std::string screenLine(int number) {
    return lineForScreen(boardLine(number));
}

TEST(BoardPages, FirstPageEndsAfterTheLineThatReaches20000Characters) {
    BoardPages pages(boardOf(400));
    pages.loadPage(BoardPages::kFirstPageLimit);
    // 151 lines hold 19932 characters; the 152nd reaches 20064.
    ASSERT_EQ(pages.pageLines().size(), 152u);
    EXPECT_EQ(pages.pageCharacters(), 152u * 132u);
    EXPECT_EQ(pages.pageLines().back(), boardLine(152));
    EXPECT_TRUE(pages.morePages());
    pages.loadPage(BoardPages::kNextPageLimit);
    // 197 lines of 132 reach 26004.
    ASSERT_EQ(pages.pageLines().size(), 197u);
    EXPECT_EQ(pages.firstLine(), 152u);
    EXPECT_EQ(pages.pageLines().front(), boardLine(153));
    EXPECT_TRUE(pages.morePages());
    pages.loadPage(BoardPages::kNextPageLimit);
    // The remaining 400 - 152 - 197 = 51 lines stay below the next-page limit, so the last page
    // takes them all.
    EXPECT_EQ(pages.pageLines().size(), 51u);
    EXPECT_EQ(pages.pageLines().back(), boardLine(400));
    EXPECT_FALSE(pages.morePages());
}

TEST(BoardPages, LineThatMakesTheCountExactlyTheLimitEndsThePage) {
    std::string bytes;
    for (int i = 0; i < 201; ++i) {
        bytes += std::string(100, 'x') + "\r\n";
    }
    BoardPages pages(bytes);
    pages.loadPage(20000);
    EXPECT_EQ(pages.pageLines().size(), 200u);
    EXPECT_TRUE(pages.morePages());
}

TEST(BoardPages, ShortBoardIsOnePageWithNothingAfterIt) {
    BoardPages pages(boardOf(3));
    pages.loadPage(BoardPages::kFirstPageLimit);
    EXPECT_EQ(pages.pageForScreen(), screenLine(1) + "\n" + screenLine(2) + "\n" + screenLine(3));
    EXPECT_FALSE(pages.morePages());
}

TEST(BoardPages, EmptyBoardShowsNothing) {
    BoardPages pages("");
    pages.loadPage(BoardPages::kFirstPageLimit);
    EXPECT_EQ(pages.pageForScreen(), "");
    EXPECT_FALSE(pages.morePages());
    EXPECT_EQ(pages.content(), "");
}

TEST(BoardPages, LineEndsOfEveryKindAndALastLineWithoutOne) {
    // CR LF, LF and a lone CR each end a line, and the empty line between two line ends is kept.
    BoardPages pages("uno\r\ndue\ntre\rquattro\r\n\r\nsei");
    pages.loadPage(BoardPages::kFirstPageLimit);
    EXPECT_EQ(pages.pageForScreen(), "uno\ndue\ntre\nquattro\n\nsei");
    // content() writes every line end as CR LF and adds one after "sei", which had none.
    EXPECT_EQ(pages.content(), "uno\r\ndue\r\ntre\r\nquattro\r\n\r\nsei\r\n");
}

TEST(ScreenText, FrameBytesByTheirPlaceLettersByWindows1252) {
    // A room row: bars at the frame columns, "CITTÀ" (À is the byte of a corner) in a field.
    std::string row = boardLine(1);
    row.replace(15, 6, "CITT\xC0 ");
    std::string expected(132, ' ');
    // These are the eleven frame columns of a 132-byte row; each becomes '|' on screen whatever
    // frame byte the board holds there.
    for (std::size_t column : {0, 7, 14, 40, 66, 73, 77, 83, 89, 100, 131}) {
        expected[column] = '|';
    }
    // The one-byte 'X' keeps one byte per column while the bars are placed; swapping in the
    // two-byte UTF-8 "À" earlier would shift every later column.
    expected.replace(15, 6, "CITTX ");
    expected.replace(expected.find('X'), 1, "À");
    EXPECT_EQ(lineForScreen(row), expected);
    // A rule: every byte draws.
    EXPECT_EQ(lineForScreen("\xDA\xC4\xC2\xC4\xBF"), "-----");
    EXPECT_EQ(lineForScreen("\xC3\xC4\xC5\xC4\xB4"), "|---|");
    // The unframed title line keeps its letters.
    EXPECT_EQ(lineForScreen(" Hotel : CITT\xC0 \x80"), " Hotel : CITTÀ €");
}

class BoardPagesSave : public ::testing::Test {
  protected:
    // Two loads make the second page current, so every edit here has lines before and after the
    // page.
    void SetUp() override {
        pages_.loadPage(BoardPages::kFirstPageLimit);
        pages_.loadPage(BoardPages::kNextPageLimit);  // lines 153 to 349
    }
    BoardPages pages_{boardOf(400)};
};

TEST_F(BoardPagesSave, EditedPageGoesBetweenTheLinesBeforeAndAfterIt) {
    std::string shown = pages_.pageForScreen();
    const std::string old = "riga 200";
    shown.replace(shown.find(old), old.size(), "Città  1");
    pages_.replacePage(shown);
    std::string expected = boardOf(400);
    const std::string oldLine = boardLine(200);
    std::string newLine = oldLine;
    // The UTF-8 "Città  1" returns as Windows-1252, so its eight characters take eight board
    // bytes.
    newLine.replace(15, 8, "Citt\xE0  1");
    // The edited line keeps the frame bytes of the board at the frame positions.
    expected.replace(expected.find(oldLine), oldLine.size(), newLine);
    EXPECT_EQ(pages_.content(), expected);
    EXPECT_EQ(pages_.firstLine(), 152u);
    EXPECT_TRUE(pages_.morePages());
    pages_.loadPage(BoardPages::kNextPageLimit);
    EXPECT_EQ(pages_.pageLines().front(), boardLine(350));
}

TEST_F(BoardPagesSave, AnEditedRuleKeepsItsCornersAndABarTypedInATextStays) {
    BoardPages pages("\xDA\xC4\xC4\xBF\r\n" + boardLine(1) + "\r\n");
    pages.loadPage(BoardPages::kFirstPageLimit);
    std::string edited = lineForScreen(boardLine(1));
    edited.replace(15, 6, "A|B ok");
    // Unchanged dashes of the rule go back to the board's own frame bytes and only the typed 'x'
    // replaces its byte; the bar typed at column 16 is not at a frame column, so it is stored as
    // '|'.
    pages.replacePage("-x--\n" + edited);
    std::string line = boardLine(1);
    line.replace(15, 6, "A|B ok");
    EXPECT_EQ(pages.content(), "\xDAx\xC4\xBF\r\n" + line + "\r\n");
}

TEST(BoardPagesNumbers, PagesCountedAndWalkedBackAsTheyWereCut) {
    BoardPages pages(boardOf(400));
    pages.loadPage(BoardPages::kFirstPageLimit);
    EXPECT_EQ(pages.pageNumber(), 1u);
    // The count covers pages not yet loaded: right after the first load it is already 3.
    EXPECT_EQ(pages.pageCount(), 3u);  // 152, then 197 and 51 lines
    EXPECT_FALSE(pages.previousPage());
    pages.loadPage(BoardPages::kNextPageLimit);
    pages.loadPage(BoardPages::kNextPageLimit);
    EXPECT_EQ(pages.pageNumber(), 3u);
    EXPECT_EQ(pages.pageCount(), 3u);
    // Going back restores the boundaries found going forward: index 152 and 197 lines again.
    ASSERT_TRUE(pages.previousPage());
    EXPECT_EQ(pages.pageNumber(), 2u);
    EXPECT_EQ(pages.firstLine(), 152u);
    EXPECT_EQ(pages.pageLines().size(), 197u);
    ASSERT_TRUE(pages.previousPage());
    EXPECT_EQ(pages.pageLines().size(), 152u);
    EXPECT_TRUE(pages.morePages());
    // A board with no lines has no pages, not one empty page.
    EXPECT_EQ(BoardPages("").pageCount(), 0u);
}

TEST_F(BoardPagesSave, UntouchedPageKeepsEveryByte) {
    pages_.replacePage(pages_.pageForScreen());
    EXPECT_EQ(pages_.content(), boardOf(400));
    // A trailing "\n" adds no empty line, so the board stays unchanged.
    pages_.replacePage(pages_.pageForScreen() + "\n");
    EXPECT_EQ(pages_.content(), boardOf(400));
}

TEST_F(BoardPagesSave, LinesAddedAndRemovedMoveTheRest) {
    // Two lines replace the 197-line page; the lines after it move up and still begin the next
    // page.
    pages_.replacePage("nuova riga\r\n" + screenLine(153));
    std::string expected = boardOf(152) + "nuova riga\r\n" + boardLine(153) + "\r\n";
    for (int i = 350; i <= 400; ++i) {
        expected += boardLine(i) + "\r\n";
    }
    EXPECT_EQ(pages_.content(), expected);
    pages_.loadPage(BoardPages::kNextPageLimit);
    EXPECT_EQ(pages_.pageLines().front(), boardLine(350));
}

TEST_F(BoardPagesSave, EmptiedPageLeavesTheRest) {
    pages_.replacePage("");
    std::string expected = boardOf(152);
    for (int i = 350; i <= 400; ++i) {
        expected += boardLine(i) + "\r\n";
    }
    EXPECT_EQ(pages_.content(), expected);
    EXPECT_TRUE(pages_.morePages());
}

TEST(ScreenLines, SplitAndJoin) {
    // A line end after the last line adds no empty line.
    EXPECT_EQ(splitScreenLines("a\r\nb\n"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(splitScreenLines("a\n\nb"), (std::vector<std::string>{"a", "", "b"}));
    // A lone "\n" is one empty line, while "" has none.
    EXPECT_EQ(splitScreenLines("\n"), (std::vector<std::string>{""}));
    EXPECT_TRUE(splitScreenLines("").empty());
    EXPECT_EQ(joinLines({"a", "b"}, "\r\n", true), "a\r\nb\r\n");
    EXPECT_EQ(joinLines({"a", "b"}, "\n", false), "a\nb");
}

}  // namespace
}  // namespace planora::preview
