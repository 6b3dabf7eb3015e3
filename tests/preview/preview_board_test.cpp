/*
 * Tests PreviewBoard, which finds the board file named FD plus the station code in a folder, shows
 * it page by page through BoardPages and saves an edited page back into the whole file. Before
 * writing, a save checks that the file is still the one read and refuses otherwise. restart
 * rereads the file, and a failed read or write leaves the shown page as it was.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "db/error.h"
#include "messages/messages.h"
#include "messages/preview_messages.h"
#include "preview/preview_board.h"
#include "preview/screen_text.h"
#include "tests/preview/preview_fixture.h"

namespace planora::preview {
namespace {

using testing::boardLine;
using testing::boardOf;
using testing::fileText;
using testing::writeText;

class PreviewBoardFile : public testing::PreviewFolderTest {};

TEST_F(PreviewBoardFile, BoardUnderTheBuildersNameWhateverItsCase) {
    writeText(folder_ / "fd07", boardOf(2));
    PreviewBoard board(folder_, "07");
    // The file is found without regard to case, and file() gives its name as it is on disk.
    EXPECT_EQ(board.file(), folder_ / "fd07");
    board.firstPage();
    EXPECT_EQ(board.pageForScreen(),
              lineForScreen(boardLine(1)) + "\n" + lineForScreen(boardLine(2)));
}

TEST_F(PreviewBoardFile, EmptyStationCodeReadsFD) {
    // The station number of old would have looked for fd0 here and closed at once.
    writeText(folder_ / "FD", boardOf(1));
    // With an empty code only "FD" is read; "fd0" beside it is not picked up.
    writeText(folder_ / "fd0", "altro\r\n");
    PreviewBoard board(folder_, "");
    board.firstPage();
    EXPECT_EQ(board.pageForScreen(), lineForScreen(boardLine(1)));
}

TEST_F(PreviewBoardFile, MissingBoardIsAnErrorNamingTheFile) {
    // A board under another code does not count; the error names FD01, the file the code asks for.
    writeText(folder_ / "FD1", boardOf(1));
    try {
        PreviewBoard board(folder_, "01");
        FAIL() << "no error for a missing board";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), msg::boardFileMissing(folder_ / "FD01"));
    }
}

TEST_F(PreviewBoardFile, SaveOnTheFirstPageKeepsTheRestOfTheBoard) {
    writeText(folder_ / "FD", boardOf(400));
    PreviewBoard board(folder_, "");
    board.firstPage();
    std::string shown = board.pageForScreen();
    shown.replace(shown.find("riga 1 "), 7, "Ospite ");
    board.save(shown);
    const std::string saved = fileText(folder_ / "FD");
    EXPECT_EQ(saved.find("riga 1 "), std::string::npos);
    EXPECT_NE(saved.find("Ospite "), std::string::npos);
    EXPECT_NE(saved.find(boardLine(400) + "\r\n"), std::string::npos);
    // Still 400 line ends: the page went back in place and the other 248 lines were kept.
    EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 400);
    // Reading goes on after the saved page.
    ASSERT_TRUE(board.nextPage());
    EXPECT_EQ(board.pages().pageLines().front(), boardLine(153));
}

TEST_F(PreviewBoardFile, RestartWithTheFileGoneKeepsThePage) {
    writeText(folder_ / "FD", boardOf(400));
    PreviewBoard board(folder_, "");
    board.firstPage();
    ASSERT_TRUE(board.nextPage());
    std::filesystem::remove(folder_ / "FD");
    EXPECT_THROW(board.restart(), Error);
    // The failed restart keeps the pages read before.
    EXPECT_EQ(board.pages().firstLine(), 152u);
    // Saving brings the whole board back.
    board.save(board.pageForScreen());
    EXPECT_EQ(fileText(folder_ / "FD"), boardOf(400));
}

TEST_F(PreviewBoardFile, SaveThatCannotWriteIsAnErrorAndKeepsThePage) {
    writeText(folder_ / "FD", boardOf(3));
    PreviewBoard board(folder_, "");
    board.firstPage();
    const std::string shown = board.pageForScreen();
    // With the folder gone the write fails.
    std::filesystem::remove_all(folder_);
    EXPECT_THROW(board.save("cambiato"), Error);
    EXPECT_EQ(board.pageForScreen(), shown);
}

// A board built since the preview read the file, here or at another station, is not replaced
// by the page shown, whatever of the file changed: its bytes only, or the file itself.
TEST_F(PreviewBoardFile, SaveAfterTheBoardWasBuiltAgainWritesNothingAndSaysSo) {
    for (const bool sameSize : {true, false}) {
        writeText(folder_ / "FD", boardOf(3));
        PreviewBoard board(folder_, "");
        board.firstPage();
        // One case changes six bytes and keeps the size, the other adds lines; both must be
        // refused.
        const std::string newer = sameSize ? boardOf(3).replace(20, 6, "nuova ") : boardOf(5);
        writeText(folder_ / "FD", newer);
        const std::string shown = board.pageForScreen();
        try {
            board.save("cambiato");
            ADD_FAILURE() << "saved over a newer board";
        } catch (const Error& error) {
            EXPECT_EQ(std::string(error.what()),
                      "Il file del tableau '" + (folder_ / "FD").string() +
                          "' è cambiato dopo che l'anteprima lo ha letto (un tableau è stato "
                          "creato di nuovo): la pagina non è stata salvata, per non perdere il "
                          "tableau nuovo. Premere \"Inizio\" per vedere il tableau nuovo");
        }
        // The newer board stays byte for byte.
        EXPECT_EQ(fileText(folder_ / "FD"), newer);
        EXPECT_EQ(board.pageForScreen(), shown);
    }
}

TEST_F(PreviewBoardFile, SavingTwiceAndAfterRestartIsAllowed) {
    writeText(folder_ / "FD", boardOf(3));
    PreviewBoard board(folder_, "");
    board.firstPage();
    // "prima" replaces the whole three-line page; the second save replaces the one line that save
    // left.
    board.save("prima\r\n");
    board.save("seconda\r\n");
    EXPECT_EQ(fileText(folder_ / "FD"), "seconda\r\n");
    writeText(folder_ / "FD", boardOf(2));
    // restart rereads the file rewritten outside, so the next save is checked against it and
    // allowed.
    board.restart();
    board.save("terza\r\n");
    EXPECT_EQ(fileText(folder_ / "FD"), "terza\r\n");
}

}  // namespace
}  // namespace planora::preview
