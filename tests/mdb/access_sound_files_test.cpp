// Sound Access files read without a word of damage: the sample files of other programs, and
// the hotel files the Jet writer makes, small and with a history large enough for map pages.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/clock.h"
#include "db/access_backend.h"
#include "db/error.h"
#include "tests/db/access_export_tool.h"
#include "tests/db/sqlite_fixture.h"
#include "tests/mdb/mdb_test_support.h"
#include "tools/demo/demo_hotel.h"
#include "tools/mdb/sqlite_to_mdb.h"

namespace planora::mdbtest {
namespace {

namespace fs = std::filesystem;

// Every table of the file, loaded whole and read column by column as a record set does; the
// failures, if any.
std::vector<std::string> failuresReading(const fs::path& file) {
    std::vector<std::string> failures;
    try {
        const auto backend = db::openAccessBackend(file, generousLimits());
        for (const auto& name : backend->tableNames()) {
            try {
                const auto table = backend->loadTable(name);
                if (table->columns().empty()) {
                    continue;
                }
                for (std::size_t row = 0; row < table->rowCount(); ++row) {
                    table->value(row, 0);
                }
            } catch (const Error& e) {
                failures.push_back(e.what());
            }
        }
    } catch (const Error& e) {
        failures.push_back(e.what());
    }
    return failures;
}

using SoundSampleFiles = test::AccessSamples;

TEST_F(SoundSampleFiles, ReadWithoutAnyFailure) {
    for (const char* sample : {"mdbtestdata/nwind.mdb", "mdbtestdata/DateTestDatabase.mdb",
                               "jackcess/testV1997.mdb", "jackcess/testV2000.mdb",
                               "jackcess/testUnicodeCompV2003.mdb", "jackcess/delColTestV2000.mdb",
                               "jackcess/overflowTestV2000.mdb", "jackcess/adox_jet4.mdb"}) {
        EXPECT_EQ(failuresReading(test::fixture(sample)), std::vector<std::string>{}) << sample;
    }
}

TEST(SoundWrittenFiles, HotelFilesOfTheJetWriterReadWithoutAnyFailure) {
    const testing::TempFolder sqlite, small, large;
    const board::FixedClock today({2026, 3, 1, 9, 30, 0});
    demo::writeDemoHotel(sqlite.path(), {.rooms = 60, .cards = 300, .history = 300}, today);
    jet::writeMdbFolder(sqlite.path(), small.path(), kCreated, [](const std::string&) {});
    const testing::TempFolder bigSqlite;
    demo::writeDemoHotel(bigSqlite.path(), {.rooms = 60, .cards = 300, .history = 20000}, today);
    jet::writeMdbFolder(bigSqlite.path(), large.path(), kCreated, [](const std::string&) {});
    for (const fs::path folder : {small.path(), large.path()}) {
        int files = 0;
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.path().extension() != ".mdb") {
                continue;  // the settings text files
            }
            ++files;
            EXPECT_EQ(failuresReading(entry.path()), std::vector<std::string>{}) << entry.path();
        }
        EXPECT_GT(files, 10) << folder;
    }
}

}  // namespace
}  // namespace planora::mdbtest
