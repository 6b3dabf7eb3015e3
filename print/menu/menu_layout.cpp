// The controls of the print menu: captions, fonts and places.
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "dialog/fonts.h"
#include "print/menu/menu_icons.h"
#include "print/menu/menu_stampa.h"

namespace planora::print::menu {

namespace {

constexpr double kTextPoints = 9.75;
// The buttons are 16 pixels wider and taller than the 48-pixel icon drawn in them.
constexpr int kButtonSide = 64;
constexpr int kIconSide = 48;

QComboBox* list(QWidget* parent, const QString& name) {
    auto* combo = new QComboBox(parent);
    // The object name lets the list be found by name, for example with findChild.
    combo->setObjectName(name);
    combo->setFont(dialog::arialFont(kTextPoints));
    combo->setMinimumWidth(260);
    return combo;
}

QCheckBox* option(QWidget* parent, const QString& name, const QString& caption) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    box->setFont(dialog::corbelFont(kTextPoints));
    return box;
}

QLabel* heading(QWidget* parent, const QString& caption) {
    auto* label = new QLabel(caption, parent);
    label->setFont(dialog::corbelFont(kTextPoints, true));
    return label;
}

}  // namespace

void MenuStampa::buildControls() {
    setWindowTitle("Stampe non modificabili");
    // Above the program's own windows as their modal child, not above the viewer or the
    // spreadsheet it opens.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    // Application-modal: input to every other window of the program is blocked while the menu is
    // open.
    setWindowModality(Qt::ApplicationModal);

    // The headings are kept in the order the grid places them: the title row, then the captions of
    // the two lists.
    label1_ = {heading(this, "SELEZIONE"), heading(this, "Virtuale "), heading(this, "Stampante ")};
    combo1_ = list(this, "Combo1");
    combo2_ = list(this, "Combo2");
    chk_ = option(this, "Chk", "Stampa Compressa");
    chk2_ = option(this, "Chk2", "Stampa orizzontale");
    chk3_ = option(this, "Chk3", "Stampa fronte / retro");

    // Row 0 is the heading across both columns, rows 1 and 2 a caption and its list, rows 3 to 5
    // the options in the second column, and row 6 the command buttons.
    auto* grid = new QGridLayout(this);
    grid->addWidget(label1_[0], 0, 0, 1, 2);
    grid->addWidget(label1_[1], 1, 0);
    grid->addWidget(combo1_, 1, 1);
    grid->addWidget(label1_[2], 2, 0);
    grid->addWidget(combo2_, 2, 1);
    grid->addWidget(chk_, 3, 1);
    grid->addWidget(chk2_, 4, 1);
    grid->addWidget(chk3_, 5, 1);

    auto* buttons = new QHBoxLayout();
    // Button i gets command i: its icon, shortcut and tooltip come from entry i of the icon table,
    // and a click runs Command i, so the button order follows the Command enum.
    for (std::size_t i = 0; i < tst_.size(); ++i) {
        auto* button = new QPushButton(this);
        button->setObjectName(QString("Tst%1").arg(i));
        button->setIcon(commandIcon(static_cast<int>(i)));
        button->setIconSize(QSize(kIconSide, kIconSide));
        button->setFixedSize(kButtonSide, kButtonSide);
        button->setShortcut(commandShortcut(static_cast<int>(i)));
        button->setToolTip(commandToolTip(static_cast<int>(i)));
        // No button becomes the dialog's default when focused, so Return is left to the event
        // filter.
        button->setAutoDefault(false);
        button->installEventFilter(this);  // Return runs the focused button, as Space does
        const auto command = static_cast<Command>(i);
        connect(button, &QPushButton::clicked, this, [this, command] { runCommand(command); });
        buttons->addWidget(button);
        // commandButton looks buttons up by command, so slot i must hold button i.
        tst_[i] = button;
    }
    grid->addLayout(buttons, 6, 0, 1, 2);
    // Fixed like the main window and the preview: it cannot be maximised or stretched.
    grid->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace planora::print::menu
