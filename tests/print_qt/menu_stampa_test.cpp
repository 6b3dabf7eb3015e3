// The print menu driven offscreen: its lists, its six commands, the files they make and open,
// and its messages.
#include <cups/cups.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "board/clock.h"
#include "dialog/msgbox_form.h"
#include "dialog_driver.h"
#include "messages/print_messages.h"
#include "print/menu/desktop_open.h"
#include "print/menu/menu_stampa.h"
#include "screenshot.h"
#include "tests/print/print_fixture.h"
#include "url_recorder.h"

namespace planora::print::menu {
namespace {

using planora::testing::DialogDriver;
using print::testing::groups;

class MenuStampaTest : public print::testing::PrintFolderTest {
  protected:
    void SetUp() override {
        PrintFolderTest::SetUp();
        cupsSetServer("127.0.0.1:1");  // no CUPS server answers: no system printer
        data_.destinations = {{1, "Laser", 1, "laser.prn"},
                              {2, "Altro hotel PDF", 4, ""},
                              {1, "PDF uno", 4, ""},
                              {1, "Stampante PDF", 4, ""},
                              {1, "archivio pdf", 1, "archivio.prn"}};
        data_.commandSets = {{1, groups({27, 15, 0, 0, 0, 0, 27, 18}), groups({})},
                             {4, groups({7, 0, 0, 0, 0, 1, 9}), groups({})}};
        data_.codiceAssistenza = "K";
    }
    void TearDown() override {
        cupsSetServer(nullptr);
        PrintFolderTest::TearDown();
    }

    // The menu over the data folder, on screen and activated.
    std::unique_ptr<MenuStampa> openMenu(bool withBoard = true) {
        writeData(data_);
        if (withBoard) {
            writeBoard({"Tableau \xB3 uno", "Totale"});
        }
        auto menu = std::make_unique<MenuStampa>(MenuContext{folder_, "", 0, &clock_});
        menu->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(menu.get()));
        QCoreApplication::processEvents();
        return menu;
    }

    static QStringList items(QComboBox* list) {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i) {
            texts << list->itemText(i);
        }
        return texts;
    }

    static void press(MenuStampa& menu, MenuStampa::Command command) {
        QTest::mouseClick(menu.commandButton(command), Qt::LeftButton);
        QCoreApplication::processEvents();
    }

    print::testing::PrintData data_;
    board::FixedClock clock_{board::LocalDateTime{2026, 12, 8, 10, 30, 0}};
    print::testing::UrlRecorder urls_;
};

// Opening the menu copies the board file FD into doc under a name built from the fixed clock's
// minute, year to minute, so the copy must equal FD byte for byte; with the CUPS server
// unreachable the printer list holds only its placeholder, and nothing is selected in it.
TEST_F(MenuStampaTest, LoadingArchivesTheBoardAndListsThePrinters) {
    auto menu = openMenu();
    EXPECT_EQ(menu->windowTitle(), "Stampe non modificabili");
    EXPECT_EQ(menu->archivePath(), folder_ / "doc" / "fd202612081030.doc");
    EXPECT_EQ(get("doc/fd202612081030.doc"), get("FD"));
    EXPECT_EQ(items(menu->printerList()), QStringList{"<nessuna stampante>"});
    EXPECT_EQ(menu->printerList()->currentIndex(), -1);
    // Above the program's windows as their modal child, not above what it opens.
    EXPECT_FALSE(menu->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(menu->windowModality(), Qt::ApplicationModal);
    // One shortcut letter per command, in the order of the Command values 0 to 5; each button must
    // carry Alt plus its letter and say it at the end of its tooltip.
    const char keys[] = "DCPSAE";
    for (int i = 0; i < 6; ++i) {
        const QPushButton* button = menu->commandButton(static_cast<MenuStampa::Command>(i));
        EXPECT_FALSE(button->icon().isNull());
        EXPECT_EQ(button->shortcut(), QKeySequence(QString("Alt+") + keys[i])) << i;
        EXPECT_TRUE(button->toolTip().endsWith(QString("(Alt+") + keys[i] + ")"))
            << button->toolTip().toStdString();
    }
    EXPECT_TRUE(planora::testing::saveScreenshot(*menu, "menu_stampa"));
}

// A main widget passed as parent makes the menu's window transient for the main window; equal
// minimum and maximum sizes make a doubled resize a no-op.
TEST_F(MenuStampaTest, TransientForTheMainWindowAndOfFixedSize) {
    writeData(data_);
    writeBoard({"Tableau"});
    QWidget main;
    main.show();
    MenuStampa menu(MenuContext{folder_, "", 0, &clock_}, &main);
    menu.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    QCoreApplication::processEvents();
    ASSERT_NE(menu.windowHandle(), nullptr);
    EXPECT_EQ(menu.windowHandle()->transientParent(), main.windowHandle());
    EXPECT_EQ(menu.minimumSize(), menu.maximumSize());
    const QSize before = menu.size();
    menu.resize(before * 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(menu.size(), before);
}

// Return and Enter on a focused button each run its command; the recorder then holds both opened
// paths in the order the keys were pressed.
TEST_F(MenuStampaTest, ReturnOnAFocusedCommandRunsItAsSpaceDoes) {
    auto menu = openMenu();
    QPushButton* csv = menu->commandButton(MenuStampa::kCsv);
    QPushButton* archivio = menu->commandButton(MenuStampa::kArchivio);
    csv->setFocus();
    QTest::keyClick(csv, Qt::Key_Return);
    archivio->setFocus();
    QTest::keyClick(archivio, Qt::Key_Enter);
    QCoreApplication::processEvents();
    EXPECT_EQ(urls_.opened(),
              (std::vector<QString>{QString::fromStdString((folder_ / "fd.csv").string()),
                                    QString::fromStdString(menu->archivePath().string())}));
}

// Only hotel 1's destinations are listed, in data order, so "Altro hotel PDF" of hotel 2 is left
// out; the first one listed is selected.
TEST_F(MenuStampaTest, TheDestinationsOfHotelOneWithTheFirstChosen) {
    auto menu = openMenu();
    EXPECT_EQ(items(menu->destinationList()),
              (QStringList{"Laser", "PDF uno", "Stampante PDF", "archivio pdf"}));
    EXPECT_EQ(menu->destinationList()->currentText(), "Laser");
    EXPECT_EQ(menu->codiceAssistenza(), "K");
}

// Two hotel-1 entries have type 4 and "Stampante PDF" is the later one, so it is the one chosen;
// "archivio pdf" has type 1, so a name containing "pdf" alone does not make a PDF destination, and
// its file is never written.
TEST_F(MenuStampaTest, ThePdfCommandPrintsOnTheLastPdfEntryAndOpensThePdf) {
    auto menu = openMenu();
    DialogDriver driver;
    press(*menu, MenuStampa::kPdf);
    // Where the PDF was written is said as well.
    ASSERT_EQ(driver.shown().size(), 1u);
    EXPECT_EQ(driver.shown()[0].text.toStdString(),
              "Tableau stampato in PDF nel file '" + (folder_ / "fd.pdf").string() + "'");
    EXPECT_EQ(menu->destinationList()->currentText(), "Stampante PDF");  // not "archivio pdf"
    EXPECT_TRUE(std::filesystem::exists(folder_ / "fd.pdf"));
    EXPECT_FALSE(std::filesystem::exists(folder_ / "archivio.prn"));
    EXPECT_EQ(urls_.opened(),
              std::vector<QString>{QString::fromStdString((folder_ / "fd.pdf").string())});
}

// With no type-4 destination the menu shows a plain QMessageBox rather than the dialog driver's
// form, so a zero-delay timer reads and accepts whichever modal box is active once the press
// enters its event loop.
TEST_F(MenuStampaTest, WithoutAPdfDestinationTheSystemMessageBoxSaysSo) {
    data_.destinations = {{1, "Laser", 1, "laser.prn"}, {1, "archivio pdf", 1, "archivio.prn"}};
    auto menu = openMenu();
    QString title, text;
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            title = box->windowTitle();
            text = box->text();
            box->accept();
        }
    });
    press(*menu, MenuStampa::kPdf);
    EXPECT_EQ(title, "Stampa");
    EXPECT_EQ(text, "Nessuna stampante PDF impostata!");
    EXPECT_FALSE(std::filesystem::exists(folder_ / "archivio.prn"));
    EXPECT_TRUE(menu->isVisible());
}

// Laser, the first destination, has type 1 and prints to laser.prn, so the expected bytes come
// from command set 1 with the compressed box checked, followed by the board lines ending in CR LF
// and a closing form feed.
TEST_F(MenuStampaTest, ThePrintCommandTakesTheMenusOptions) {
    auto menu = openMenu();
    menu->compressedBox()->setChecked(true);
    DialogDriver driver;
    driver.inspectWith([](dialog::MsgBox_Form& form) {
        EXPECT_TRUE(planora::testing::saveScreenshot(form, "notice_tableau_stampato"));
    });
    press(*menu, MenuStampa::kStampa);
    ASSERT_EQ(driver.shown().size(), 1u);
    EXPECT_EQ(driver.shown()[0].title, "Stampa");
    EXPECT_EQ(driver.shown()[0].text.toStdString(),
              "Tableau stampato su '" + (folder_ / "laser.prn").string() + "'");
    // Compressed pitch; letter "K" keeps the frame byte.
    EXPECT_EQ(get("laser.prn"),
              std::string("\x1B\x0F\0\0\0", 5) + "Tableau \xB3 uno\r\nTotale\r\n\f");
    EXPECT_TRUE(urls_.opened().empty());
}

// The CSV is written beside FD as fd.csv, re-encoding the board's byte as a UTF-8 character after
// a byte-order mark; the archive command opens the copy made when the menu opened, and nothing new
// is written for it.
TEST_F(MenuStampaTest, CsvAndArchiveCopyAreOpenedWithTheDesktopsProgram) {
    auto menu = openMenu();
    press(*menu, MenuStampa::kCsv);
    press(*menu, MenuStampa::kArchivio);
    EXPECT_EQ(get("fd.csv"), "\xEF\xBB\xBFTableau ³ uno\r\nTotale\r\n");
    EXPECT_EQ(urls_.opened(),
              (std::vector<QString>{QString::fromStdString((folder_ / "fd.csv").string()),
                                    QString::fromStdString(menu->archivePath().string())}));
}

// With no program for CSV files the real opener fails, and the clerk is told where the file is.
TEST_F(MenuStampaTest, ACsvThatNoProgramOpensIsSaidWithItsPath) {
    // A fresh XDG tree with empty data and config directories, together with unset BROWSER,
    // DISPLAY and desktop variables, leaves the opener with no program for .csv files.
    const std::filesystem::path empty = folder_.string() + "-xdg";
    std::filesystem::create_directories(empty / "data");
    std::filesystem::create_directories(empty / "config");
    const QByteArray names[] = {"XDG_DATA_HOME",      "XDG_DATA_DIRS", "XDG_CONFIG_HOME",
                                "XDG_CONFIG_DIRS",    "BROWSER",       "DISPLAY",
                                "XDG_CURRENT_DESKTOP"};
    // Each variable's value is kept, a null QByteArray meaning unset, so that each one can be
    // restored exactly afterwards.
    std::vector<QByteArray> saved;
    for (const QByteArray& name : names) {
        saved.push_back(qgetenv(name.constData()));
    }
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString((empty / "data").string()));
    qputenv("XDG_DATA_DIRS", QByteArray::fromStdString((empty / "data").string()));
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((empty / "config").string()));
    qputenv("XDG_CONFIG_DIRS", QByteArray::fromStdString((empty / "config").string()));
    for (const char* name : {"BROWSER", "DISPLAY", "XDG_CURRENT_DESKTOP"}) {
        qunsetenv(name);
    }
    // From here on the menu opens files through DesktopOpener, so it is the emptied environment
    // that makes the open fail.
    DesktopOpener::install();
    auto menu = openMenu();
    DialogDriver driver;
    press(*menu, MenuStampa::kCsv);
    // The environment is restored and the temporary tree removed before any ASSERT, since a
    // failing ASSERT returns at once and would leave both behind.
    for (std::size_t i = 0; i < saved.size(); ++i) {
        if (saved[i].isNull()) {
            qunsetenv(names[i].constData());
        } else {
            qputenv(names[i].constData(), saved[i]);
        }
    }
    std::filesystem::remove_all(empty);
    ASSERT_EQ(driver.shown().size(), 1u);
    EXPECT_EQ(driver.shown()[0].title, "Stampa");
    EXPECT_EQ(driver.shown()[0].text.toStdString(),
              "Il file '" + (folder_ / "fd.csv").string() +
                  "' è stato scritto, ma nessun programma di questo computer lo apre. Installare "
                  "un foglio di calcolo (dal gestore dei programmi del sistema) e sceglierlo per "
                  "i file .csv con \"Apri con\"; il file si può aprire anche da sé, dalla sua "
                  "cartella");
    // A failed open still leaves the CSV written, and the menu stays visible.
    EXPECT_TRUE(std::filesystem::exists(folder_ / "fd.csv"));
    EXPECT_TRUE(menu->isVisible());
}

// Without a board file, printing is refused with the path of FD, and the archive command fails as
// well because no copy was made at opening; neither error writes a file, opens anything or closes
// the menu.
TEST_F(MenuStampaTest, FailuresAreShownAndTheMenuStays) {
    auto menu = openMenu(false);
    DialogDriver driver;
    press(*menu, MenuStampa::kStampa);
    press(*menu, MenuStampa::kArchivio);
    ASSERT_EQ(driver.titles(), (std::vector<QString>{"Stampa", "Stampa"}));
    EXPECT_EQ(driver.shown()[0].text.toStdString(),
              "Il file del tableau '" + (folder_ / "FD").string() +
                  "' non esiste: crearlo prima con \"Stampa\" nella finestra principale");
    EXPECT_TRUE(driver.shown()[1].text.startsWith("La copia d'archivio del tableau"));
    EXPECT_FALSE(std::filesystem::exists(folder_ / "laser.prn"));
    EXPECT_TRUE(urls_.opened().empty());
    EXPECT_TRUE(menu->isVisible());
}

// The only destination has neither a file nor a system printer; the expected text is the message
// helper's own for that destination name, and it must not point the clerk to the empty printer
// list.
TEST_F(MenuStampaTest, WithoutAnyPrinterStampaSaysWhatToWriteOrInstall) {
    data_.destinations = {{1, "Cassa", 1, ""}};
    auto menu = openMenu();
    DialogDriver driver;
    press(*menu, MenuStampa::kStampa);
    ASSERT_EQ(driver.titles(), std::vector<QString>{"Stampa"});
    const QString said = driver.shown()[0].text;
    EXPECT_EQ(said.toStdString(), msg::noTargetNoPrinter("Cassa"));
    EXPECT_FALSE(said.contains("elenco")) << said.toStdString();  // the list holds no printer
    EXPECT_TRUE(menu->isVisible());
}

// A zero-interval timer fires only when events are processed, so seeing the wait cursor proves the
// command lets the menu repaint while the cursor is set; afterwards no override cursor may remain.
TEST_F(MenuStampaTest, ACommandShowsTheWaitCursorWithTheMenuPaintedAndGivesItBack) {
    auto menu = openMenu();
    // A timer fires only while the menu is let paint; it notes the wait cursor when it sees it.
    bool sawWaitCursor = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        const QCursor* cursor = QApplication::overrideCursor();
        sawWaitCursor = sawWaitCursor || (cursor != nullptr && cursor->shape() == Qt::WaitCursor);
    });
    poll.start(0);
    press(*menu, MenuStampa::kCsv);
    poll.stop();
    EXPECT_TRUE(std::filesystem::exists(folder_ / "fd.csv"));
    EXPECT_TRUE(sawWaitCursor);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// When hotel 1 has no destination, a message says so as the menu opens; only the PDF and Stampa
// commands are disabled, and CSV still works.
TEST_F(MenuStampaTest, WithoutDestinationsAMessageAndOnlyThePrintCommandsAreOff) {
    data_.destinations = {{2, "Altro hotel PDF", 4, ""}};
    DialogDriver driver;
    auto menu = openMenu();
    EXPECT_EQ(driver.titles(), std::vector<QString>{"Stampa"});
    ASSERT_FALSE(driver.shown().empty());
    EXPECT_EQ(driver.shown()[0].text,
              "Nessuna destinazione di stampa in Stampanti.mdb per l'hotel 1");
    EXPECT_TRUE(menu->isVisible());
    EXPECT_FALSE(menu->commandButton(MenuStampa::kPdf)->isEnabled());
    EXPECT_FALSE(menu->commandButton(MenuStampa::kStampa)->isEnabled());
    press(*menu, MenuStampa::kCsv);
    EXPECT_TRUE(std::filesystem::exists(folder_ / "fd.csv"));
}

// The preview command moves the selection to index 2; on return the menu selects index 0 again,
// and the count of 4 shows the list was not filled a second time.
TEST_F(MenuStampaTest, ReturningFromThePreviewChoosesTheFirstDestinationAgain) {
    auto menu = openMenu();
    int previews = 0;
    menu->setPreviewCommand([&] {
        ++previews;
        menu->destinationList()->setCurrentIndex(2);
    });
    press(*menu, MenuStampa::kAnteprima);
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(menu->destinationList()->currentIndex(), 0);
    EXPECT_EQ(menu->destinationList()->count(), 4);
}

// Closing counts as accepting the dialog.
TEST_F(MenuStampaTest, TheCloseCommandClosesTheMenu) {
    auto menu = openMenu();
    press(*menu, MenuStampa::kChiudi);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(menu->result(), QDialog::Accepted);
}

// A second run within the same minute, from here or from another station sharing the folder,
// keeps the first copy; the archive command opens the copy of its own run.
TEST_F(MenuStampaTest, ASecondRunInTheSameMinuteKeepsTheFirstCopy) {
    // FD is rewritten after the first menu, so each later menu in the same minute copies the new
    // content under the next free suffix, -2 and then -3, while the first copy keeps the old
    // board.
    auto first = openMenu();
    const std::string firstBoard = get("FD");
    writeBoard({"Tableau due"});
    auto second = std::make_unique<MenuStampa>(MenuContext{folder_, "", 0, &clock_});
    auto third = std::make_unique<MenuStampa>(MenuContext{folder_, "", 0, &clock_});
    EXPECT_EQ(first->archivePath(), folder_ / "doc" / "fd202612081030.doc");
    EXPECT_EQ(second->archivePath(), folder_ / "doc" / "fd202612081030-2.doc");
    EXPECT_EQ(third->archivePath(), folder_ / "doc" / "fd202612081030-3.doc");
    EXPECT_EQ(get("doc/fd202612081030.doc"), firstBoard);
    EXPECT_EQ(get("doc/fd202612081030-2.doc"), get("FD"));
    EXPECT_NE(firstBoard, get("FD"));
    // Only the second menu is shown; its archive command must open its own -2 copy, not the first
    // run's file.
    second->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(second.get()));
    QCoreApplication::processEvents();
    press(*second, MenuStampa::kArchivio);
    EXPECT_EQ(urls_.opened(), std::vector<QString>{QString::fromStdString(
                                  (folder_ / "doc" / "fd202612081030-2.doc").string())});
}

// A plain file named doc blocks the archive folder; the menu reports it, leaves the file's content
// untouched and stays open.
TEST_F(MenuStampaTest, ADocThatIsAFileIsSaidWhenTheMenuOpens) {
    put("doc", "non una cartella");
    DialogDriver driver;
    auto menu = openMenu();
    ASSERT_EQ(driver.titles(), std::vector<QString>{"Stampa"});
    EXPECT_EQ(driver.shown()[0].text.toStdString(),
              "La copia d'archivio del tableau '" +
                  (folder_ / "doc" / "fd202612081030.doc").string() + "' non è stata creata: '" +
                  (folder_ / "doc").string() +
                  "' è un file e non la cartella d'archivio: rinominarlo o spostarlo altrove "
                  "perché le copie d'archivio del tableau possano essere create");
    EXPECT_EQ(get("doc"), "non una cartella");
    EXPECT_TRUE(menu->isVisible());
}

TEST_F(MenuStampaTest, ADocLinkLeadingOutOfTheDataFolderIsRefused) {
    // The outside folder sits next to the data folder, so a copy made through the link would be
    // written outside it.
    const std::filesystem::path outside = folder_.string() + "-fuori";
    std::filesystem::create_directory(outside);
    std::filesystem::create_directory_symlink(outside, folder_ / "doc");
    DialogDriver driver;
    auto menu = openMenu();
    // Emptiness is read and the folder removed before any ASSERT can return early and leave it
    // behind.
    const bool empty = std::filesystem::is_empty(outside);
    std::filesystem::remove_all(outside);
    EXPECT_TRUE(empty) << "a copy was written out of the data folder";
    ASSERT_EQ(driver.titles(), std::vector<QString>{"Stampa"});
    EXPECT_EQ(driver.shown()[0].text.toStdString(),
              "La copia d'archivio del tableau '" +
                  (folder_ / "doc" / "fd202612081030.doc").string() + "' non è stata creata: '" +
                  (folder_ / "doc").string() + "' è un collegamento a '" + outside.string() +
                  "', fuori dalla cartella dei dati: le copie d'archivio non vi sono scritte; "
                  "sostituirlo con una cartella");
}

// A relative link target resolves against the link's own folder, so doc leads to archivio inside
// the data folder and the copy lands there without a message.
TEST_F(MenuStampaTest, ADocLinkWithinTheDataFolderServes) {
    std::filesystem::create_directory(folder_ / "archivio");
    std::filesystem::create_directory_symlink("archivio", folder_ / "doc");
    DialogDriver driver;
    auto menu = openMenu();
    EXPECT_TRUE(driver.titles().empty());
    EXPECT_EQ(get("archivio/fd202612081030.doc"), get("FD"));
}

}  // namespace
}  // namespace planora::print::menu
