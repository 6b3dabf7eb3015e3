// Runs csv_read_back.py on the export's files and decodes what it prints.
#include "csv_read_back.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace planora::print::testing {

namespace {

// Passed to timeout(1), which stops python3 after this many seconds; the stopped run gives a
// non-zero status, so readCsvBack reports a failure instead of waiting for ever.
constexpr int kMostSeconds = 120;  // a reader that hangs is stopped

// Two lowercase hex digits per byte, high half first, so a separator of any bytes, such as "; "
// giving "3b20", reaches the script as one plain shell word.
std::string hexOf(const std::string& bytes) {
    static const char* const kHex = "0123456789abcdef";
    std::string hex;
    for (const char c : bytes) {
        hex += kHex[static_cast<unsigned char>(c) >> 4];
        hex += kHex[static_cast<unsigned char>(c) & 0xF];
    }
    return hex;
}

// Undoes hexOf two digits at a time; the i + 1 < size bound drops an odd last digit, and an empty
// view gives no bytes.
std::string bytesOfHex(std::string_view hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    }
    return bytes;
}

// Each whitespace-separated word is one field, its first character skipped before the hex, so a
// word of that character alone still counts as an empty field.
std::vector<std::string> fieldsOf(const std::string& line) {
    std::vector<std::string> fields;
    std::istringstream words(line);
    std::string word;
    while (words >> word) {
        fields.push_back(bytesOfHex(std::string_view(word).substr(1)));  // after its "x"
    }
    return fields;
}

// A "file N" line opens a file and the next N lines become its rows; for example "file 2" and two
// lines give one file of two rows. A "file" line met while rows are still owed is read as a row,
// and lines outside a file are ignored.
std::optional<std::vector<CsvRows>> decoded(std::istream& printed) {
    std::vector<CsvRows> files;
    std::string line;
    std::size_t rowsLeft = 0;
    while (std::getline(printed, line)) {
        if (rowsLeft == 0 && line.starts_with("file ")) {
            rowsLeft = std::stoul(line.substr(5));
            files.emplace_back();
        } else if (rowsLeft > 0) {
            files.back().push_back(fieldsOf(line));
            --rowsLeft;
        }
    }
    return files;
}

}  // namespace

std::optional<std::vector<CsvRows>> readCsvBack(const std::vector<CsvFile>& files) {
    const std::filesystem::path script =
        std::filesystem::path(PLANORA_SOURCE_DIR) / "tests" / "print" / "csv_read_back.py";
    // The reader's stderr goes to a file beside the first CSV, so its message can join the
    // failure; front() needs at least one file.
    const std::filesystem::path errors = files.front().file.string() + ".reader-errors";
    std::string command =
        "timeout " + std::to_string(kMostSeconds) + " python3 '" + script.string() + "'";
    for (const CsvFile& file : files) {
        // Separator and path go as pairs, in the order of files, which is the order the results
        // come back in.
        command += " " + hexOf(file.separator) + " '" + file.file.string() + "'";
    }
    command += " 2>'" + errors.string() + "'";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        ADD_FAILURE() << "cannot start python3";
        return std::nullopt;
    }
    std::string printed;
    char buffer[4096];
    // All output is read before pclose, which waits for the reader to end.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        printed.append(buffer, n);
    }
    const int status = ::pclose(pipe);
    std::ifstream reasonFile(errors);
    const std::string reason(std::istreambuf_iterator<char>(reasonFile), {});
    std::filesystem::remove(errors);
    if (status != 0) {
        ADD_FAILURE() << "the CSV does not read back (status " << status << "): " << reason;
        return std::nullopt;
    }
    std::istringstream lines(printed);
    return decoded(lines);
}

// Any failure gives no rows, after readCsvBack has already added it to the test's failures.
CsvRows readCsvBack(const std::filesystem::path& file, const std::string& separator) {
    const auto files = readCsvBack(std::vector<CsvFile>{{file, separator}});
    return files && files->size() == 1 ? files->front() : CsvRows{};
}

}  // namespace planora::print::testing
