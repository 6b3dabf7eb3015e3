// The conversion of board lines for a system printer: the frame as bars and dashes wherever
// the board draws it, the accented capitals of the guests' texts as letters elsewhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "board/board_file.h"
#include "board/encoding.h"
#include "print/converti2.h"

namespace planora::print {
namespace {

namespace grid = board::grid;

std::string converted(std::string line) {
    return Converti2(line);
}

// A rule as the printer gets it: dashes, `ends` at the first and last column, `inner` at the
// frame columns between.
std::string printedRule(char ends, char inner) {
    std::string rule(grid::kWidth, '-');
    for (std::size_t column : {8, 15, 41, 67, 74, 78, 84, 90, 101}) {
        rule[column - 1] = inner;
    }
    rule.front() = ends;
    rule.back() = ends;
    return rule;
}

TEST(Converti2Frame, CornersAndTeesOfTheRulesPrintAsDashesAndBars) {
    EXPECT_EQ(converted(grid::topRule()), printedRule('-', '-'));
    EXPECT_EQ(converted(grid::bottomRule()), printedRule('-', '-'));
    EXPECT_EQ(converted(grid::middleRule()), printedRule('|', '-'))
        << "the right tee is a bar, not \"'\"";
}

TEST(Converti2Frame, AGuestsCapitalsInAFramedRowStayLetters) {
    std::string row = grid::blankRow();
    grid::putLeft(row, grid::kNome, board::utf8ToCp1252("CITTÀ D´ORO"));
    grid::putLeft(row, grid::kDitta, board::utf8ToCp1252("PERÙ SRL"));
    std::string expected = printedRule('|', '|');
    std::replace(expected.begin(), expected.end(), '-', ' ');
    grid::putLeft(expected, grid::kNome, board::utf8ToCp1252("CITTà D'ORO"));
    grid::putLeft(expected, grid::kDitta, board::utf8ToCp1252("PERù SRL"));
    EXPECT_EQ(converted(row), expected);
}

TEST(Converti2Frame, ALineOfFrameBytesOnlyIsFrameWhateverItsLength) {
    EXPECT_EQ(converted("\xC0\xC4\xC1\xC4\xD9"), "-----");
    EXPECT_EQ(converted("\xC3\xC4\xB4"), "|-|");
}

TEST(Converti2Frame, OutsideTheFrameTheLetterRulesApply) {
    // Not framed: the title line and the totals hold no frame, so the same bytes are letters.
    EXPECT_EQ(converted(board::utf8ToCp1252(" Hotel : CITTÀ DELL´ÙLIVO")),
              board::utf8ToCp1252(" Hotel : CITTà DELL'ùLIVO"));
    // 131 characters with bars in place is no framed line.
    std::string shortRow = grid::blankRow().substr(0, grid::kWidth - 1);
    shortRow[1] = '\xC0';
    const std::string printed = converted(shortRow);
    EXPECT_EQ(printed[0], '|');
    EXPECT_EQ(printed[1], '\xE0');
}

}  // namespace
}  // namespace planora::print
