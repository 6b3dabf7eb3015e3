// The preview window "Anteprima di Stampa", driven through its buttons on real widgets.

#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <cstdlib>
#include <memory>

#include "board/builder.h"
#include "dialog/msgbox_form.h"
#include "dialog_driver.h"
#include "messages/messages.h"
#include "messages/preview_messages.h"
#include "preview/process.h"
#include "preview/screen_text.h"
#include "preview/window/anteprima.h"
#include "screenshot.h"
#include "tests/preview/preview_fixture.h"
#include "tools/demo/demo_hotel.h"

namespace planora::preview {
namespace {

using testing::boardLine;
using testing::boardOf;
using testing::DialogDriver;
using testing::fileText;
using testing::waitForFile;
using testing::writeScript;
using testing::writeText;

// Indices of the eight buttons as passed to Anteprima::tasto, in caption order, from Esci at 0 to
// Indietro at 7.
enum Tasto { kEsci = 0, kRiduci, kEspandi, kAvanti, kInizio, kEmail, kSalva, kIndietro };

class AnteprimaTest : public testing::PreviewFolderTest {
  protected:
    std::unique_ptr<Anteprima> open(MailLauncher launcher = {}) {
        // An empty launcher is the default. The window is shown and waited for until it is
        // exposed, so clicks and keys reach real widgets.
        auto window = std::make_unique<Anteprima>(PreviewContext{folder_, "", std::move(launcher)});
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }

    static void press(Anteprima& window, int tasto) {
        QTest::mouseClick(window.tasto(tasto), Qt::LeftButton);
    }
    static int shownLines(const Anteprima& window) {
        // Each line of the page is one block of the text document, so the block count is the
        // number of lines shown.
        return window.text()->document()->blockCount();
    }
    static QString firstLine(const Anteprima& window) {
        return window.text()->document()->firstBlock().text();
    }
    static QString screenLine(int number) {
        // The text a board line has on screen, after lineForScreen, which is what the editor
        // holds.
        return QString::fromStdString(lineForScreen(boardLine(number)));
    }
    // Key presses carrying each character, accented ones too (QTest::keyClicks takes ASCII only).
    static void typeText(QWidget* widget, const QString& characters) {
        // Each key event carries one character as its text, with key code 0.
        for (const QChar c : characters) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(widget, &press);
            QApplication::sendEvent(widget, &release);
        }
    }
    double fontSize(const Anteprima& window) { return window.text()->font().pointSizeF(); }
};

TEST_F(AnteprimaTest, PagesOfTheirLimitsAndAvantiAtTheEnd) {
    // The 400 lines split into pages of 152, 197 and 51 (152+197+51 = 400), so the first page has
    // the smaller limit. Avanti on the last page changes nothing and leaves the window open.
    writeText(folder_ / "FD", boardOf(400));
    auto window = open();
    EXPECT_EQ(shownLines(*window), 152);
    EXPECT_EQ(firstLine(*window), screenLine(1));
    press(*window, kAvanti);
    EXPECT_EQ(shownLines(*window), 197);
    EXPECT_EQ(firstLine(*window), screenLine(153));
    EXPECT_TRUE(window->text()->hasFocus());
    press(*window, kAvanti);
    EXPECT_EQ(shownLines(*window), 51);
    const QString last = window->text()->toPlainText();
    EXPECT_TRUE(last.endsWith(screenLine(400)));
    press(*window, kAvanti);
    EXPECT_EQ(window->text()->toPlainText(), last);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(AnteprimaTest, InizioStartsAgainFromTheFileWithTheLaterLimit) {
    writeText(folder_ / "FD", boardOf(400));
    auto window = open();
    press(*window, kAvanti);
    press(*window, kAvanti);
    writeText(folder_ / "FD", boardOf(10));
    // Inizio reads the file again. Once it shrinks to 10 lines the page shows 10, and once it is
    // back to 400 the first page holds 197 lines, the later limit, not 152.
    press(*window, kInizio);
    EXPECT_EQ(shownLines(*window), 10);
    writeText(folder_ / "FD", boardOf(400));
    press(*window, kInizio);
    EXPECT_EQ(shownLines(*window), 197);
    EXPECT_EQ(firstLine(*window), screenLine(1));
    EXPECT_TRUE(window->text()->hasFocus());
}

TEST_F(AnteprimaTest, InizioWithTheBoardGoneIsANoticeAndThePageStays) {
    writeText(folder_ / "FD", boardOf(3));
    auto window = open();
    const QString shown = window->text()->toPlainText();
    std::filesystem::remove(folder_ / "FD");
    DialogDriver driver;
    // With the file gone, Inizio shows one notice with the preview title and the missing path, and
    // the page keeps its text.
    press(*window, kInizio);
    ASSERT_EQ(driver.shown().size(), 1u);
    EXPECT_EQ(driver.shown()[0].title, QString::fromStdString(msg::previewTitle()));
    EXPECT_EQ(driver.shown()[0].text,
              QString::fromStdString(msg::boardFileMissing(folder_ / "FD")));
    EXPECT_EQ(window->text()->toPlainText(), shown);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(AnteprimaTest, FontSizeDownToOneAndUpWithoutLimit) {
    writeText(folder_ / "FD", boardOf(1));
    auto window = open();
    EXPECT_DOUBLE_EQ(fontSize(*window), 11.25);
    for (int i = 0; i < 12; ++i) {
        press(*window, kRiduci);
    }
    // Riduci never goes below 1.0. From 1.0, thirty Espandi presses end at 31.0, one point each,
    // with no upper stop.
    EXPECT_DOUBLE_EQ(fontSize(*window), 1.0);
    press(*window, kRiduci);
    EXPECT_DOUBLE_EQ(fontSize(*window), 1.0);
    for (int i = 0; i < 30; ++i) {
        press(*window, kEspandi);
    }
    EXPECT_DOUBLE_EQ(fontSize(*window), 31.0);
}

TEST_F(AnteprimaTest, SaveOnTheFirstPageKeepsTheRestWithTheEditInWindows1252) {
    writeText(folder_ / "FD", boardOf(400));
    auto window = open();
    // The clerk overwrites "riga 1" on the first line with "Città!".
    QPlainTextEdit* text = window->text();
    text->setFocus();
    text->moveCursor(QTextCursor::Start);
    // Fifteen Right moves put the cursor after the first 15 characters. Six Shift+Right moves
    // select the next six, which the typed "Città!" replaces.
    for (int i = 0; i < 15; ++i) {
        QTest::keyClick(text, Qt::Key_Right);
    }
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(text, Qt::Key_Right, Qt::ShiftModifier);
    }
    typeText(text, QString::fromUtf8("Città!"));
    DialogDriver driver;
    press(*window, kSalva);
    ASSERT_EQ(driver.shown().size(), 1u);
    EXPECT_EQ(driver.shown()[0].text.toStdString(),
              "Il tableau è stato salvato in '" + (folder_ / "FD").string() + "'");

    // The edited line keeps the frame bytes of the board, as the lines left alone do.
    std::string edited = boardLine(1);
    edited.replace(15, 6, "Citt\xE0!");
    std::string expected = edited + "\r\n";
    for (int i = 2; i <= 400; ++i) {
        expected += boardLine(i) + "\r\n";
    }
    EXPECT_EQ(fileText(folder_ / "FD"), expected);
    // The page stays as edited and the preview goes on after it.
    EXPECT_TRUE(firstLine(*window).startsWith(QString::fromUtf8("|      |      |Città!")));
    press(*window, kAvanti);
    EXPECT_EQ(firstLine(*window), screenLine(153));
}

TEST_F(AnteprimaTest, SaveThatFailsIsANoticeAndTheWindowStays) {
    writeText(folder_ / "FD", boardOf(2));
    auto window = open();
    std::filesystem::remove(folder_ / "FD");
    // FD becomes a folder, so saving fails. The notice has the preview title and names FD.
    std::filesystem::create_directory(folder_ / "FD");
    DialogDriver driver;
    press(*window, kSalva);
    ASSERT_EQ(driver.shown().size(), 1u);
    EXPECT_EQ(driver.shown()[0].title, QString::fromStdString(msg::previewTitle()));
    EXPECT_TRUE(driver.shown()[0].text.contains("FD")) << driver.shown()[0].text.toStdString();
    EXPECT_TRUE(window->isVisible());
}

TEST_F(AnteprimaTest, SaveOverABoardBuiltSinceIsANoticeAndWritesNothing) {
    writeText(folder_ / "FD", boardOf(2));
    auto window = open();
    // The board on disk changed after the window read it, so Salva shows boardChangedSincePreview
    // and the newer file stays as it is.
    writeText(folder_ / "FD", boardOf(7));  // another run built the board again meanwhile
    DialogDriver driver;
    press(*window, kSalva);
    ASSERT_EQ(driver.shown().size(), 1u);
    EXPECT_EQ(driver.shown()[0].title, QString::fromStdString(msg::previewTitle()));
    EXPECT_EQ(driver.shown()[0].text.toStdString(), msg::boardChangedSincePreview(folder_ / "FD"));
    EXPECT_EQ(fileText(folder_ / "FD"), boardOf(7));
    EXPECT_TRUE(window->isVisible());
}

TEST_F(AnteprimaTest, EmailWritesTheHandOffBytesThenStartsTheMailProgram) {
    writeText(folder_ / "FD", "Hotel CITT\xC0\r\n" + boardLine(7) + "\r\n");
    std::string seenAtStart;
    // The launcher reads e-mail.txt when it is called, which shows the file is already complete
    // when the mail program starts.
    auto window = open([&](const std::filesystem::path& folder) {
        seenAtStart = fileText(folder / "e-mail.txt");
    });
    press(*window, kEmail);
    const std::string expected =
        "OGGETTO\r\nHotel CITT\xC0\r\n" + lineForScreen(boardLine(7)) + "\r\n";
    EXPECT_EQ(fileText(folder_ / "e-mail.txt"), expected);
    EXPECT_EQ(seenAtStart, expected);
}

TEST_F(AnteprimaTest, EmailStartsPostexFromThePathInTheDataFolder) {
    writeText(folder_ / "FD", boardOf(1));
    const std::filesystem::path bin = folder_ / "bin";
    std::filesystem::create_directories(bin);
    const std::filesystem::path record = folder_ / "avviato";
    // The script writes its working directory and the first line of e-mail.txt to a .part file,
    // then renames it, so waitForFile never sees it half written. The first line shows that postex
    // runs in the data folder.
    writeScript(bin / "postex", "{ pwd; head -1 e-mail.txt; } > '" + record.string() +
                                    ".part'\nmv '" + record.string() + ".part' '" +
                                    record.string() + "'\n");
    const std::string oldPath = std::getenv("PATH");
    setenv("PATH", (bin.string() + ":" + oldPath).c_str(), 1);
    auto window = open();
    DialogDriver driver;
    press(*window, kEmail);
    // PATH is put back right after the click, which has already found the program.
    setenv("PATH", oldPath.c_str(), 1);
    ASSERT_TRUE(waitForFile(record));
    EXPECT_EQ(fileText(record), folder_.string() + "\nOGGETTO\r\n");
    // The preview waits for it now: a program that ends well without a word is still reported.
    ASSERT_EQ(driver.shown().size(), 1u);
    // A script that ends well without printing anything still gets mailHandedOver as its notice.
    EXPECT_EQ(driver.shown()[0].text, QString::fromStdString(msg::mailHandedOver()));
}

TEST_F(AnteprimaTest, EmailWithoutAMailProgramIsANotice) {
    writeText(folder_ / "FD", boardOf(1));
    const std::string oldPath = std::getenv("PATH");
    // PATH holds only the data folder, where there is no postex, so the notice names postex and
    // programFolder().
    setenv("PATH", folder_.c_str(), 1);
    auto window = open();
    DialogDriver driver;
    press(*window, kEmail);
    setenv("PATH", oldPath.c_str(), 1);
    ASSERT_EQ(driver.shown().size(), 1u);
    EXPECT_EQ(driver.shown()[0].title, QString::fromStdString(msg::mailTitle()));
    EXPECT_EQ(driver.shown()[0].text,
              QString::fromStdString(msg::mailProgramNotFound("postex", programFolder())));
    EXPECT_TRUE(window->isVisible());
}

TEST_F(AnteprimaTest, MissingBoardIsANoticeInsteadOfAWindow) {
    DialogDriver driver;
    // The station "12" makes the preview look for FD12. As it is missing, only a notice appears
    // and no window.
    showAnteprima(PreviewContext{folder_, "12", {}}, nullptr);
    ASSERT_EQ(driver.shown().size(), 1u);
    EXPECT_EQ(driver.shown()[0].title, QString::fromStdString(msg::previewTitle()));
    EXPECT_EQ(driver.shown()[0].text,
              QString::fromStdString(msg::boardFileMissing(folder_ / "FD12")));
}

TEST_F(AnteprimaTest, ShownModallyOverItsParentUntilEsci) {
    writeText(folder_ / "FD", boardOf(1));
    QWidget parent;
    parent.show();
    bool seen = false;
    // showAnteprima blocks while the modal window runs, so the checks run from a zero-delay timer
    // inside its event loop. Pressing Esci there ends the call.
    QTimer::singleShot(0, [&] {
        auto* window = qobject_cast<Anteprima*>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        seen = window->isModal() && window->parentWidget() == &parent;
        QTest::mouseClick(window->tasto(kEsci), Qt::LeftButton);
    });
    showAnteprima(PreviewContext{folder_, "", {}}, &parent);
    EXPECT_TRUE(seen);
}

TEST_F(AnteprimaTest, ControlsAsDesigned) {
    writeText(folder_ / "FD", boardOf(1));
    auto window = open();
    EXPECT_EQ(window->windowTitle(), "Anteprima di Stampa");
    // Above the program's windows as a modal one, not above other programs.
    EXPECT_FALSE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    // Application-modal with no minimize or maximize button.
    EXPECT_EQ(window->windowModality(), Qt::ApplicationModal);
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    const QStringList captions = {"&Esci",   "&Riduci", "E&spandi", "&Avanti",
                                  "&Inizio", "E-&mail", "Sa&lva",   "Indie&tro"};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(window->tasto(i)->text(), captions[i]);
        EXPECT_TRUE(window->rect().contains(window->tasto(i)->geometry())) << i;
        EXPECT_GT(window->tasto(i)->y(), window->text()->geometry().bottom()) << i;
    }
    // One row, left to right 1, 2, 7 ("Indie&tro"), 3 to 6, the page label, then 0.
    std::vector<QWidget*> row;
    for (const int i : {1, 2, 7, 3, 4, 5, 6}) {
        row.push_back(window->tasto(i));
    }
    row.push_back(window->pageLabel());
    row.push_back(window->tasto(kEsci));
    // Each widget's right edge must lie left of the next widget's x, so the row is in this order
    // without overlap.
    for (std::size_t i = 0; i + 1 < row.size(); ++i) {
        EXPECT_LT(row[i]->geometry().right(), row[i + 1]->x()) << i;
    }
    EXPECT_EQ(window->pageLabel()->y(), window->tasto(kAvanti)->y());
    EXPECT_EQ(window->text()->font().families().value(0), "Courier New");
    EXPECT_EQ(window->text()->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_FALSE(window->text()->isReadOnly());
    // Both backgrounds are pinned as RGB values.
    EXPECT_EQ(window->text()->palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0xC0));
    EXPECT_EQ(window->palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xFF));
}

TEST_F(AnteprimaTest, ThePageNumberAndIndietroFollowThePageShown) {
    writeText(folder_ / "FD", boardOf(400));  // pages of 152, 197 and 51 lines
    auto window = open();
    QPushButton* avanti = window->tasto(kAvanti);
    QPushButton* indietro = window->tasto(kIndietro);
    // Avanti and Indietro are enabled only when a page exists after or before the one shown.
    EXPECT_EQ(window->pageLabel()->text(), "Pagina 1 di 3");
    EXPECT_TRUE(avanti->isEnabled());
    EXPECT_FALSE(indietro->isEnabled());
    press(*window, kAvanti);
    EXPECT_EQ(window->pageLabel()->text(), "Pagina 2 di 3");
    EXPECT_TRUE(indietro->isEnabled());
    press(*window, kAvanti);
    EXPECT_EQ(window->pageLabel()->text(), "Pagina 3 di 3");
    EXPECT_FALSE(avanti->isEnabled());
    EXPECT_TRUE(window->pageLabel()->isVisible());
    EXPECT_TRUE(testing::saveScreenshot(*window, "anteprima_pagina_3_di_3"));
    press(*window, kIndietro);
    EXPECT_EQ(window->pageLabel()->text(), "Pagina 2 di 3");
    EXPECT_EQ(firstLine(*window), screenLine(153));
    EXPECT_EQ(shownLines(*window), 197);
    EXPECT_TRUE(avanti->isEnabled());
    EXPECT_TRUE(window->text()->hasFocus());
    // Alt+T matches the "&t" in "Indie&tro".
    EXPECT_EQ(indietro->shortcut(), QKeySequence(Qt::ALT | Qt::Key_T));
    press(*window, kIndietro);
    EXPECT_EQ(window->pageLabel()->text(), "Pagina 1 di 3");
    EXPECT_EQ(shownLines(*window), 152);
    EXPECT_FALSE(indietro->isEnabled());
    // From Inizio the pages are 197, 197 and 6 lines (197+197+6 = 400), still three pages.
    press(*window, kInizio);  // a first page of the later limit: 197 lines, then 197 and 6
    EXPECT_EQ(window->pageLabel()->text(), "Pagina 1 di 3");
}

TEST_F(AnteprimaTest, AShortBoardIsOnePageWithBothWaysOff) {
    // Three lines fit on one page, so both Avanti and Indietro are disabled.
    writeText(folder_ / "FD", boardOf(3));
    auto window = open();
    EXPECT_EQ(window->pageLabel()->text(), "Pagina 1 di 1");
    EXPECT_FALSE(window->tasto(kAvanti)->isEnabled());
    EXPECT_FALSE(window->tasto(kIndietro)->isEnabled());
}

TEST_F(AnteprimaTest, SavingIsConfirmedInANotice) {
    writeText(folder_ / "FD", boardOf(2));
    auto window = open();
    DialogDriver driver;
    // inspectWith runs while the message box form is shown, so the screenshot captures the notice
    // itself.
    driver.inspectWith([](dialog::MsgBox_Form& form) {
        EXPECT_TRUE(testing::saveScreenshot(form, "notice_tableau_salvato"));
    });
    press(*window, kSalva);
    ASSERT_EQ(driver.shown().size(), 1u);
    EXPECT_EQ(driver.shown()[0].title, "Anteprima di Stampa");
    EXPECT_EQ(driver.shown()[0].text.toStdString(),
              "Il tableau è stato salvato in '" + (folder_ / "FD").string() + "'");
    // Saving an unchanged page writes back the same bytes as boardOf(2).
    EXPECT_EQ(fileText(folder_ / "FD"), boardOf(2));
    EXPECT_TRUE(window->isVisible());
}

TEST_F(AnteprimaTest, ScreenshotOverTheDemoBoard) {
    const board::FixedClock clock{board::LocalDateTime{2026, 12, 8, 10, 0, 0}};
    // Writes a demo hotel and builds its board with CreaTableau under a fixed clock, so the window
    // shows a full board for the screenshot.
    demo::writeDemoHotel(folder_, demo::DemoSize{24, 40, 60, 7}, clock);
    const board::BoardRequest request{1, 1, "0", "999", "08/12/2026", 0, ""};
    board::CreaTableau(request, {}, {folder_, "", &clock});
    auto window = open();
    EXPECT_TRUE(window->text()->toPlainText().contains(" Hotel : "));
    EXPECT_TRUE(testing::saveScreenshot(*window, "anteprima"));
}

}  // namespace
}  // namespace planora::preview
