// Random guests and random valid marks through the CSV export, from a fixed seed; every file
// is read back by a real CSV reader, which must find each row, each field and each name whole.
// PLANORA_FUZZ_ITERATIONS sets how many boards are tried.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <random>

#include "board/board_file.h"
#include "board/encoding.h"
#include "csv_read_back.h"
#include "print/csv_export.h"
#include "print_fixture.h"

namespace planora::print {
namespace {

using testing::PrintFolderTest;

constexpr unsigned kSeed = 20261208;
constexpr long kDefaultIterations = 1000;
constexpr long kBatch = 50;  // files read back by one run of the reader

long iterations() {
    const char* const set = std::getenv("PLANORA_FUZZ_ITERATIONS");
    const long value = set ? std::strtol(set, nullptr, 10) : 0;
    return value > 0 ? value : kDefaultIterations;
}

// Pieces of names: letters, quotes, separators, bars and pluses, and the Windows-1252 letters
// whose bytes are frame bytes (À is a corner, ³ a bar, Ä a horizontal rule).
const std::vector<std::string> kNamePieces = {
    "A", "b", "R", "o", "z", " ", " ", "\"", "\"\"", "'", "|", "+", ";", "\t", "#",  ":",  "!", "à",
    "À", "Ù", "Ú", "³", "´", "¿", "Á", "Â",  "Ã",    "Ä", "Å", "é", "€", "ü",  "; ", "aa", "x"};
const std::vector<std::string> kSeparators = {",",  ";",  "\t", "|",   "+", " ", "€",  "; ",
                                              "||", "::", "aa", "|+|", "À", "x", "#;#"};
const std::vector<std::string> kDecimalMarks = {".", ",", "", "·", "|", ";", "aa"};
const std::vector<std::string> kCurrencies = {"€", "$", "", "\"", "|", "£x", ";"};

class Random {
  public:
    std::size_t below(std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(engine_);
    }
    const std::string& pick(const std::vector<std::string>& from) {
        return from[below(from.size())];
    }

    // A name of at most `most` board bytes, UTF-8.
    std::string name(std::size_t most) {
        std::string name;
        const std::size_t pieces = 1 + below(12);
        for (std::size_t i = 0; i < pieces; ++i) {
            const std::string& piece = pick(kNamePieces);
            if (board::utf8ToCp1252(name + piece).size() > most) {
                break;
            }
            name += piece;
        }
        return name;
    }

    std::string separator() {
        if (below(4) != 0) {
            return pick(kSeparators);
        }
        std::string separator;
        const std::size_t characters = 1 + below(16);
        for (std::size_t i = 0; i < characters; ++i) {
            separator += pick({";", "|", "+", " ", "a", "€", "à", "#", "1", ".", "-"});
        }
        return separator;
    }

    CsvMarks marks() {
        CsvMarks marks{separator(), pick(kDecimalMarks), pick(kCurrencies)};
        while (marks.decimalMark == marks.separator) {
            marks.decimalMark = pick(kDecimalMarks);
        }
        return marks;
    }

  private:
    std::mt19937 engine_{kSeed};
};

// A board line and what the reader must find in it.
struct Line {
    std::string bytes;
    std::size_t fields = 1;
    std::string name;     // the text of field 3 of a row, UTF-8
    std::string company;  // of field 4
};

std::string padded(const std::string& utf8, std::size_t width) {
    return utf8 + std::string(width - board::utf8ToCp1252(utf8).size(), ' ');
}

Line guestRow(Random& random) {
    Line line{board::grid::blankRow(), 12, padded(random.name(25), 25),
              padded(random.name(25), 25)};
    board::grid::putLeft(line.bytes, board::grid::kNome, board::utf8ToCp1252(line.name));
    board::grid::putLeft(line.bytes, board::grid::kDitta, board::utf8ToCp1252(line.company));
    board::grid::putRight(line.bytes, board::grid::kNote,
                          random.pick({"1.234,50 ", "-12,00", "3,5", ""}));
    return line;
}

std::vector<Line> randomBoard(Random& random) {
    const std::string title = " Hotel : " + random.name(60);
    std::vector<Line> lines = {{board::utf8ToCp1252(title), 1, title, ""},
                               {board::grid::topRule(), 12, "", ""}};
    const std::size_t rows = 2 + random.below(10);
    for (std::size_t r = 0; r < rows; ++r) {
        lines.push_back(guestRow(random));
        if (random.below(3) == 0) {
            lines.push_back({board::grid::middleRule(), 12, "", ""});
        }
    }
    lines.push_back({board::grid::bottomRule(), 12, "", ""});
    lines.push_back({"Totale Generale :   12", 1, "Totale Generale :   12", ""});
    return lines;
}

// Whether the rows read back are the lines of the board; adds the differences to the failures.
bool readsBack(const std::vector<Line>& lines, const testing::CsvRows& rows,
               const CsvMarks& marks) {
    const ::testing::ScopedTrace trace(__FILE__, __LINE__, "separator \"" + marks.separator + "\"");
    EXPECT_EQ(rows.size(), lines.size());
    if (rows.size() != lines.size()) {
        return false;
    }
    bool same = true;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        EXPECT_EQ(rows[r].size(), lines[r].fields) << "row " << r;
        if (rows[r].size() != lines[r].fields) {
            same = false;
        } else if (lines[r].fields == 12 && !lines[r].company.empty()) {
            same = rows[r][3] == lines[r].name && rows[r][4] == lines[r].company && same;
            EXPECT_EQ(rows[r][3], lines[r].name) << "row " << r;
            EXPECT_EQ(rows[r][4], lines[r].company) << "row " << r;
        } else if (lines[r].fields == 1) {
            same = rows[r][0] == lines[r].name && same;
            EXPECT_EQ(rows[r][0], lines[r].name) << "row " << r;
        }
    }
    return same;
}

// One random board exported with random marks (or none), kept under its own name.
struct Export {
    std::vector<Line> lines;
    CsvMarks marks;
    testing::CsvFile csv;
};

class CsvFuzz : public PrintFolderTest {
  protected:
    Export exportRandomBoard(Random& random, long number) {
        Export done{randomBoard(random), {}, {}};
        std::vector<std::string> bytes;
        for (const Line& line : done.lines) {
            bytes.push_back(line.bytes);
        }
        writeBoard(bytes);
        if (random.below(10) == 0) {
            std::filesystem::remove(folder_ / "SeparatoreXLS.txt");
        } else {
            done.marks = random.marks();
            put("SeparatoreXLS.txt", done.marks.separator + "\r\n" + done.marks.decimalMark +
                                         "\r\n" + done.marks.currency + "\r\n");
        }
        done.csv = {folder_ / ("out" + std::to_string(number) + ".csv"), done.marks.separator};
        std::filesystem::rename(exportCsv(folder_, ""), done.csv.file);
        return done;
    }
};

TEST_F(CsvFuzz, RandomGuestsAndMarksReadBackWhole) {
    Random random;
    const long total = iterations();
    long parsed = 0;
    long failures = 0;
    while (parsed < total && failures <= 5) {
        std::vector<Export> batch;
        std::vector<testing::CsvFile> files;
        for (long i = 0; i < kBatch && parsed + i < total; ++i) {
            batch.push_back(exportRandomBoard(random, i));
            files.push_back(batch.back().csv);
        }
        const auto read = testing::readCsvBack(files);
        ASSERT_TRUE(read && read->size() == batch.size()) << "the reader gave no rows for a file";
        for (std::size_t i = 0; i < batch.size(); ++i) {
            failures += readsBack(batch[i].lines, (*read)[i], batch[i].marks) ? 0 : 1;
        }
        parsed += static_cast<long>(batch.size());
    }
    std::cout << "CSV outputs parsed back: " << parsed << ", failures: " << failures << '\n';
    RecordProperty("parsedBack", static_cast<int>(parsed));
    RecordProperty("failures", static_cast<int>(failures));
    EXPECT_EQ(failures, 0);
}

}  // namespace
}  // namespace planora::print
