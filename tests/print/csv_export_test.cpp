// The CSV export: the board's rules become separators, amounts take the configured marks,
// the file is UTF-8 with a byte-order mark and CR LF line ends.
#include <gtest/gtest.h>

#include "board/board_file.h"
#include "board/encoding.h"
#include "csv_read_back.h"
#include "db/error.h"
#include "print/csv_export.h"
#include "print_fixture.h"

namespace planora::print {
namespace {

using testing::PrintFolderTest;

// The UTF-8 byte-order mark that starts every exported file, even one with no lines.
const std::string kBom = "\xEF\xBB\xBF";

// With the default CsvMarks the separator is ",", the decimal mark "." and the currency "€", as
// the expected texts below show.
std::string csv(std::string_view line, const CsvMarks& marks = {}) {
    return csvLine(line, marks);
}

// A framed board row with a text in the company field (UTF-8 in, board bytes out).
std::string rowWithCompany(std::string_view company) {
    // blankRow is the framed empty row; the company goes left-aligned into its field as board
    // bytes.
    std::string row = board::grid::blankRow();
    board::grid::putLeft(row, board::grid::kDitta, board::utf8ToCp1252(company));
    return row;
}

// A framed board row with an amount at the end of the notes field.
std::string rowWithAmount(std::string_view amount) {
    std::string row = board::grid::blankRow();
    // putRight aligns the amount to the end of the notes field, leaving blanks in front of it.
    board::grid::putRight(row, board::grid::kNote, amount);
    return row;
}

TEST(CsvLine, TheWorkedExample) {
    // The thousands dot goes, the decimal comma becomes ".", and the blank just before the amount
    // takes "€".
    EXPECT_TRUE(
        csv(rowWithAmount("  1.234,50 ")).ends_with(",  " + std::string(17, ' ') + " €1234.50 ,"));
    // The leading blank takes "€" and the minus stays with its digits.
    EXPECT_EQ(csv(" -12,00"), "€-12.00");
    EXPECT_EQ(csv("07/12/2026"), "07/12/2026");
    // A comma that is not a decimal comma becomes a blank, so text never adds a separator.
    EXPECT_EQ(csv("ROSSI, MARIO"), "ROSSI  MARIO");
}

TEST(CsvLine, ATotalsLineWiderThanTheGridIsTakenWhole) {
    board::Totals totals;
    // Large totals widen the totals line; the text appended after it pushes the line past the grid
    // width.
    totals.arrivi = 1'234'567'890;
    totals.camArrivate = 2'000'000'000;
    totals.pn = 2'147'483'647;
    std::string line = board::totalsLines(totals).front();
    line += std::string(board::grid::kWidth - line.size(), ' ') + "| 1.234,50 fine";
    ASSERT_GT(line.size(), board::grid::kWidth);
    // The first 132 characters come out unchanged, and the part past the grid is converted too
    // rather than cut: the bar stays and the amount gets its mark.
    EXPECT_EQ(csv(line), line.substr(0, board::grid::kWidth) + "|€1234.50 fine");
}

TEST(CsvLine, CommasDotsAndMinusSignsNeedTheirDigits) {
    EXPECT_EQ(csv("3,5"), "3 5");            // one digit after: not a decimal comma
    EXPECT_EQ(csv("1.2"), "1.2");            // a dot needs two digits after it to go
    EXPECT_EQ(csv("1.234.567"), "1234567");  // thousands dots go
    EXPECT_EQ(csv(",12"), " 12");            // nothing before the first column
    EXPECT_EQ(csv("12."), "12.");
    // A minus with a blank after it becomes a blank; "-5" keeps its sign.
    EXPECT_EQ(csv("a - b -5"), "a   b -5");
    EXPECT_EQ(csv("x+y"), "x+y");  // a "+" outside the frame is a plus
}

TEST(CsvLine, MarksAreTakenWholeOrByTheirFirstCharacter) {
    // The separator "; " is used whole, while only the "$" of "$USD" becomes the currency mark.
    const CsvMarks marks{"; ", ",", "$USD"};
    std::string row = rowWithAmount("  1.234,50");
    board::grid::putLeft(row, board::grid::kStato, "a");
    EXPECT_TRUE(
        csv(row, marks)
            .ends_with("; a" + std::string(9, ' ') + "; " + std::string(21, ' ') + "$1234,50; "));
    // With an empty currency nothing goes before the amount and its blank stays.
    const CsvMarks noCurrency{",", ".", ""};
    EXPECT_TRUE(csv(rowWithAmount("  1.234,50 "), noCurrency)
                    .ends_with("," + std::string(21, ' ') + "1234.50 ,"));
}

TEST(CsvLine, TheCurrencyMarkStaysInsideTheAmountsField) {
    // No blank in the amount's own field: no mark, and the blank of the field before stays.
    std::string row = board::grid::blankRow();
    board::grid::putLeft(row, board::grid::kTipo, "A B");
    // The amount starts in the first column of its field, so there is no blank there for "€"; the
    // blanks of "A B" in the field before are not taken.
    board::grid::putLeft(row, board::grid::kNome, "1.234,50");
    EXPECT_NE(csv(row).find(",A B   ,1234.50" + std::string(17, ' ') + ","), std::string::npos);
    // "1,50" starts the line, so no mark is placed and only the decimal comma changes.
    EXPECT_EQ(csv("1,50"), "1.50");
}

TEST(CsvLine, RulesOfTheFrameBecomeSeparatorsAndBlanks) {
    const std::string top = csv(board::grid::topRule());
    ASSERT_EQ(top.size(), board::grid::kWidth);  // one character per frame byte
    EXPECT_EQ(top.front(), ',');
    EXPECT_EQ(top.back(), ',');
    // Eleven frame columns give eleven separators, and the other 121 positions become blanks.
    EXPECT_EQ(std::count(top.begin(), top.end(), ','), 11);
    EXPECT_EQ(std::count(top.begin(), top.end(), ' '), 121);

    const std::string middle = csv(board::grid::middleRule());
    EXPECT_EQ(middle.back(), ',');  // the right tee ends the line: a separator
    EXPECT_EQ(std::count(middle.begin(), middle.end(), ','), 11);

    // A right tee inside a line of rules is a blank.
    EXPECT_EQ(csv("\xC3\xB4\xC4\xB4"), ",  ,");
}

TEST(CsvLine, AFrameByteIsALetterWhereTheBoardDrawsNoRule) {
    // These accented capitals are board bytes that also occur as frame bytes, but in a text field
    // they are letters and come out in UTF-8.
    const std::string row = csv(rowWithCompany("SOCIETÀ CITTÀ ÙÚ"));
    EXPECT_NE(row.find("SOCIETÀ CITTÀ ÙÚ"), std::string::npos) << row;
    // The text adds no separator: the row keeps its eleven.
    EXPECT_EQ(std::count(row.begin(), row.end(), ','), 11);
    // The title line and the totals are no board rows: their letters stay.
    EXPECT_EQ(csv(board::utf8ToCp1252(" Hotel : CITTÀ DI CASTELLO")), " Hotel : CITTÀ DI CASTELLO");
    EXPECT_EQ(csv(board::utf8ToCp1252("Perché €5")), "Perché €5");
}

TEST_F(PrintFolderTest, MarksComeFromTheSettingsFile) {
    // With no settings file the defaults apply.
    EXPECT_EQ(readCsvMarks(folder_).separator, ",");
    EXPECT_EQ(readCsvMarks(folder_).decimalMark, ".");
    EXPECT_EQ(readCsvMarks(folder_).currency, "€");

    // The settings file is found whatever the case of its name; its lines give separator, decimal
    // mark and currency in that order.
    put("separatorexls.TXT", ";\r\n,\r\n$\r\n");
    CsvMarks marks = readCsvMarks(folder_);
    EXPECT_EQ(marks.separator, ";");
    EXPECT_EQ(marks.decimalMark, ",");
    EXPECT_EQ(marks.currency, "$");
}

TEST_F(PrintFolderTest, MissingSettingsLinesKeepTheirDefaults) {
    // Only the first line is present, so decimal mark and currency keep their defaults.
    put("SeparatoreXLS.txt", "\t\r\n");
    CsvMarks marks = readCsvMarks(folder_);
    EXPECT_EQ(marks.separator, "\t");
    EXPECT_EQ(marks.decimalMark, ".");
    EXPECT_EQ(marks.currency, "€");

    put("SeparatoreXLS.txt", ";\r\n,\r\n\r\n");  // a third line that is empty: no mark
    EXPECT_EQ(readCsvMarks(folder_).currency, "");
}

TEST_F(PrintFolderTest, TheSettingsFileIsUtf8OrWindows1252) {
    put("SeparatoreXLS.txt", ";\r\n,\r\n\x80\r\n");  // the euro sign of Windows-1252
    // The Windows-1252 byte is decoded and gives the same "€" as the UTF-8 file below.
    EXPECT_EQ(readCsvMarks(folder_).currency, "€");
    put("SeparatoreXLS.txt", "\xEF\xBB\xBF;\n,\n€\n");  // UTF-8 with a mark, LF line ends
    EXPECT_EQ(readCsvMarks(folder_).separator, ";");
    EXPECT_EQ(readCsvMarks(folder_).currency, "€");
}

TEST_F(PrintFolderTest, TheWholeFileOfABoard) {
    std::string row = rowWithCompany("CITTÀ SRL");
    board::grid::putRight(row, board::grid::kNote, "1.234,50 ");
    // A title, a framed row between two rules and a totals line, written for code "7".
    writeBoard({board::utf8ToCp1252(" Hotel : Prova"), board::grid::topRule(), row,
                board::grid::bottomRule(), "Totale Generale :   12"},
               "7");
    put("SeparatoreXLS.txt", ";\r\n,\r\n€\r\n");

    const auto file = exportCsv(folder_, "7");
    // With no csv file yet, the name is "fd" plus the code in lower case.
    EXPECT_EQ(file, folder_ / "fd7.csv");

    // The fields before the company are 6, 6 and 25 characters wide, the gaps between frame
    // columns 0, 7, 14 and 40.
    const std::string separators =
        ";" + std::string(6, ' ') + ";" + std::string(6, ' ') + ";" + std::string(25, ' ') + ";";
    const std::string expectedRow =
        separators + "CITTÀ SRL" + std::string(16, ' ') + ";" + std::string(6, ' ') +
        ";   ;     ;     ;" + std::string(10, ' ') + ";" + std::string(20, ' ') + "€1234,50 ;";
    std::string expectedTop = csv(board::grid::topRule(), {";", ",", "€"});
    std::string expectedBottom = csv(board::grid::bottomRule(), {";", ",", "€"});
    EXPECT_EQ(get("fd7.csv"), kBom + " Hotel : Prova\r\n" + expectedTop + "\r\n" + expectedRow +
                                  "\r\n" + expectedBottom + "\r\nTotale Generale :   12\r\n");
    // Reading back with ";": eleven separators give twelve fields, the first empty, so the company
    // is field 4.
    const testing::CsvRows rows = testing::readCsvBack(file, ";");
    ASSERT_EQ(rows.size(), 5u);
    ASSERT_EQ(rows[2].size(), 12u);
    EXPECT_EQ(rows[2][4], "CITTÀ SRL" + std::string(16, ' '));
    // The totals line has no frame and reads back as one field.
    EXPECT_EQ(rows[4], std::vector<std::string>{"Totale Generale :   12"});
}

TEST_F(PrintFolderTest, AnEmptyBoardGivesAFileWithNoLines) {
    writeBoard({});
    // An empty board still writes a file, holding only the mark.
    exportCsv(folder_, "");
    EXPECT_EQ(get("fd.csv"), kBom);
    EXPECT_TRUE(testing::readCsvBack(folder_ / "fd.csv", ",").empty());
}

TEST_F(PrintFolderTest, TheBoardFileIsFoundWithoutRegardToCaseAndTheCsvReplaced) {
    put("fdAB", "x,12\r\n");
    put("FDab.CSV", "old");
    // "fdAB" is the board for code "AB", and the existing "FDab.CSV" keeps its name and is
    // overwritten.
    const auto file = exportCsv(folder_, "AB");
    EXPECT_EQ(file.filename(), "FDab.CSV");
    // The comma in "x,12" becomes a blank, as in ",12" above.
    EXPECT_EQ(get("FDab.CSV"), kBom + "x 12\r\n");
    EXPECT_EQ(testing::readCsvBack(file, ","), (testing::CsvRows{{"x 12"}}));
}

TEST_F(PrintFolderTest, AMissingBoardIsReportedAndNothingWritten) {
    try {
        exportCsv(folder_, "9");
        FAIL() << "no error for a missing board file";
    } catch (const Error& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Il file del tableau '" + (folder_ / "FD9").string() +
                      "' non esiste: crearlo prima con \"Stampa\" nella finestra principale");
    }
    // The missing board is found before anything is written.
    EXPECT_FALSE(std::filesystem::exists(folder_ / "fd9.csv"));
}

// A framed row with a guest's name (UTF-8 in, board bytes out).
std::string rowWithName(std::string_view name) {
    std::string row = board::grid::blankRow();
    board::grid::putLeft(row, board::grid::kNome, board::utf8ToCp1252(name));
    return row;
}

// The frame of a board as the preview saves it: "|" for bars, "+" for crossings, "-" between.
std::string plainText(const std::string& line) {
    // Only positions isFrameAt reports as frame change; text bytes stay as they are, one character
    // per byte, so the line keeps its columns.
    std::string saved = line;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (board::grid::isFrameAt(line, i)) {
            const auto byte = static_cast<unsigned char>(line[i]);
            saved[i] = byte == 196 ? '-' : (byte == 179 ? '|' : '+');
        }
    }
    return saved;
}

TEST(CsvLine, BarsAndPlusesAreRulesOnlyWhereTheFrameIs) {
    // A bar and a plus typed in a name are text: the row keeps its eleven separators.
    const std::string named = csv(rowWithName("A|B+C"));
    EXPECT_NE(named.find(",A|B+C" + std::string(20, ' ') + ","), std::string::npos) << named;
    EXPECT_EQ(std::count(named.begin(), named.end(), ','), 11);

    // The same row with ASCII characters at its frame columns gives the same CSV, so a board saved
    // by the preview exports like the original.
    const std::string saved = csv(plainText(rowWithName("A|B+C")));
    EXPECT_EQ(saved, named) << "a framed line saved with \"|\" at its frame columns";
    // A plain-text rule is still a rule: 132 characters and eleven separators.
    const std::string rule = csv(plainText(board::grid::middleRule()));
    EXPECT_EQ(rule.size(), board::grid::kWidth);
    EXPECT_EQ(std::count(rule.begin(), rule.end(), ','), 11) << rule;

    // 132 characters with a bar in the first column only: no framed line.
    const std::string notFramed = "|" + std::string(board::grid::kWidth - 1, 'x');
    // A bar in the first column alone does not make a framed line, so nothing is converted.
    EXPECT_EQ(csv(notFramed), notFramed);
    EXPECT_EQ(csv("x|y"), "x|y");
}

TEST(CsvLine, FieldsWithTheSeparatorOrAQuoteGoBetweenQuotes) {
    // A field with a quote goes between quotes, with the quote doubled.
    EXPECT_EQ(csv("\"Bob Rossi"), "\"\"\"Bob Rossi\"");
    // A ";" forces quotes only when ";" is the separator in use.
    EXPECT_EQ(csv("a;b", {";", ".", ""}), "\"a;b\"");
    EXPECT_EQ(csv("a;b"), "a;b");
    // The whole field, trailing blanks included, is quoted; its bar and plus stay text.
    const std::string row = csv(rowWithName("O\"Brien|Joe+Ann;X"), {";", ",", "€"});
    EXPECT_NE(row.find(";\"O\"\"Brien|Joe+Ann;X" + std::string(8, ' ') + "\";"), std::string::npos)
        << row;
    // The end of a field and a separator of two characters must not read as a separator.
    std::string tail = board::grid::blankRow();
    board::grid::putRight(tail, board::grid::kNote, "xa");
    // The note field ends in "xa"; unquoted, its last "a" and the separator "aa" would read as a
    // separator one character early, so the field is quoted.
    EXPECT_TRUE(csv(tail, {"aa", ".", ""}).ends_with("aa\"" + std::string(28, ' ') + "xa\"aa"));
}

TEST_F(PrintFolderTest, GuestsWithQuotesAndBarsReadBackRowForRow) {
    const std::vector<std::string> names = {"\"Bob Rossi", "O\"Brien|Joe+Ann;X", "CITTÀ \"Ù\"",
                                            "Anna;Maria"};
    std::vector<std::string> lines = {board::utf8ToCp1252(" Hotel : \"Prova\""),
                                      board::grid::topRule()};
    // Title and top rule plus 45 guest rows make 47 lines, then the bottom rule and the totals.
    for (std::size_t i = 0; lines.size() < 47; ++i) {
        lines.push_back(rowWithName(names[i % names.size()]));
    }
    lines.push_back(board::grid::bottomRule());
    lines.push_back("Totale Generale :   12");
    writeBoard(lines);
    // The same board is exported with each separator, the names' own "|" and ";" included.
    for (const std::string separator : {",", ";", "|", "; "}) {
        put("SeparatoreXLS.txt", separator + "\r\n.\r\n€\r\n");
        const testing::CsvRows rows = testing::readCsvBack(exportCsv(folder_, ""), separator);
        ASSERT_EQ(rows.size(), 49u) << separator;
        EXPECT_EQ(rows.front(), std::vector<std::string>{" Hotel : \"Prova\""});
        // Every framed line, both rules included, reads back as twelve fields.
        for (std::size_t r = 1; r < 48; ++r) {
            ASSERT_EQ(rows[r].size(), 12u) << separator << " row " << r;
        }
        for (std::size_t r = 2; r < 47; ++r) {
            const std::string& name = names[(r - 2) % names.size()];
            // The name field is 25 board bytes, so the padding counts Windows-1252 bytes: "À"
            // takes one there but two in the UTF-8 name.
            EXPECT_EQ(rows[r][3], name + std::string(25 - board::utf8ToCp1252(name).size(), ' '));
        }
    }
}

TEST_F(PrintFolderTest, SeparatorsThatCannotReadBackStopTheExport) {
    writeBoard({"a,12"});
    // Writes the settings and returns the error text, or "no error" when the export succeeds.
    const auto refusal = [&](const std::string& separator, const std::string& decimalMark) {
        put("SeparatoreXLS.txt", separator + "\r\n" + decimalMark + "\r\n€\r\n");
        try {
            exportCsv(folder_, "");
        } catch (const Error& error) {
            return std::string(error.what());
        }
        return std::string("no error");
    };
    const auto message = [&](const std::string& shown, const std::string& reason) {
        return "Il separatore \"" + shown + "\" del file '" +
               (folder_ / "SeparatoreXLS.txt").string() +
               "' non si può usare per l'esportazione CSV: " + reason;
    };
    EXPECT_EQ(refusal("", "."), message("", "è vuoto"));
    EXPECT_EQ(refusal("\"", "."), message("\"", "contiene le virgolette (\")"));
    // The CR in the separator is shown as "\r" in the message.
    EXPECT_EQ(refusal(";\r;", "."), message(";\\r;", "contiene un a capo"));
    EXPECT_EQ(refusal(",", ","),
              message(",", "è uguale al separatore decimale della seconda riga"));
    // Up to 16 characters are allowed; the message gives the count found.
    EXPECT_EQ(refusal(std::string(17, ';'), "."),
              message(std::string(17, ';'), "ha 17 caratteri, più dei 16 ammessi"));
    std::string huge;
    for (int i = 0; i < 500000; ++i) {
        huge += "à";  // a megabyte
    }
    // A long separator is shown cut to its first 40 bytes, twenty "à", plus "…", while the count
    // is in characters: 500000, not the million bytes.
    EXPECT_EQ(refusal(huge, "."),
              message(huge.substr(0, 40) + "…", "ha 500000 caratteri, più dei 16 ammessi"));
    // None of the refused separators leaves a csv file.
    EXPECT_FALSE(std::filesystem::exists(folder_ / "fd.csv"));

    // Sixteen characters pass though they take more than sixteen bytes in UTF-8.
    const std::string sixteen = "àèìòù;:àèìòù;:àè";  // sixteen characters, more bytes
    EXPECT_EQ(refusal(sixteen, "."), "no error");
    // With that separator the line "a 12" reads back as one field.
    EXPECT_EQ(testing::readCsvBack(folder_ / "fd.csv", sixteen), (testing::CsvRows{{"a 12"}}));
}

}  // namespace
}  // namespace planora::print
