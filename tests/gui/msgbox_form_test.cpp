// The message dialog on screen: button sets, answers of the real buttons, size and places.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QWindow>
#include <QtMath>
#include <optional>

#include "dialog/msgbox_form.h"
#include "dialog/msgbox_routine.h"
#include "dialog_driver.h"
#include "screenshot.h"

namespace planora::dialog {
namespace {

using testing::DialogDriver;

// One row of the table: buttons is the set code passed to MostraMessaggio, press is the index the
// driver clicks, and answer is the value MostraMessaggio must return.
struct PressCase {
    std::int16_t buttons;
    int press;
    std::int16_t answer;
    std::array<const char*, 3> shown;  // captions of the visible buttons, nullptr for hidden
};

// Lets gtest print a failing case as its set and pressed index instead of raw bytes.
void PrintTo(const PressCase& c, std::ostream* out) {
    *out << "button set " << c.buttons << ", T " << c.press << " pressed";
}

class MsgBoxPressTest : public ::testing::TestWithParam<PressCase> {};

TEST_P(MsgBoxPressTest, ShowsTheButtonSetAndReturnsTheAnswerOfTheButtonPressed) {
    const PressCase& c = GetParam();
    // The driver is given a single scripted press, the button at index c.press.
    DialogDriver driver({c.press});
    EXPECT_EQ(MostraMessaggio(QString("Messaggio"), c.buttons, QString("Titolo")), c.answer);
    ASSERT_EQ(driver.shown().size(), 1u);
    const testing::ShownDialog& shown = driver.shown()[0];
    // For each of the three slots, visibility must match whether the row gives a caption, and a
    // visible button's caption must match the row.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(shown.visible[i], c.shown[i] != nullptr) << "T " << i;
        if (c.shown[i] != nullptr) {
            EXPECT_EQ(shown.captions[i], c.shown[i]) << "T " << i;
        }
    }
    EXPECT_EQ(shown.title, "Titolo");
    EXPECT_EQ(shown.text, "Messaggio");
}

// Traced from the rows: sets 0 and 48 show a single Ok that returns 0. Sets 36, 4 and 300 show Si
// and No, with index 0 giving 6 and index 1 giving 7. Set 1 shows Ok, Ok, Annulla, and its two Ok
// buttons answer differently (0 and 7).
INSTANTIATE_TEST_SUITE_P(ButtonSets, MsgBoxPressTest,
                         ::testing::Values(PressCase{48, 0, 0, {"Ok", nullptr, nullptr}},
                                           PressCase{0, 0, 0, {"Ok", nullptr, nullptr}},
                                           PressCase{36, 0, 6, {"Si", "No", nullptr}},
                                           PressCase{36, 1, 7, {"Si", "No", nullptr}},
                                           PressCase{4, 1, 7, {"Si", "No", nullptr}},
                                           PressCase{300, 0, 6, {"Si", "No", nullptr}},
                                           PressCase{35, 2, 2, {"Si", "No", "Annulla"}},
                                           PressCase{51, 0, 6, {"Si", "No", "Annulla"}},
                                           PressCase{1, 0, 0, {"Ok", "Ok", "Annulla"}},
                                           PressCase{1, 1, 7, {"Ok", "Ok", "Annulla"}}),
                         [](const ::testing::TestParamInfo<PressCase>& info) {
                             // Instance names such as set36press1 are unique because no set and
                             // press pair repeats in the table.
                             return "set" + std::to_string(info.param.buttons) + "press" +
                                    std::to_string(info.param.press);
                         });

TEST(MsgBoxAnswer, ClosingWithoutAButtonReturnsThePreviousAnswer) {
    // Script: press index 1, close, press index 2, close. Closing the second dialog returns 7, the
    // answer of the first, and closing the fourth returns 2, the answer of the third. So closing
    // repeats the last answer rather than a fixed value.
    DialogDriver driver({1, DialogDriver::kCloseWindow, 2, DialogDriver::kCloseWindow});
    EXPECT_EQ(MostraMessaggio(QString("Continuare?"), 36, QString("Domanda")), 7);
    EXPECT_EQ(MostraMessaggio(QString("Avviso"), 48, QString("Avviso")), 7);
    EXPECT_EQ(MostraMessaggio(QString("Salvare?"), 35, QString("Domanda")), 2);
    EXPECT_EQ(MostraMessaggio(QString("Avviso"), 48, QString("Avviso")), 2);
}

// The board::Message overload takes its title from the notice and shows one button. The
// std::string overload treats its bytes as UTF-8, so the shown text equals QString::fromUtf8 of
// the same literal.
TEST(MsgBoxAnswer, UtfEightTextsAndCoreNotices) {
    DialogDriver driver;
    const board::Message notice{"Camere errate!", "Controllare l'intervallo di camere richiesto!"};
    EXPECT_EQ(MostraMessaggio(notice), 0);
    EXPECT_EQ(MostraMessaggio(std::string("Perché così"), 48, std::string("Attenzione")), 0);
    ASSERT_EQ(driver.shown().size(), 2u);
    EXPECT_EQ(driver.shown()[0].title, "Camere errate!");
    EXPECT_FALSE(driver.shown()[0].visible[1]);
    EXPECT_EQ(driver.shown()[1].text, QString::fromUtf8("Perché così"));
}

// Geometry of the dialog as it is shown, taken inside the dialog's own event loop.
struct Seen {
    bool modal = false;
    bool onTop = false;
    bool titleBold = false;
    QSize client;
    QSize available;  // the screen's available area
    QRect title, text, viewport;
    std::vector<QString> lines;
    int shownLines = 0;          // lines as the box lays them out, wrapped ones counted
    int widestShown = 0;         // the widest of them, in pixels
    int scrollRange = 0;         // how far the box scrolls; 0 when the whole message shows
    std::vector<QRect> buttons;  // visible ones, in index order
    // QFontMetrics has no default constructor, so it starts from a default QFont. showAndMeasure
    // overwrites it with the message box's own metrics.
    QFontMetrics metrics{QFont()};
};

// The inspector runs while the dialog is on screen, so every geometry value is the laid-out one. A
// non-empty picture also saves a screenshot under that name.
Seen showAndMeasure(const QString& message, std::int16_t buttons, const QString& picture = {}) {
    Seen seen;
    DialogDriver driver;
    driver.inspectWith([&](MsgBox_Form& form) {
        seen.modal = form.isModal();
        seen.onTop = form.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        seen.titleBold = form.titleStrip()->font().bold();
        seen.client = form.size();
        seen.title = form.titleStrip()->geometry();
        seen.text = form.messageBox()->geometry();
        seen.viewport = form.messageBox()->viewport()->geometry();
        seen.metrics = form.messageBox()->fontMetrics();
        seen.available = form.screen()->availableGeometry().size();
        // Each text block is one paragraph of the message. lines keeps the paragraph texts, and
        // the layout lines inside each block count the wrapped lines.
        for (QTextBlock b = form.messageBox()->document()->begin(); b.isValid(); b = b.next()) {
            seen.lines.push_back(b.text());
            const QTextLayout* layout = b.layout();
            for (int i = 0; i < layout->lineCount(); ++i) {
                // qCeil rounds fractional widths up, so a line of 99.3 px counts as 100 and must
                // still fit the integer viewport width.
                seen.widestShown =
                    std::max(seen.widestShown, qCeil(layout->lineAt(i).naturalTextWidth()));
            }
            // max(…, 1) counts a block with no laid-out line as one line, so an empty paragraph
            // still takes height.
            seen.shownLines += std::max(layout->lineCount(), 1);
        }
        seen.scrollRange = form.messageBox()->verticalScrollBar()->maximum();
        // Only visible buttons are kept, so an index into seen.buttons is not necessarily the
        // form's button index.
        for (int i = 0; i < 3; ++i) {
            if (form.button(i)->isVisible()) {
                seen.buttons.push_back(form.button(i)->geometry());
            }
        }
        if (!picture.isEmpty()) {
            EXPECT_TRUE(testing::saveScreenshot(form, picture));
        }
    });
    MostraMessaggio(message, buttons, QString("Titolo del messaggio"));
    return seen;
}

// The height check multiplies laid-out lines by line spacing; for example, 3 lines at 17 px need a
// viewport at least 51 px tall. A scroll range of 0 confirms that nothing is hidden.
void expectWholeMessageVisible(const Seen& seen) {
    EXPECT_LE(seen.widestShown, seen.viewport.width());
    EXPECT_LE(seen.shownLines * seen.metrics.lineSpacing(), seen.viewport.height());
    EXPECT_EQ(seen.scrollRange, 0);
    EXPECT_LE(seen.text.right(), seen.client.width());
}

void expectWithinTheScreen(const Seen& seen) {
    EXPECT_LE(seen.client.width(), seen.available.width());
    EXPECT_LE(seen.client.height(), seen.available.height());
}

void expectButtonsInOneCentredRowBelowTheText(const Seen& seen) {
    ASSERT_FALSE(seen.buttons.empty());
    for (std::size_t i = 0; i < seen.buttons.size(); ++i) {
        EXPECT_GT(seen.buttons[i].top(), seen.text.bottom());
        EXPECT_EQ(seen.buttons[i].top(), seen.buttons[0].top());
        EXPECT_LE(seen.buttons[i].bottom(), seen.client.height());
        if (i > 0) {
            // QRect::right() is left + width − 1, hence the extra −1. 70/15 ≈ 4.67 px with a
            // tolerance of 1.0, so gaps of 4 or 5 px pass.
            const int gap = seen.buttons[i].left() - seen.buttons[i - 1].right() - 1;
            EXPECT_NEAR(gap, 70 / 15.0, 1.0);  // 70 twips
        }
    }
    const int leftMargin = seen.buttons.front().left();
    // client.width() − 1 is the last pixel column, matching right()'s inclusive edge. Margins may
    // differ by at most 2 px.
    const int rightMargin = seen.client.width() - 1 - seen.buttons.back().right();
    EXPECT_LE(std::abs(leftMargin - rightMargin), 2);
}

TEST(MsgBoxGeometry, ModalNotOverOtherProgramsWithBoldTitleStripAcrossTheTop) {
    const Seen seen = showAndMeasure("Avviso", 48);
    EXPECT_TRUE(seen.modal);
    EXPECT_FALSE(seen.onTop);
    EXPECT_TRUE(seen.titleBold);
    EXPECT_EQ(seen.title.top(), 0);
    EXPECT_EQ(seen.title.width(), seen.client.width());
    EXPECT_GE(seen.text.top(), seen.title.bottom());
}

// Above the program's window it is shown over, as its transient child.
TEST(MsgBoxGeometry, TransientForTheWindowItIsShownOver) {
    // The main window is shown and made active first, so it is the active window when the dialog
    // opens. The check requires it to be both the dialog's parent widget and its transient parent.
    QWidget main;
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    bool transient = false;
    DialogDriver driver;
    driver.inspectWith([&](MsgBox_Form& form) {
        transient = form.parentWidget() == &main && form.windowHandle() != nullptr &&
                    form.windowHandle()->transientParent() == main.windowHandle();
    });
    MostraMessaggio(QString("Avviso"), 48, QString("Titolo"));
    EXPECT_TRUE(transient);
}

TEST(MsgBoxGeometry, LinesBrokenByCarriageReturnsAllShowAndButtonsSitBelow) {
    const Seen seen = showAndMeasure(
        "La data deve essere inserita \r\nnel formato gg/mm/aaaa\rterza riga", 35, "msgbox");
    EXPECT_EQ(seen.lines, (std::vector<QString>{"La data deve essere inserita ",
                                                "nel formato gg/mm/aaaa", "terza riga"}));
    expectWholeMessageVisible(seen);
    expectButtonsInOneCentredRowBelowTheText(seen);
    EXPECT_EQ(seen.buttons.size(), 3u);
}

TEST(MsgBoxGeometry, LongAndManyLinedMessagesGrowTheWindow) {
    const Seen small = showAndMeasure("Breve", 36);
    // 140 W characters on one line must widen the window, and 15 short lines must make it taller
    // than the one-word baseline.
    const QString longLine(140, QChar('W'));
    const Seen wide = showAndMeasure("Prima\r" + longLine + "\rUltima", 36);
    QString many = "1";
    for (int i = 2; i <= 15; ++i) {
        many += "\r" + QString::number(i);
    }
    const Seen tall = showAndMeasure(many, 48);
    EXPECT_GT(wide.client.width(), small.client.width());
    EXPECT_GT(tall.client.height(), small.client.height());
    for (const Seen* seen : {&small, &wide, &tall}) {
        expectWholeMessageVisible(*seen);
        expectButtonsInOneCentredRowBelowTheText(*seen);
    }
    EXPECT_EQ(tall.lines.size(), 15u);
}

TEST(MsgBoxGeometry, ALongPathWrapsWithinTheScreen) {
    // A path of 344 characters without a blank, in a message of the file writer.
    QString path = "/srv/condivisa";
    // Segments are appended until the length reaches at least 344, then truncated to exactly 344.
    // The path has no blank, so it cannot be broken at a space.
    while (path.size() < 344) {
        path += "/cartella_dei_dati_dell_albergo";
    }
    path.truncate(344);
    const QString message = "Impossibile scrivere il file '" + path + "/FD': il disco è pieno";
    const Seen seen = showAndMeasure(message, 48, "msgbox-long-path");
    expectWithinTheScreen(seen);
    EXPECT_GT(seen.shownLines, 2) << "the path is wrapped, not cut";
    expectWholeMessageVisible(seen);
    expectButtonsInOneCentredRowBelowTheText(seen);
}

TEST(MsgBoxGeometry, AMessageTallerThanTheScreenScrollsWithTheButtonsInSight) {
    QString many = "riga 1";
    // 400 lines exceed the screen height. The window must still fit, the box must scroll, and the
    // three buttons must stay below the text.
    for (int i = 2; i <= 400; ++i) {
        many += "\rriga " + QString::number(i);
    }
    const Seen seen = showAndMeasure(many, 35);
    expectWithinTheScreen(seen);
    EXPECT_GT(seen.scrollRange, 0) << "the message scrolls";
    EXPECT_EQ(seen.lines.size(), 400u);
    expectButtonsInOneCentredRowBelowTheText(seen);
    EXPECT_EQ(seen.buttons.size(), 3u);
}

}  // namespace
}  // namespace planora::dialog
