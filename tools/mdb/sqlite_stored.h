#pragma once

// Values of a SQLite table that its loaded copy no longer shows as they are stored: a BLOB in a
// column not declared BLOB (loaded as a text) and a BOOLEAN that is a number other than 0, 1
// and -1 (loaded as Yes). The writer refuses them instead of writing something else.

#include <filesystem>
#include <vector>

#include "db/table.h"
#include "tools/mdb/jet_types.h"

namespace planora::jet {

// Reads the table again as it was loaded (same query, same order of rows). Throws
// planora::Error naming the Access file, the table, the field, the row and the value of the
// first such value; `columns` are the Access columns chosen for the table.
void checkStoredValues(const std::filesystem::path& sqliteFile, const db::Table& table,
                       const std::filesystem::path& mdbFile, const std::vector<Column>& columns);

}  // namespace planora::jet
