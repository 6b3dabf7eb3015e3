/*
 * Reopens the SQLite file and steps through SELECT * on one table, row by row. Each stored cell is
 * passed to refusalOf together with its declared type. The first refusal stops the check as an
 * Error that names the Access column, the 1-based row number and the value as shown.
 */
#include "tools/mdb/sqlite_stored.h"

#include <optional>
#include <string>

#include "db/error.h"
#include "db/quote.h"
#include "db/sqlite_connection.h"
#include "messages/mdb_messages.h"
#include "tools/mdb/jet_values.h"

namespace planora::jet {

namespace {

// A refused cell: the value as it will be shown, and why it is refused.
struct Refusal {
    std::string shown;
    std::string reason;
};

std::optional<Refusal> refusalOf(sqlite3_stmt* statement, int column, db::ColumnType declared) {
    const int stored = sqlite3_column_type(statement, column);
    if (stored == SQLITE_BLOB && declared != db::ColumnType::Binary) {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(statement, column));
        const auto size = static_cast<std::size_t>(sqlite3_column_bytes(statement, column));
        // A zero-length blob can give a null pointer, which becomes an empty view.
        return Refusal{msg::mdbShownBlob(data ? std::string_view(data, size) : std::string_view()),
                       msg::mdbBlobOutsideBlob()};
    }
    // Other declared types, and Boolean cells that are Null, text or a blob, pass unchecked.
    if (declared != db::ColumnType::Boolean ||
        (stored != SQLITE_INTEGER && stored != SQLITE_FLOAT)) {
        return std::nullopt;
    }
    // Reading the cell as a double lets one test cover both integers and reals; 2 and 0.5 are both
    // refused.
    const double number = sqlite3_column_double(statement, column);
    if (number == 0 || number == 1 || number == -1) {
        return std::nullopt;
    }
    // The message shows the cell in its stored kind, so an integer is not shown as a real.
    const db::Value value = stored == SQLITE_INTEGER
                                ? db::Value::integer(sqlite3_column_int64(statement, column))
                                : db::Value::real(number);
    return Refusal{shownValue(value), msg::mdbBooleanNotYesNo()};
}

}  // namespace

void checkStoredValues(const std::filesystem::path& sqliteFile, const db::Table& table,
                       const std::filesystem::path& mdbFile, const std::vector<Column>& columns) {
    const db::sqlite::Connection connection(sqliteFile);
    const db::sqlite::StatementHandle statement =
        connection.prepare("SELECT * FROM " + db::quoteIdentifier(table.name()), table.name());
    const auto count = static_cast<int>(table.columns().size());
    // Rows are numbered from 1, as in the message.
    for (std::uint64_t row = 1; connection.step(statement.get(), table.name()); ++row) {
        // Both counts bound the loop, so an index never passes either the query's columns or the
        // loaded table's.
        for (int c = 0; c < count && c < sqlite3_column_count(statement.get()); ++c) {
            const auto index = static_cast<std::size_t>(c);
            if (const auto refusal = refusalOf(statement.get(), c, table.columns()[index].type)) {
                throw Error(msg::mdbBadValue(mdbFile, table.name(), columns[index].name, row,
                                             refusal->shown, typeName(columns[index].type),
                                             refusal->reason));
            }
        }
    }
}

}  // namespace planora::jet
