// The pieces of the board layout: frame lines, title line, totals, amounts.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "board/amount.h"
#include "board/board_file.h"
#include "db/error.h"

namespace planora::board {
namespace {

std::string bytes(std::initializer_list<int> codes) {
    std::string text;
    for (int code : codes) {
        text += static_cast<char>(code);
    }
    return text;
}

TEST(BoardFrame, RulesHaveTheirJunctionsAtTheFrameColumns) {
    const std::string top = grid::topRule();
    const std::string middle = grid::middleRule();
    const std::string bottom = grid::bottomRule();
    ASSERT_EQ(top.size(), 132u);
    ASSERT_EQ(middle.size(), 132u);
    ASSERT_EQ(bottom.size(), 132u);
    EXPECT_EQ(top.substr(0, 9), bytes({218, 196, 196, 196, 196, 196, 196, 194, 196}));
    EXPECT_EQ(middle.substr(0, 9), bytes({195, 196, 196, 196, 196, 196, 196, 197, 196}));
    EXPECT_EQ(bottom.substr(0, 9), bytes({192, 196, 196, 196, 196, 196, 196, 193, 196}));
    EXPECT_EQ(top.substr(129), bytes({196, 196, 191}));
    EXPECT_EQ(middle.substr(129), bytes({196, 196, 180}));
    EXPECT_EQ(bottom.substr(129), bytes({196, 196, 217}));
    // The columns are 1-based, hence the index column - 1. Column 8 is left out because the
    // nine-byte prefixes above already cover index 7, and the first and last bytes are checked by
    // the prefixes and suffixes.
    for (int column : {15, 41, 67, 74, 78, 84, 90, 101}) {
        EXPECT_EQ(static_cast<unsigned char>(top[column - 1]), 194) << column;
        EXPECT_EQ(static_cast<unsigned char>(middle[column - 1]), 197) << column;
        EXPECT_EQ(static_cast<unsigned char>(bottom[column - 1]), 193) << column;
    }
}

// The two title lines and the blank row share one set of widths, so each heading fills its field
// exactly: " NOME CLIENTE            " is 25 characters, like the blank field under it.
TEST(BoardFrame, TitleLinesAndBlankRow) {
    const std::string bar = bytes({179});
    EXPECT_EQ(grid::firstTitleLine(), bar + "  N.  " + bar + " TIPO " + bar + std::string(25, ' ') +
                                          bar + std::string(25, ' ') + bar + "      " + bar +
                                          "   " + bar + "     " + bar + "     " + bar +
                                          "  STATO   " + bar + std::string(30, ' ') + bar);
    EXPECT_EQ(grid::secondTitleLine(),
              bar + "CAMERA" + bar + "CAMERA" + bar + " NOME CLIENTE            " + bar +
                  " NOME DITTA              " + bar + "ARRAN." + bar + "PAX" + bar + " ARR " + bar +
                  " PAR " + bar + "  CAMERA  " + bar + " NOTE" + std::string(25, ' ') + bar);
    // Traced: a bar at 1, six blanks, a bar at 8, six more, a bar at 15, then widths 25, 25, 6, 3,
    // 5, 5, 10 and 30. These put the bars at 41, 67, 74, 78, 84, 90, 101 and 132, the junction
    // columns of the rules.
    const std::string blank = grid::blankRow();
    EXPECT_EQ(blank, bar + std::string(6, ' ') + bar + std::string(6, ' ') + bar +
                         std::string(25, ' ') + bar + std::string(25, ' ') + bar +
                         std::string(6, ' ') + bar + std::string(3, ' ') + bar +
                         std::string(5, ' ') + bar + std::string(5, ' ') + bar +
                         std::string(10, ' ') + bar + std::string(30, ' ') + bar);
}

TEST(BoardFrame, FieldTextsAreConvertedCutAndTrimmed) {
    // The È becomes one byte, and the cut to 9 comes before the trim. Two blanks, "CAFF", È, a
    // blank and L make 9 bytes, and the two leading blanks are dropped afterwards.
    EXPECT_EQ(grid::cutTrim("  CAFFÈ LATTE  ", 9), "CAFF\xC8 L");
    // Cut to "ABC  " first, then the trailing blanks go.
    EXPECT_EQ(grid::cutTrim("ABC   DEF", 5), "ABC");
    EXPECT_EQ(grid::cutTrim("", 5), "");
    std::string row = grid::blankRow();
    // kNome starts at index 15, just after the bar at index 14, and putLeft fills the rest of its
    // 25 with blanks. putRight fills kPax, three wide at index 74, from its right end.
    grid::putLeft(row, grid::kNome, "ROSSI");
    grid::putRight(row, grid::kPax, "12");
    EXPECT_EQ(row.substr(15, 25), "ROSSI" + std::string(20, ' '));
    EXPECT_EQ(row.substr(74, 3), " 12");
    // isBlank looks only at the named field, so the bars around it do not count.
    EXPECT_FALSE(grid::isBlank(row, grid::kNome));
    EXPECT_TRUE(grid::isBlank(grid::blankRow(), grid::kNome));
}

TEST(BoardFrame, EveryControlCharacterIsOneBlank) {
    // C0 (NUL included), DEL and C1 (NEL, CSI), which a printer or a terminal would obey.
    const std::string controls =
        std::string("A\0B", 3) + "\r\n\t\x1B\x0C\x7F" + "\u0085\u009B" + "Z";
    // NUL gives the one blank between A and B, and the six C0 and DEL bytes plus the two C1
    // characters give eight more. Each C1 character is two bytes in UTF-8 yet yields a single
    // blank, so the conversion counts characters, not bytes.
    EXPECT_EQ(grid::boardText(controls), "A B" + std::string(8, ' ') + "Z");
    // Tab, CR and LF turn into blanks first, and the trim then removes them like any blank.
    EXPECT_EQ(grid::cutTrim("\tROSSI\r\n", 25), "ROSSI");
    // The letters around them keep their code page bytes.
    EXPECT_EQ(grid::boardText("\u0085CITTÀ\u009F"), " CITT\xC0 ");
}

// The 59 seconds never show: the title prints "04/03/2026 07:05", so the minute is cut, not
// rounded.
const LocalDateTime kNow{2026, 3, 4, 7, 5, 59};

// isFrameAt goes by position in a framed line, not by byte value. The letter after "CITT" uses a
// byte that the rules also contain, yet index 19 is not frame, while the bars at 0, 14 and 131
// are.
TEST(BoardFrame, FrameBytesAreFrameOnlyWhereTheGridDrawsIt) {
    std::string row = grid::blankRow();
    grid::putLeft(row, grid::kNome, "CITT" + bytes({192}));  // "CITTÀ"
    EXPECT_TRUE(grid::isFrameAt(row, 0));
    EXPECT_TRUE(grid::isFrameAt(row, 14));
    EXPECT_TRUE(grid::isFrameAt(row, 131));
    EXPECT_FALSE(grid::isFrameAt(row, 19)) << "the letter after CITT";
    EXPECT_FALSE(grid::isFrameAt(row, 1)) << "a blank";
    for (const std::string& rule : {grid::topRule(), grid::middleRule(), grid::bottomRule()}) {
        for (std::size_t i = 0; i < rule.size(); ++i) {
            EXPECT_TRUE(grid::isFrameAt(rule, i)) << i;
        }
    }
    // A line without the frame layout has no frame positions, even where its bytes equal frame
    // bytes.
    const std::string title = " Hotel : CITT" + bytes({192, 179, 196});
    for (std::size_t i = 0; i < title.size(); ++i) {
        EXPECT_FALSE(grid::isFrameAt(title, i)) << "a line that is not framed keeps its letters";
    }
    // A three-byte rule is still recognised, while an index past the end of a line gives false.
    EXPECT_TRUE(grid::isFrameAt(bytes({192, 196, 217}), 1)) << "a short rule";
    EXPECT_FALSE(grid::isFrameAt(row, 500));
}

// Traced: " Hotel : " is 9, the name is filled to 45 (10 letters plus 35 blanks) and " Tableau : "
// is 11. The description follows trimmed of its blanks, then " del " and the date. Blanks bring
// the text to 117, and the 16 characters of date and time end the line at 133.
TEST(BoardTitle, HotelTableauAndDateThenNowAtColumn118) {
    const std::string line =
        titleLine({true, "HOTEL SOLE", true, " PRIMO PIANO ", "08/12/2026"}, kNow);
    const std::string text =
        " Hotel : HOTEL SOLE" + std::string(35, ' ') + " Tableau : PRIMO PIANO del 08/12/2026";
    EXPECT_EQ(line, text + std::string(117 - text.size(), ' ') + "04/03/2026 07:05");
    EXPECT_EQ(line.size(), 133u);
}

// A name of 45 and one of 49 give the same first 70 characters, so the tail is dropped rather than
// pushing the tableau part along.
TEST(BoardTitle, HotelNameIsCutOrFilledToFortyFive) {
    const std::string exact(45, 'N');
    EXPECT_EQ(titleLine({true, exact, true, "T", "01/01/2026"}, kNow).substr(0, 70),
              " Hotel : " + exact + " Tableau : T del");
    EXPECT_EQ(titleLine({true, exact + "TAIL", true, "T", "01/01/2026"}, kNow).substr(0, 70),
              " Hotel : " + exact + " Tableau : T del");
}

// Without a hotel the tableau part is left out too, and 108 blanks fill to 117. Without a tableau,
// " Tableau : " stays, but the description, " del " and the date do not.
TEST(BoardTitle, MissingHotelOrTableau) {
    EXPECT_EQ(titleLine({false, "", true, "T", "01/01/2026"}, kNow),
              " Hotel : " + std::string(108, ' ') + "04/03/2026 07:05");
    EXPECT_EQ(titleLine({true, "H", false, "", "01/01/2026"}, kNow),
              " Hotel : H" + std::string(44, ' ') + " Tableau : " + std::string(52, ' ') +
                  "04/03/2026 07:05");
}

TEST(BoardTitle, TextOfMoreThan117CharactersIsRefused) {
    // 9 + 45 + 11 + description + 5 + 10 characters before the date and time.
    const std::string fits(37, 'D');
    EXPECT_EQ(titleLine({true, "H", true, fits, "01/01/2026"}, kNow).size(), 133u);
    try {
        // One more character makes 118, and the refusal quotes the text from the description on,
        // which the check below looks for.
        titleLine({true, "H", true, fits + "X", "01/01/2026"}, kNow);
        FAIL() << "a title of 118 characters was accepted";
    } catch (const Error& error) {
        EXPECT_NE(std::string(error.what()).find(fits + "X del 01/01/2026"), std::string::npos)
            << error.what();
    }
}

// Counts in the first two columns are right-aligned in three characters. The third column's
// counts, such as 1234 and 0, are written as they are with no filling, and the general total
// stands alone after 54 blanks.
TEST(BoardTotals, CountsRightAlignedInThreeArrangementsPlain) {
    Totals totals;
    totals.arrivi = 7;
    totals.camArrivate = 42;
    totals.pn = 1234;
    totals.partenze = 999;
    totals.fb = 3;
    totals.generale = 1237;
    const auto lines = totalsLines(totals);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0],
              "Totale Arrivi   :   7    Tot.Cam. Arrivate   :  42    Totale PN       : 1234");
    EXPECT_EQ(lines[1],
              "Totale Partenze : 999    Tot.Cam. Partenza   :   0    Totale B&B      : 0");
    EXPECT_EQ(lines[2],
              "Totale Fermate  :   0    Tot.Cam. Fermata    :   0    Totale HB       : 0");
    EXPECT_EQ(lines[3],
              "Totale Presenze :   0    Tot.Cam. Presenti   :   0    Totale FB       : 3");
    EXPECT_EQ(lines[4], std::string(54, ' ') + "Totale Generale : 1237");
}

// The message of the planora::Error that `run` throws; empty (and a failure) when it throws none.
template <typename Run>
std::string errorOf(Run run) {
    try {
        run();
    } catch (const Error& error) {
        return error.what();
    }
    // Reached only when run returned without throwing.
    ADD_FAILURE() << "no planora::Error was thrown";
    return {};
}

// A count of four or more digits keeps all of them and pushes the following labels right: 1527 and
// 1000 each shift the rest of the line by one, and 10234 shifts it by two.
TEST(BoardTotals, ACountOfAThousandOrMoreIsWrittenWholeAndMovesTheRestOfItsLine) {
    Totals totals;
    totals.arrivi = 1527;
    totals.camArrivate = 1000;
    totals.pn = 3054;
    totals.presenze = 10234;
    totals.camPresenti = 999;
    totals.generale = 70000;
    const auto lines = totalsLines(totals);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0],
              "Totale Arrivi   : 1527    Tot.Cam. Arrivate   : 1000    Totale PN       : 3054");
    EXPECT_EQ(lines[1],
              "Totale Partenze :   0    Tot.Cam. Partenza   :   0    Totale B&B      : 0");
    EXPECT_EQ(lines[3],
              "Totale Presenze : 10234    Tot.Cam. Presenti   : 999    Totale FB       : 0");
    EXPECT_EQ(lines[4], std::string(54, ' ') + "Totale Generale : 70000");
    // countText fills counts below 1000 to three characters and leaves larger ones whole.
    EXPECT_EQ(countText(0), "  0");
    EXPECT_EQ(countText(999), "999");
    EXPECT_EQ(countText(1000), "1000");
}

// Unlike the totals, a room's person count may not grow past three digits. personsText throws, and
// the message names the room and the count.
TEST(BoardTotals, PersonsOfARoomStillHaveOnlyThreeCharacters) {
    EXPECT_EQ(personsText(999, "101"), "999");
    EXPECT_EQ(errorOf([] { personsText(1000, "101"); }),
              "Camera 101: il numero di persone (1000) non entra nelle 3 cifre del tableau");
}

// Amounts are scaled by 10000, so {5000} is 0.5 and {12345000} is 1234.5. Thousands are grouped by
// dots at any size, and exactly two decimals follow a comma.
TEST(BoardAmount, ItalianMarksWhateverTheSize) {
    EXPECT_EQ(formatAmount({0}), "0,00");
    EXPECT_EQ(formatAmount({5000}), "0,50");
    EXPECT_EQ(formatAmount({12345000}), "1.234,50");
    EXPECT_EQ(formatAmount({9999990000}), "999.999,00");
    EXPECT_EQ(formatAmount({12345678900000}), "1.234.567.890,00");
    EXPECT_EQ(formatAmount({-15000}), "-1,50");
}

TEST(BoardAmount, RoundsHalfAwayFromZero) {
    EXPECT_EQ(formatAmount({50}), "0,01");
    EXPECT_EQ(formatAmount({49}), "0,00");
    EXPECT_EQ(formatAmount({12349}), "1,23");
    EXPECT_EQ(formatAmount({99950}), "10,00");
    EXPECT_EQ(formatAmount({-50}), "-0,01");
    EXPECT_EQ(formatAmount({-49}), "0,00");
}

// The room and the two names that the error messages below quote.
const msg::FieldPlace kPlace{"101", "Arrangiamento", "ImportoTotale"};

// A currency value is kept as it is, while a real or an integer is multiplied by 10000: 12.5 gives
// 125000 and 3 gives 30000. An empty Value gives zero, and -5e14 still fits because -5e18 lies
// inside int64.
TEST(BoardAmount, CurrencyOfOtherNumbers) {
    EXPECT_EQ(currencyOf(db::Value::currency({123}), kPlace).scaled, 123);
    EXPECT_EQ(currencyOf(db::Value::real(12.5), kPlace).scaled, 125000);
    EXPECT_EQ(currencyOf(db::Value::integer(3), kPlace).scaled, 30000);
    EXPECT_EQ(currencyOf(db::Value(), kPlace).scaled, 0);
    EXPECT_EQ(currencyOf(db::Value::real(-5e14), kPlace).scaled, -5'000'000'000'000'000'000);
}

// 9.3e14 is refused because times 10000 it is 9.3e18, past the largest int64 of about 9.22e18. NaN
// and the infinities have no scaled value at all, and the message prints the value, 1e300 as
// "1e+300".
TEST(BoardAmount, NoNumberOrBeyondTheRangeStopsTheRunNamingRoomFieldAndValue) {
    for (const double bad : {std::nan(""), 1e300, -1e300, HUGE_VAL, 9.3e14}) {
        const std::string message = errorOf([&] { currencyOf(db::Value::real(bad), kPlace); });
        EXPECT_EQ(message.rfind("Camera 101: il campo ImportoTotale di Arrangiamento vale ", 0), 0u)
            << message;
        EXPECT_NE(message.find("non è un importo valido"), std::string::npos) << message;
    }
    EXPECT_NE(errorOf([] { currencyOf(db::Value::real(1e300), kPlace); }).find("1e+300"),
              std::string::npos);
}

// Sums are exact integers. Half plus half is 1e19, past int64, so addAmounts throws instead of
// wrapping; INT64_MIN minus one fails the same way, while adding zero to INT64_MAX passes.
TEST(BoardAmount, SumsAreCheckedAgainstOverflow) {
    EXPECT_EQ(addAmounts({5}, {-7}, kPlace).scaled, -2);
    const db::Currency half{5'000'000'000'000'000'000};  // 5e14 euros
    EXPECT_EQ(errorOf([&] { addAmounts(half, half, kPlace); }),
              "Camera 101: la somma degli importi ImportoTotale di Arrangiamento supera il massimo "
              "che un importo può contenere");
    EXPECT_THROW(addAmounts({INT64_MIN}, {-1}, kPlace), Error);
    EXPECT_EQ(addAmounts({INT64_MAX}, {0}, kPlace).scaled, INT64_MAX);
}

}  // namespace
}  // namespace planora::board
