// Hotel-shaped Access files with one page zeroed or filled with 0xFF, each in turn: the board
// is the one of the intact files, or the run stops saying which file seems damaged; never a
// smaller board made without a word. Letters changed inside rows are counted, not judged.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <vector>

#include "board/builder.h"
#include "db/error.h"
#include "tests/board/board_fixture.h"
#include "tools/demo/demo_hotel.h"
#include "tools/mdb/sqlite_to_mdb.h"

namespace planora::boardtest {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kPage = 4096;
constexpr std::size_t kPageMutations = 80;  // at most, drawn with a fixed seed
constexpr std::size_t kLetterMutations = 40;
constexpr unsigned kSeed = 20260301;
const board::FixedClock kToday({2026, 3, 1, 9, 30, 0});
const board::BoardRequest kRequest{1, 1, "0", "9999", "01/03/2026", 1, ""};
const std::string kDamaged = "il file sembra danneggiato";
// The files of the rooms and their stays, whose pages a board reads every one of.
const char* const kFiles[] = {"NumeriCamere.mdb", "Camere_Prenotazione.mdb",
                              "Scheda_Prenotazione.mdb", "Scheda_Cliente.mdb"};

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

unsigned le16(const std::string& bytes, std::size_t at) {
    return static_cast<unsigned char>(bytes[at]) |
           static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 1])) << 8;
}

struct Mutation {
    const char* file;
    std::size_t at;  // a page's first byte, or one letter
    std::size_t length;
    char fill;  // for a page; a letter is changed to the next one
};

// Where each live row of the file's data pages has an ASCII letter.
std::vector<std::size_t> lettersInRows(const std::string& file) {
    constexpr unsigned kOffsetMask = 0x1fff;
    constexpr unsigned kDeleted = 0x4000;
    std::vector<std::size_t> letters;
    for (std::size_t page = 1; page < file.size() / kPage; ++page) {
        const std::size_t base = page * kPage;
        if (file[base] != 0x01) {
            continue;
        }
        const unsigned rows = le16(file, base + 12);
        std::size_t end = kPage;
        for (unsigned r = 0; r < rows && 14 + 2 * r + 2 <= kPage; ++r) {
            const unsigned offset = le16(file, base + 14 + 2 * r);
            const std::size_t start = offset & kOffsetMask;
            if ((offset & kDeleted) == 0 && start < end) {
                for (std::size_t i = start; i < end; ++i) {
                    const unsigned char c = static_cast<unsigned char>(file[base + i]);
                    if ((c >= 'A' && c <= 'Y') || (c >= 'a' && c <= 'y')) {
                        letters.push_back(base + i);
                    }
                }
            }
            end = std::min(end, start);
        }
    }
    return letters;
}

// How the mutations of one kind turned out.
struct Tally {
    int mutated = 0, changed = 0, withMessage = 0;
    void print(const char* what) const {
        std::cout << what << ": mutated files " << mutated << ", changed boards " << changed
                  << ", of them with a message " << withMessage << "\n";
    }
};

class PageDamage : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        sqlite_ = std::make_unique<ScratchFolder>();
        pristine_ = std::make_unique<ScratchFolder>();
        demo::writeDemoHotel(sqlite_->path(), {.rooms = 40, .cards = 200, .history = 200}, kToday);
        jet::writeMdbFolder(sqlite_->path(), pristine_->path(), {2026, 3, 1, 9, 30, 0},
                            [](const std::string&) {});
    }
    static void TearDownTestSuite() {
        sqlite_.reset();
        pristine_.reset();
    }

    void SetUp() override {
        for (const auto& entry : fs::directory_iterator(pristine_->path())) {
            fs::copy_file(entry.path(), work_.path() / entry.path().filename());
        }
        intact_ = bytesOf(board::CreaTableau(kRequest, {}, {work_.path(), "", &kToday}).file);
        ASSERT_NE(intact_.find("FERMATA"), std::string::npos) << "the board must have guests";
    }

    // Builds the board over the mutated file, then puts the file back. A run that fails must
    // say that the file seems damaged and name it.
    void run(const Mutation& m, Tally& tally, bool mustKeepBoard) {
        const fs::path file = work_.path() / m.file;
        const std::string original = bytesOf(file);
        std::string bytes = original;
        if (m.length == 1) {
            bytes[m.at] = static_cast<char>(bytes[m.at] + 1);
        } else {
            std::memset(bytes.data() + m.at, m.fill, m.length);
        }
        writeBytes(file, bytes);
        ++tally.mutated;
        const std::string where = std::string(m.file) + " at " + std::to_string(m.at) +
                                  (m.length == 1 ? " (a letter)"
                                   : m.fill      ? " (0xFF)"
                                                 : " (0)");
        try {
            const std::string board =
                bytesOf(board::CreaTableau(kRequest, {}, {work_.path(), "", &kToday}).file);
            if (board != intact_) {
                ++tally.changed;
                EXPECT_FALSE(mustKeepBoard) << where << ": another board, and no message";
            }
        } catch (const Error& e) {
            ++tally.changed;
            const std::string message = e.what();
            const bool damageSaid = message.find(kDamaged) != std::string::npos &&
                                    message.find(m.file) != std::string::npos;
            tally.withMessage += damageSaid ? 1 : 0;
            EXPECT_TRUE(damageSaid || !mustKeepBoard) << where << ": " << message;
        }
        writeBytes(file, original);
    }

    static inline std::unique_ptr<ScratchFolder> sqlite_, pristine_;
    ScratchFolder work_;
    std::string intact_;
};

TEST_F(PageDamage, EveryPageZeroedOrFilledGivesTheSameBoardOrSaysTheFileSeemsDamaged) {
    std::vector<Mutation> mutations;
    for (const char* file : kFiles) {
        const std::size_t pages = fs::file_size(pristine_->path() / file) / kPage;
        for (std::size_t page = 0; page < pages; ++page) {
            mutations.push_back({file, page * kPage, kPage, '\0'});
            mutations.push_back({file, page * kPage, kPage, '\xff'});
        }
    }
    std::mt19937 random(kSeed);
    std::shuffle(mutations.begin(), mutations.end(), random);
    mutations.resize(std::min(mutations.size(), kPageMutations));
    Tally tally;
    for (const Mutation& m : mutations) {
        run(m, tally, true);
    }
    tally.print("pages zeroed or filled");
    EXPECT_GT(tally.withMessage, 0) << "the damage must reach the reader";
}

// A letter changed inside a row cannot be told from data: the board may change. Each run
// still ends with a board or an error, and the figures are shown.
TEST_F(PageDamage, LettersChangedInsideRowsAreCounted) {
    std::vector<Mutation> mutations;
    for (const char* file : kFiles) {
        for (const std::size_t at : lettersInRows(bytesOf(pristine_->path() / file))) {
            mutations.push_back({file, at, 1, '\0'});
        }
    }
    ASSERT_GE(mutations.size(), kLetterMutations);
    std::mt19937 random(kSeed);
    std::shuffle(mutations.begin(), mutations.end(), random);
    mutations.resize(kLetterMutations);
    Tally tally;
    for (const Mutation& m : mutations) {
        run(m, tally, false);
    }
    tally.print("letters changed inside rows");
    EXPECT_GT(tally.changed, 0) << "the changed letters must reach the board";
}

}  // namespace
}  // namespace planora::boardtest
