#pragma once

// The CSV files of the export read back by a real CSV reader (python3's csv module, through
// csv_read_back.py), as a spreadsheet would read them.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace planora::print::testing {

using CsvRows = std::vector<std::vector<std::string>>;

// A file and the separator it was written with.
struct CsvFile {
    std::filesystem::path file;
    std::string separator;
};

// The rows of each file, fields in UTF-8, all read by one run of the reader. Nothing, with the
// reader's reason added to the test's failures, when a file does not read back as CSV.
std::optional<std::vector<CsvRows>> readCsvBack(const std::vector<CsvFile>& files);

// The rows of one file; a file that does not read back fails the test and gives no rows.
CsvRows readCsvBack(const std::filesystem::path& file, const std::string& separator);

}  // namespace planora::print::testing
