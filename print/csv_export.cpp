#include "print/csv_export.h"

#include <optional>

#include "board/board_file.h"
#include "board/encoding.h"
#include "db/error.h"
#include "files/no_case.h"
#include "files/safe_writer.h"
#include "files/station.h"
#include "messages/print_messages.h"
#include "print/board_lines.h"
#include "print/settings_text.h"

namespace planora::print {

namespace {

constexpr unsigned char kRightTee = 180;
constexpr unsigned char kHorizontalRule = 196;

bool isDigitAt(std::string_view line, std::ptrdiff_t index) {
    return index >= 0 && static_cast<std::size_t>(index) < line.size() &&
           line[static_cast<std::size_t>(index)] >= '0' &&
           line[static_cast<std::size_t>(index)] <= '9';
}

// The digit test of "," and ".": a digit before, and two after.
bool joinsDigits(std::string_view line, std::size_t i) {
    const auto at = static_cast<std::ptrdiff_t>(i);
    return isDigitAt(line, at - 1) && isDigitAt(line, at + 1) && isDigitAt(line, at + 2);
}

// The first character of a UTF-8 text.
std::string firstCharacter(std::string_view text) {
    const std::u32string points = board::decodeUtf8(text);
    return points.empty() ? std::string() : board::encodeUtf8(points.substr(0, 1));
}

// Whether a field must go between double quotes: it holds a double quote, a CR (a reader
// would end the row there) or the separator, or (for a separator of several characters) its
// end and the separator after it would read as a separator that starts inside the field.
bool needsQuotes(const std::string& field, const std::string& separator) {
    return field.find_first_of("\"\r") != std::string::npos ||
           (field + separator).find(separator) < field.size();
}

// A field as RFC 4180 writes it: between double quotes, each double quote doubled, when needed.
std::string writtenField(const std::string& field, const std::string& separator) {
    if (!needsQuotes(field, separator)) {
        return field;
    }
    std::string quoted = "\"";
    for (const char c : field) {
        quoted += c == '"' ? "\"\"" : std::string(1, c);
    }
    return quoted + '"';
}

constexpr std::string_view kMarksFile = "SeparatoreXLS.txt";
constexpr std::size_t kMostSeparatorCharacters = 16;

// Why a separator cannot make a file that reads back, or nothing.
std::optional<std::string> separatorFault(const CsvMarks& marks) {
    const std::string& separator = marks.separator;
    const std::size_t characters = board::decodeUtf8(separator).size();
    if (separator.empty()) {
        return msg::csvSeparatorEmpty();
    }
    if (separator.find('"') != std::string::npos) {
        return msg::csvSeparatorHoldsQuote();
    }
    if (separator.find_first_of("\r\n") != std::string::npos) {
        return msg::csvSeparatorHoldsLineEnd();
    }
    if (separator == marks.decimalMark) {
        return msg::csvSeparatorIsDecimalMark();
    }
    if (characters > kMostSeparatorCharacters) {
        return msg::csvSeparatorTooLong(characters, kMostSeparatorCharacters);
    }
    return std::nullopt;
}

void checkSeparator(const std::filesystem::path& file, const CsvMarks& marks) {
    if (const auto fault = separatorFault(marks)) {
        throw Error(msg::csvBadSeparator(file, marks.separator, *fault));
    }
}

class CsvLine {
  public:
    CsvLine(std::string_view line, const CsvMarks& marks)
        : line_(line), marks_(marks), currency_(firstCharacter(marks.currency)) {}

    std::string build() {
        for (std::size_t i = 0; i < line_.size(); ++i) {
            take(i);
        }
        out_ += writtenField(field_, marks_.separator);
        return std::move(out_);
    }

  private:
    void take(std::size_t i) {
        const char c = line_[i];
        if (board::grid::isRuleAt(line_, i)) {
            rule(static_cast<unsigned char>(c), i);
        } else if (c == ',') {
            comma(i);
        } else if (c == '.') {
            field_ += joinsDigits(line_, i) ? "" : ".";
        } else if (c == '-') {
            field_ += isDigitAt(line_, static_cast<std::ptrdiff_t>(i) + 1) ? '-' : ' ';
        } else {
            field_ += board::cp1252ToUtf8(line_.substr(i, 1));
        }
    }

    void rule(unsigned char byte, std::size_t i) {
        if (byte == kHorizontalRule || (byte == kRightTee && i + 1 < line_.size())) {
            field_ += ' ';
        } else {
            separator();
        }
    }

    void separator() {
        out_ += writtenField(field_, marks_.separator);
        out_ += marks_.separator;
        field_.clear();
    }

    // A decimal comma puts the currency mark on the last blank of its field.
    void comma(std::size_t i) {
        if (!joinsDigits(line_, i)) {
            field_ += ' ';
            return;
        }
        const std::size_t blank = field_.rfind(' ');
        if (blank != std::string::npos && !currency_.empty()) {
            field_.replace(blank, 1, currency_);
        }
        field_ += marks_.decimalMark;
    }

    std::string_view line_;
    const CsvMarks& marks_;
    std::string currency_;
    std::string out_;
    std::string field_;  // the field being built, as it reads before any quoting
};

}  // namespace

CsvMarks readCsvMarks(const std::filesystem::path& folder) {
    CsvMarks marks;
    const auto lines = readSettingsLines(folder, kMarksFile);
    if (!lines) {
        return marks;
    }
    std::string* const slots[] = {&marks.separator, &marks.decimalMark, &marks.currency};
    for (std::size_t i = 0; i < std::size(slots) && i < lines->size(); ++i) {
        *slots[i] = (*lines)[i];
    }
    checkSeparator(files::fileNoCase(folder, kMarksFile), marks);
    return marks;
}

std::string csvLine(std::string_view boardLine, const CsvMarks& marks) {
    return CsvLine(boardLine, marks).build();
}

std::string csvContent(std::string_view boardBytes, const CsvMarks& marks) {
    std::string content = "\xEF\xBB\xBF";
    for (const std::string& line : splitLines(boardBytes)) {
        content += csvLine(line, marks);
        content += "\r\n";
    }
    return content;
}

std::string csvFileName(std::string_view stationCode) {
    return "fd" + std::string(stationCode) + ".csv";
}

std::filesystem::path ConvertiXLS(const std::filesystem::path& boardFile,
                                  const std::filesystem::path& csvFile, const CsvMarks& marks) {
    files::writeFileSafely(csvFile, csvContent(files::readFile(boardFile), marks));
    return csvFile;
}

std::filesystem::path exportCsv(const std::filesystem::path& dataFolder,
                                std::string_view stationCode) {
    const std::filesystem::path board = files::existingBoardFile(dataFolder, stationCode);
    const std::filesystem::path csv = files::fileNoCase(dataFolder, csvFileName(stationCode));
    return ConvertiXLS(board, csv, readCsvMarks(dataFolder));
}

}  // namespace planora::print
