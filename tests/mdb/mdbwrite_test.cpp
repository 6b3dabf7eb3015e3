// planora-mdbwrite: SQLite data folders copied as Access files, the other files copied, the
// declared types mapped to Access types and widened when a value needs it.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "board/clock.h"
#include "db/access_backend.h"
#include "db/backend.h"
#include "tests/db/access_export_tool.h"
#include "tests/db/sqlite_fixture.h"
#include "tests/mdb/mdb_test_support.h"
#include "tools/demo/demo_hotel.h"
#include "tools/mdb/mdbwrite_command.h"

namespace planora::mdbtest {
namespace {

namespace fs = std::filesystem;
using testing::num;
using testing::txt;

// One fixed clock is passed to every in-process run and to the demo data, so the command sees the
// same time on each run.
const board::FixedClock kClock({2026, 12, 8, 9, 30, 0});

// Reads the whole file as raw bytes: binary mode keeps CRLF line ends, so copied files can be
// compared byte for byte. A file that cannot be opened gives an empty string.
std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The Access type of each field, as mdb-schema names it.
std::map<std::string, std::string> accessTypes(const fs::path& file) {
    // Standard error is discarded so that only the schema text is parsed. If popen fails, pipe is
    // null, the loop never runs, and the result is an empty map.
    const std::string command = "mdb-schema '" + file.string() + "' 2>/dev/null";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    std::map<std::string, std::string> types;
    char line[512];
    // fgets stops after 511 bytes, so a longer line arrives in several pieces, and each piece is
    // parsed on its own.
    while (pipe && std::fgets(line, sizeof line, pipe)) {
        std::string text = line;
        // Only lines with a tab before '[' and a tab after ']' are taken as field lines; every
        // other line is skipped.
        const auto open = text.find("\t[");
        const auto close = text.find("]\t");
        if (open == std::string::npos || close == std::string::npos) {
            continue;
        }
        // The type starts at the first non-tab after the closing bracket and ends before a comma
        // or newline, with trailing spaces cut. For example, the line "\t[T]\t\t\tText (255),\n"
        // gives the key T and the type Text (255).
        std::string type = text.substr(text.find_first_not_of('\t', close + 1));
        type = type.substr(0, type.find_first_of(",\n"));
        while (!type.empty() && type.back() == ' ') {
            type.pop_back();
        }
        // open + 2 skips the tab and the '[', and the length stops just before the ']'. The same
        // field name in a later table overwrites the earlier entry.
        types[text.substr(open + 2, close - open - 2)] = type;
    }
    if (pipe) {
        ::pclose(pipe);
    }
    return types;
}

// Each test gets its own temporary folder. The sqlite source subfolder is created in SetUp, while
// the mdb target subfolder is left for the command to create and fill.
class Mdbwrite : public ::testing::Test {
  protected:
    fs::path source() const { return folder_.path() / "sqlite"; }
    fs::path target() const { return folder_.path() / "mdb"; }

    void SetUp() override { fs::create_directories(source()); }

    // Both captured streams are cleared first, so after each run out_ and err_ hold only that
    // run's output. The return value is the command's exit status: 0, 1 or 2 in these tests.
    int run(const std::vector<std::string>& args) {
        out_.str("");
        err_.str("");
        return jet::mdbwriteCommand(args, out_, err_, kClock);
    }
    // Runs the command in its normal two-argument form, the whole source folder into the target
    // folder.
    int convert() { return run({source().string(), target().string()}); }

    // Every table of the SQLite file and of its copy read through this program's readers:
    // the same values, but for binary data, which the Access reader reads as Null.
    void expectSameValues(const std::string& stem) {
        // Both files are read through the program's own backends, so the check covers the Access
        // reader as well as the writer.
        const auto sqlite = db::openSqliteBackend(source() / (stem + ".sqlite"));
        const auto access = db::openAccessBackend(target() / (stem + ".mdb"), generousLimits());
        std::vector<std::string> names;
        // Tables whose names start with sqlite_, such as the sqlite_sequence that AUTOINCREMENT
        // adds, are dropped from the expected list, because the copy must leave them out.
        // ASSERT_EQ compares the vectors in order, so table order must match too.
        for (const std::string& name : sqlite->tableNames()) {
            if (!name.starts_with("sqlite_")) {
                names.push_back(name);
            }
        }
        ASSERT_EQ(access->tableNames(), names);
        for (const std::string& name : access->tableNames()) {
            const auto want = sqlite->loadTable(name);
            const auto got = access->loadTable(name);
            ASSERT_EQ(got->rowCount(), want->rowCount()) << name;
            for (std::size_t r = 0; r < want->rowCount(); ++r) {
                for (std::size_t c = 0; c < want->columns().size(); ++c) {
                    // A binary column is compared with an empty Value, because the Access reader
                    // gives Null for it. The actual bytes are checked through mdb-export in
                    // DeclaredTypesBecomeAccessTypes.
                    const bool binary = want->columns()[c].type == db::ColumnType::Binary;
                    EXPECT_EQ(got->value(r, c), binary ? db::Value() : want->value(r, c))
                        << name << " row " << r << " column " << want->columns()[c].name;
                }
            }
        }
    }

    testing::TempFolder folder_;
    // Captured standard output and standard error of the last run.
    std::ostringstream out_, err_;
};

// Each declared type gets one column. The first row fills every column; the second leaves all of
// them Null except the BOOLEAN, which is written as false.
TEST_F(Mdbwrite, DeclaredTypesBecomeAccessTypes) {
    testing::writeTable(
        source() / "Tipi.sqlite", "Tipi",
        {{"I", "INTEGER"},
         {"R", "REAL"},
         {"D", "DOUBLE"},
         {"F", "FLOAT"},
         {"C", "CURRENCY"},
         {"M", "MONEY"},
         {"N", "NUMERIC"},
         {"DE", "DECIMAL(10,2)"},
         {"T", "TEXT"},
         {"B", "BOOLEAN"},
         {"DA", "DATE"},
         {"DT", "DATETIME"},
         {"BL", "BLOB"}},
        {{num(-7), db::Value::real(0.1), db::Value::real(-2.5e300), db::Value::real(3.25),
          db::Value::currency({125000}), num(3), db::Value::real(19.99), db::Value::currency({-5}),
          txt("Città €"), db::Value::boolean(true), db::Value::dateTime({2026, 12, 8}),
          db::Value::dateTime({1999, 1, 31, 23, 59, 58}), txt(std::string("\x00\x01\xFF", 3))},
         {db::Value(), db::Value(), db::Value(), db::Value(), db::Value(), db::Value(), db::Value(),
          db::Value(), db::Value(), db::Value::boolean(false), db::Value(), db::Value(),
          db::Value()}});
    // The summary line must count one table and two rows, with both file paths quoted.
    ASSERT_EQ(convert(), 0) << err_.str();
    EXPECT_EQ(out_.str(), "Scritto '" + (target() / "Tipi.mdb").string() + "' da '" +
                              (source() / "Tipi.sqlite").string() + "': 1 tabella, 2 righe\n");
    expectSameValues("Tipi");
    // The value check above does not need mdb-tools, but the type and BLOB checks below do, so the
    // test is skipped from this point when mdb-tools is missing.
    if (!test::haveMdbTools()) {
        GTEST_SKIP() << "mdb-schema is not installed: the Access types are not shown";
    }
    // By this table, NUMERIC and DECIMAL become Currency like CURRENCY and MONEY, while REAL,
    // DOUBLE and FLOAT all become Double. Only the Boolean is NOT NULL, which is why the second
    // row gives it false rather than Null.
    const std::map<std::string, std::string> want = {
        {"I", "Long Integer"}, {"R", "Double"},           {"D", "Double"},    {"F", "Double"},
        {"C", "Currency"},     {"M", "Currency"},         {"N", "Currency"},  {"DE", "Currency"},
        {"T", "Text (255)"},   {"B", "Boolean NOT NULL"}, {"DA", "DateTime"}, {"DT", "DateTime"},
        {"BL", "OLE (255)"}};
    EXPECT_EQ(accessTypes(target() / "Tipi.mdb"), want);
    // Hex export shows the BLOB bytes that the backend reader hides: 0001FF for the first row and
    // Null for the second.
    const auto blob = test::exportTable(target() / "Tipi.mdb", "Tipi", "hex");
    ASSERT_EQ(blob.rows.size(), 2u);
    EXPECT_EQ(blob.rows[0].back(), "0001FF");
    EXPECT_EQ(blob.rows[1].back(), std::nullopt);
}

// Each column starts as its declared type and is widened by a value in the second row. 3000000000
// is above the Long Integer range, 2.5 is not a whole number, 300 letters exceed Text (255), and
// Null does not fit a NOT NULL Boolean. Each widening is reported on standard output.
TEST_F(Mdbwrite, ValuesThatDoNotFitWidenTheirColumnAndSaySo) {
    std::string longText;
    for (int i = 0; i < 300; ++i) {
        longText += "è";
    }
    testing::writeTable(
        source() / "Larghi.sqlite", "Larghi",
        {{"Grande", "INTEGER"}, {"Frazione", "INTEGER"}, {"Nota", "TEXT"}, {"Forse", "BOOLEAN"}},
        {{num(1), num(2), txt("breve"), db::Value::boolean(true)},
         {num(3000000000), db::Value::real(2.5), txt(longText), db::Value()}});
    ASSERT_EQ(convert(), 0) << err_.str();
    EXPECT_NE(out_.str().find("\"Grande\" di \"Larghi\" è a precisione doppia"), std::string::npos)
        << out_.str();
    EXPECT_NE(out_.str().find("\"Frazione\" di \"Larghi\" è a precisione doppia"),
              std::string::npos);
    EXPECT_NE(out_.str().find("\"Nota\" di \"Larghi\" è Memo"), std::string::npos);
    EXPECT_NE(out_.str().find("\"Forse\" di \"Larghi\" è Intero (1, 0 o Null)"), std::string::npos);
    const auto table =
        db::openAccessBackend(target() / "Larghi.mdb", generousLimits())->loadTable("Larghi");
    // Once widened, the whole Grande column is Double, so even the first row's 1 reads back as a
    // real. The Boolean column became an integer holding 1 and Null.
    EXPECT_EQ(table->value(0, 0), db::Value::real(1));
    EXPECT_EQ(table->value(1, 0), db::Value::real(3000000000.0));
    EXPECT_EQ(table->value(1, 1), db::Value::real(2.5));
    EXPECT_EQ(table->value(1, 2), txt(longText));
    EXPECT_EQ(table->value(0, 3), num(1));
    EXPECT_EQ(table->value(1, 3), db::Value());
}

// Twelve texts of 255 Cyrillic letters need 6 kB: the widest move to Memo fields until the
// row fits a page.
TEST_F(Mdbwrite, RowsTooWideForAPageMoveTextsToMemo) {
    std::vector<demo::ColumnDecl> columns;
    std::vector<db::Value> row;
    // Column c holds 255 - c two-byte letters, so Testo0 is the widest and Testo11 the narrowest.
    // The test expects Testo0 to move to Memo and Testo11 to stay text.
    for (int c = 0; c < 12; ++c) {
        columns.push_back({"Testo" + std::to_string(c), "TEXT"});
        std::string text;
        for (int i = 0; i < 255 - c; ++i) {
            text += "Ж";
        }
        row.push_back(txt(text));
    }
    testing::writeTable(source() / "Righe.sqlite", "Righe", columns, {row});
    ASSERT_EQ(convert(), 0) << err_.str();
    EXPECT_NE(out_.str().find("\"Testo0\" di \"Righe\" è Memo"), std::string::npos) << out_.str();
    EXPECT_EQ(out_.str().find("\"Testo11\" di \"Righe\" è Memo"), std::string::npos) << out_.str();
    expectSameValues("Righe");
}

// (1 << 60) + 1 is odd and above 2^53, the limit up to which every integer is exact in a double,
// so it would round. The command must stop with status 1, name the value, the field, row 2 and the
// table, and leave no .mdb file behind.
TEST_F(Mdbwrite, IntegersBeyondADoubleAreRefusedNotRounded) {
    testing::writeTable(source() / "Enormi.sqlite", "Enormi", {{"N", "INTEGER"}},
                        {{num(1)}, {num((1LL << 60) + 1)}});
    EXPECT_EQ(convert(), 1);
    EXPECT_EQ(err_.str(),
              "planora-mdbwrite: Il valore 1152921504606846977 del campo \"N\" (riga "
              "2) della tabella \"Enormi\" del file '" +
                  (target() / "Enormi.mdb").string() +
                  "' non può essere scritto come Precisione doppia: un numero intero "
                  "oltre 9.007.199.254.740.992 perderebbe le ultime cifre in "
                  "precisione doppia\n");
    EXPECT_FALSE(fs::exists(target() / "Enormi.mdb"));
}

// A SQLite file made by SQL, for values the fixture's writer does not store (a BLOB in a TEXT
// column, a BOOLEAN of 3.5).
void writeBySql(const fs::path& file, const std::string& sql) {
    // ASSERT_* in a void helper returns only from this helper; the calling test goes on but is
    // marked failed. The connection is closed before the result is checked, so a failed statement
    // does not leave the file open.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << sql;
}

// Each case is a single-column table whose rows must all be refused. The message names the shown
// value, the 1-based row, the Access type the column would have, and the reason. Every case must
// end with status 1 and no .mdb file.
TEST_F(Mdbwrite, ValuesTheCopyWouldChangeAreRefused) {
    struct Case {
        std::string declared, values, shown, row, type, reason;
    };
    const std::string nul =
        "contiene il carattere U+0000, dove libmdb chiude il testo: il resto andrebbe perso";
    const std::string blob =
        "è un BLOB in un campo che non è dichiarato BLOB: la copia lo scriverebbe come testo";
    const std::string yesNo = "un campo BOOLEAN tiene 0, 1 o -1: un altro numero diventerebbe Sì";
    // In the last case the Null first row has already widened the BOOLEAN column to Intero before
    // 0.5 is met, so the type named is Intero rather than Sì/No.
    const std::vector<Case> cases = {
        {"TEXT", "('x'), (CAST(X'610062' AS TEXT))", "\"a\\x00b\"", "2", "Testo", nul},
        {"TEXT", "(X'00FF')", "X'00FF'", "1", "Testo", blob},
        {"TEXT", "(X'4142')", "X'4142'", "1", "Testo", blob},
        {"INTEGER", "(1), (X'01')", "X'01'", "2", "Intero lungo", blob},
        {"BOOLEAN", "(1), (0), (-1), (3.5)", "3.5", "4", "Sì/No", yesNo},
        {"BOOLEAN", "(2)", "2", "1", "Sì/No", yesNo},
        {"BOOLEAN", "(NULL), (0.5)", "0.5", "2", "Intero", yesNo},
    };
    for (const Case& c : cases) {
        // The folders are rebuilt for each case, so only that case's file is converted and no .mdb
        // from an earlier case can satisfy the final check.
        fs::remove_all(source());
        fs::remove_all(target());
        fs::create_directories(source());
        writeBySql(source() / "Ospiti.sqlite", "CREATE TABLE Ospiti (Nome " + c.declared +
                                                   "); INSERT INTO Ospiti VALUES " + c.values);
        EXPECT_EQ(convert(), 1) << c.values;
        EXPECT_EQ(err_.str(),
                  "planora-mdbwrite: Il valore " + c.shown + " del campo \"Nome\" (riga " + c.row +
                      ") della tabella \"Ospiti\" del file '" + (target() / "Ospiti.mdb").string() +
                      "' non può essere scritto come " + c.type + ": " + c.reason + "\n");
        EXPECT_FALSE(fs::exists(target() / "Ospiti.mdb"));
    }
}

// Values the refusals above let through: 1.0 and -1 in a BOOLEAN, and an ordinary BLOB, a Null and
// an empty BLOB in a BLOB column.
TEST_F(Mdbwrite, YesNoNumbersAndBlobsInBlobColumnsAreKept) {
    writeBySql(source() / "Ospiti.sqlite",
               "CREATE TABLE Ospiti (Sì BOOLEAN, Dati BLOB, Nome TEXT); INSERT INTO Ospiti "
               "VALUES (1.0, X'00FF', 'a'), (-1, NULL, 'b'), (0, X'', 'c')");
    ASSERT_EQ(convert(), 0) << err_.str();
    expectSameValues("Ospiti");
}

// Zeta is written before Alfa, and the copy must keep that order rather than sort by name. The
// AUTOINCREMENT key makes SQLite add its own sqlite_sequence table, which must not appear in the
// copy.
TEST_F(Mdbwrite, TablesAndRowsKeepTheirOrderWithoutSqlitesOwnTables) {
    testing::writeTable(source() / "Ordine.sqlite", "Zeta",
                        {{"Id", "INTEGER PRIMARY KEY AUTOINCREMENT"}, {"Nome", "TEXT"}},
                        {{num(5), txt("cinque")}, {num(2), txt("due")}, {num(9), txt("nove")}});
    testing::writeTable(source() / "Ordine.sqlite", "Alfa", {{"Nome", "TEXT"}},
                        {{txt("b")}, {txt("a")}});
    ASSERT_EQ(convert(), 0) << err_.str();
    const auto access = db::openAccessBackend(target() / "Ordine.mdb");
    EXPECT_EQ(access->tableNames(), (std::vector<std::string>{"Zeta", "Alfa"}));
    expectSameValues("Ordine");
}

// A file whose name matches the written .mdb when case is ignored is not copied but reported.
// Subfolders are skipped too. Other files are copied byte for byte, CRLF and all.
TEST_F(Mdbwrite, OtherFilesAreCopiedAndFoldersLeft) {
    testing::writeTable(source() / "Tableau.sqlite", "Tableau", {{"Codice", "INTEGER"}},
                        {{num(1)}});
    testing::writeBytes(source() / "FontStp.txt", "Courier New\r\n");
    testing::writeBytes(source() / "SeparatoreXLS.txt", ";\r\n,\r\n\x80\r\n");
    testing::writeBytes(source() / "tableau.MDB", "an old copy");
    fs::create_directories(source() / "doc");
    ASSERT_EQ(convert(), 0) << err_.str();
    EXPECT_EQ(bytesOf(target() / "FontStp.txt"), "Courier New\r\n");
    EXPECT_EQ(bytesOf(target() / "SeparatoreXLS.txt"), ";\r\n,\r\n\x80\r\n");
    EXPECT_FALSE(fs::exists(target() / "doc"));
    // The report lists the written database, then the copied files, then the skipped subfolder,
    // and last the skipped file that clashes with the database.
    const std::string s = source().string() + "/", t = target().string() + "/";
    EXPECT_EQ(out_.str(), "Scritto '" + t + "Tableau.mdb' da '" + s +
                              "Tableau.sqlite': 1 tabella, 1 riga\n"
                              "Copiato '" +
                              s +
                              "FontStp.txt'\n"
                              "Copiato '" +
                              s +
                              "SeparatoreXLS.txt'\n"
                              "Non copiata la sottocartella '" +
                              s +
                              "doc'\n"
                              "Non copiato '" +
                              s + "tableau.MDB': al suo posto c'è il file scritto da '" + s +
                              "Tableau.sqlite'\n");
    // Again into the same folder, where the copy is now spelt otherwise: replaced, not doubled.
    fs::rename(target() / "Tableau.mdb", target() / "TABLEAU.mdb");
    ASSERT_EQ(convert(), 0) << err_.str();
    EXPECT_TRUE(fs::exists(target() / "TABLEAU.mdb"));
    EXPECT_FALSE(fs::exists(target() / "Tableau.mdb"));
}

// Exit status is 0 for help and 2 for a wrong number of arguments. It is 1 for a missing source, a
// target that is the source folder, and a source file that is not a database.
TEST_F(Mdbwrite, CommandLineMistakes) {
    EXPECT_EQ(run({"--help"}), 0);
    EXPECT_NE(out_.str().find("Uso: planora-mdbwrite CARTELLA_ORIGINE CARTELLA_DESTINAZIONE"),
              std::string::npos);
    EXPECT_EQ(run({source().string()}), 2);
    // Only the first line of the error text is compared.
    EXPECT_EQ(err_.str().substr(0, err_.str().find('\n')),
              "planora-mdbwrite: servono due cartelle, quella di origine e quella di "
              "destinazione; ne è stata data una");
    EXPECT_EQ(run({(folder_.path() / "nessuna").string(), target().string()}), 1);
    EXPECT_EQ(err_.str(), "planora-mdbwrite: La cartella di origine '" +
                              (folder_.path() / "nessuna").string() +
                              "' non esiste o non è una cartella\n");
    // source()/. is spelt differently but is the same folder, so the command must compare the
    // folders and not their spelling; the message shows the plain source path.
    EXPECT_EQ(run({source().string(), (source() / ".").string()}), 1);
    EXPECT_EQ(err_.str(), "planora-mdbwrite: La cartella di destinazione è quella di origine ('" +
                              source().string() +
                              "'): i file .mdb vanno scritti in un'altra cartella\n");
    testing::writeBytes(source() / "Rotto.sqlite", "not a database");
    EXPECT_EQ(convert(), 1);
    EXPECT_NE(err_.str().find("Rotto.sqlite"), std::string::npos) << err_.str();
}

// The program itself, on the demo hotel: every database file and every settings file.
TEST_F(Mdbwrite, TheProgramBesidePlanoraCopiesTheDemoHotel) {
    // Builds a demo hotel of set sizes, then runs the built program as a separate process with its
    // standard output discarded.
    demo::writeDemoHotel(source(), {.rooms = 40, .cards = 60, .history = 200}, kClock);
    const fs::path program = fs::path(PLANORA_BUILD_DIR) / "app" / "planora-mdbwrite";
    const std::string command = "'" + program.string() + "' '" + source().string() + "' '" +
                                target().string() + "' > /dev/null";
    // std::system returns the shell's wait status, which is 0 only when the program exited with 0.
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::size_t mdb = 0, other = 0;
    for (const auto& entry : fs::directory_iterator(target())) {
        ++(entry.path().extension() == ".mdb" ? mdb : other);
    }
    // The demo folder gives 16 databases and 2 other files, which are copied as they are. Two of
    // the databases are then compared value by value.
    EXPECT_EQ(mdb, 16u);
    EXPECT_EQ(other, 2u);
    expectSameValues("SchedaStoricoClienti");
    expectSameValues("Stampanti");
}

}  // namespace
}  // namespace planora::mdbtest
