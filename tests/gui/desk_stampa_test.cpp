// "&Stampa" and "&Esci" of the main window.
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTimer>
#include <optional>

#include "desk_fixture.h"
#include "dialog_driver.h"
#include "files/station.h"

namespace planora::desk {
namespace {

using board::EntryField;
using testing::DialogDriver;

// Fixture for the Stampa and Esci tests. A test that calls recordRuns replaces the window's
// after-board step, so boardFiles_ counts the successful runs. A test that skips it keeps the
// window's own after-board handling, which WithoutAPrintMenuANoticeNamesTheBoardFile relies on to
// get its notice.
class DeskStampaTest : public testing::DeskTest {
  protected:
    // Records the board runs that succeed instead of showing their notice.
    void recordRuns(PlxDesk& window) {
        // The lambda captures this. Each run that reaches the callback appends exactly one path,
        // so boardFiles_.size() equals the number of completed runs.
        window.setAfterBoard([this](PlxDesk&, const board::BoardResult& result) {
            boardFiles_.push_back(result.file);
        });
    }

    // The path a run is expected to write: boardFilePath over the fixture folder and the station
    // code. Tests compare recorded paths against it and check whether it exists on disk.
    std::filesystem::path boardFile() const {
        return files::boardFilePath(folder_.path(), files::stationCode());
    }

    // Both room fields are typed before the press, so the range check sees the pair together.
    // Every other field keeps what openDesk left in it.
    void stampaRooms(PlxDesk& window, const QString& first, const QString& last) {
        type(window.field(EntryField::FirstRoom), first);
        type(window.field(EntryField::LastRoom), last);
        pressStampa(window);
    }

    // Paths received by the after-board callback, in call order. It stays empty when a run is
    // rejected or fails before reaching the callback.
    std::vector<std::filesystem::path> boardFiles_;
};

// A range of a single room (101 to 101) is valid. No dialog appears, and exactly one file is
// written at the expected path.
TEST_F(DeskStampaTest, EqualRoomsAreAcceptedAndTheBoardIsWritten) {
    auto window = openDesk();
    recordRuns(*window);
    DialogDriver driver;
    stampaRooms(*window, "101", "101");
    EXPECT_TRUE(driver.shown().empty());
    ASSERT_EQ(boardFiles_.size(), 1u);
    EXPECT_EQ(boardFiles_[0], boardFile());
    EXPECT_TRUE(std::filesystem::exists(boardFiles_[0]));
}

TEST_F(DeskStampaTest, TheBoardRunShowsTheWaitCursorAndRestoresIt) {
    auto window = openDesk();
    recordRuns(*window);
    DialogDriver driver;
    // A timer fires only when the window is let paint; it notes the wait cursor when it sees it.
    bool sawWaitCursor = false;
    QTimer poll;
    // The poll is an OR-accumulator, so one sighting of the wait cursor during the run is enough,
    // even if later ticks see it already removed.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        const QCursor* cursor = QApplication::overrideCursor();
        sawWaitCursor = sawWaitCursor || (cursor != nullptr && cursor->shape() == Qt::WaitCursor);
    });
    // With an interval of 0 the timer fires on each pass of the event loop. It therefore observes
    // the cursor only if the run processes events while the override is set.
    poll.start(0);
    stampaRooms(*window, "101", "101");
    ASSERT_EQ(boardFiles_.size(), 1u);
    // The poll is stopped before the checks so it cannot change sawWaitCursor after the run.
    poll.stop();
    EXPECT_TRUE(sawWaitCursor);
    // A null override cursor afterwards means every override pushed during the run was popped
    // again.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(DeskStampaTest, AfterTheBoardTheWindowIsActivatedAgain) {
    auto window = openDesk();
    recordRuns(*window);
    window->layoutList()->setFocus();
    // Down on the focused layout list moves the selection one entry; the test expects
    // tableauNumber 1 after the run.
    QTest::keyClick(window->layoutList(), Qt::Key_Down);
    type(window->field(EntryField::FirstRoom), "1");
    type(window->field(EntryField::LastRoom), "99");
    type(window->field(EntryField::ReferenceDate), "01/12/2026");
    pressStampa(*window);
    ASSERT_EQ(boardFiles_.size(), 1u);
    // The typed values 1, 99 and 01/12/2026 are gone after the run. The window comes back with
    // rooms 101 to 105 and today's date, and those values are what the checks expect.
    EXPECT_EQ(window->tableauNumber(), 1);
    EXPECT_EQ(window->field(EntryField::FirstRoom)->text(), "101");
    EXPECT_EQ(window->field(EntryField::LastRoom)->text(), "105");
    EXPECT_EQ(window->field(EntryField::ReferenceDate)->text(), testing::kToday);
}

// No recordRuns here, so the window's own after-board step runs. Its notice has only the first
// button visible.
TEST_F(DeskStampaTest, WithoutAPrintMenuANoticeNamesTheBoardFile) {
    auto window = openDesk();
    DialogDriver driver;
    window->stampaButton()->setFocus();
    QTest::keyClick(window->stampaButton(), Qt::Key_Return);  // Enter presses the focused button
    ASSERT_EQ(driver.titles(), std::vector<QString>{"Tableau"});
    EXPECT_EQ(driver.shown()[0].text,
              "Tableau pronto nel file " + QString::fromStdString(boardFile().string()));
    EXPECT_TRUE(driver.shown()[0].visible[0]);
    EXPECT_FALSE(driver.shown()[0].visible[1]);
}

// The range 9 to 10 is rejected with "Camere errate!" and nothing is written. Focus moves to the
// first room, and both typed values are left as they were.
TEST_F(DeskStampaTest, RoomsNineToTenAreRejectedAndTheFocusGoesToTheFirstRoom) {
    auto window = openDesk();
    recordRuns(*window);
    DialogDriver driver;
    stampaRooms(*window, "9", "10");
    EXPECT_EQ(driver.titles(), std::vector<QString>{"Camere errate!"});
    EXPECT_TRUE(boardFiles_.empty());
    EXPECT_FALSE(std::filesystem::exists(boardFile()));
    EXPECT_TRUE(window->field(EntryField::FirstRoom)->hasFocus());
    EXPECT_EQ(window->field(EntryField::FirstRoom)->text(), "9");
    EXPECT_EQ(window->field(EntryField::LastRoom)->text(), "10");
}

// "010219" typed without Enter fails the date check. The field is replaced with today's date and
// keeps the focus.
TEST_F(DeskStampaTest, AnUnconfirmedShortDateIsRejectedAndBecomesToday) {
    auto window = openDesk();
    recordRuns(*window);
    DialogDriver driver;
    type(window->field(EntryField::ReferenceDate), "010219");
    pressStampa(*window);
    EXPECT_EQ(driver.titles(), std::vector<QString>{"Data errata!"});
    EXPECT_TRUE(boardFiles_.empty());
    EXPECT_EQ(window->field(EntryField::ReferenceDate)->text(), testing::kToday);
    EXPECT_TRUE(window->field(EntryField::ReferenceDate)->hasFocus());
}

// The same six digits confirmed with Enter pass, and Return sent straight to the Stampa button
// starts one run.
TEST_F(DeskStampaTest, TheSameDateConfirmedWithEnterIsAccepted) {
    auto window = openDesk();
    recordRuns(*window);
    DialogDriver driver;
    typeAndEnter(window->field(EntryField::ReferenceDate), "010219");
    QTest::keyClick(window->stampaButton(), Qt::Key_Return);
    EXPECT_TRUE(driver.shown().empty());
    EXPECT_EQ(boardFiles_.size(), 1u);
}

TEST_F(DeskStampaTest, AFailingRunIsReportedAndTheEntriesStay) {
    auto window = openDesk();
    recordRuns(*window);
    // Deleting this database makes the run fail, so the test can check the failure path.
    std::filesystem::remove(folder_.path() / "Scheda_Cliente.sqlite");
    DialogDriver driver;
    type(window->field(EntryField::LastRoom), "104");
    type(window->field(EntryField::Ditta), "ROSSI");
    pressStampa(*window);
    // A failing run gives exactly one dialog, whose text names the missing file and shows a single
    // button. The window stays open and the typed entries are kept.
    ASSERT_EQ(driver.shown().size(), 1u);
    EXPECT_TRUE(driver.shown()[0].text.contains("Scheda_Cliente"))
        << driver.shown()[0].text.toStdString();
    EXPECT_FALSE(driver.shown()[0].visible[1]);
    EXPECT_TRUE(boardFiles_.empty());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->field(EntryField::LastRoom)->text(), "104");
    EXPECT_EQ(window->field(EntryField::Ditta)->text(), "ROSSI");
}

TEST_F(DeskStampaTest, EsciClosesTheWindow) {
    auto window = openDesk();
    QSignalSpy unloaded(window.get(), &PlxDesk::unloaded);
    // A left click on Esci hides the window, emits unloaded once, and leaves exit status 0.
    QTest::mouseClick(window->esciButton(), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(unloaded.count(), 1);
    EXPECT_EQ(window->exitStatus(), 0);
}

}  // namespace
}  // namespace planora::desk
