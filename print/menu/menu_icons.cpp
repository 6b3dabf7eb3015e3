/*
 * Maps each print-menu command number, 0 to 5, to its picture, its Alt shortcut and its tooltip.
 * All three come from one six-entry table, so they stay in step. The picture is the desktop
 * theme's icon when there is one, else a 48-pixel sheet drawn here with the command's label on a
 * coloured band. The tooltip joins the table's text with the shortcut's native spelling, so
 * changing a key in the table changes both.
 */
#include "print/menu/menu_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <array>

namespace planora::print::menu {

namespace {

struct CommandPicture {
    const char* theme;    // freedesktop icon name
    const char* label;    // what the drawn sheet says
    QColor colour;        // of the drawn sheet's band
    const char* toolTip;  // the command
    Qt::Key key;          // pressed with Alt
};

// The position in the table is the command number: entry i serves button i, so the entries must
// keep the order of MenuStampa::Command.
const std::array<CommandPicture, 6> kIcons{{
    {"document-open", "DOC", QColor(0x6A, 0x8C, 0xC8), "Apri la copia d'archivio del tableau",
     Qt::Key_D},
    {"x-office-spreadsheet", "CSV", QColor(0x3C, 0x9A, 0x5A), "Esporta il tableau in CSV e aprilo",
     Qt::Key_C},
    {"application-pdf", "PDF", QColor(0xC8, 0x3C, 0x3C), "Stampa il tableau in PDF", Qt::Key_P},
    {"document-print", "STAMPA", QColor(0x50, 0x50, 0x50), "Stampa il tableau", Qt::Key_S},
    {"document-print-preview", "ANTEPR.", QColor(0xC8, 0x8C, 0x28), "Anteprima di stampa",
     Qt::Key_A},
    {"window-close", "ESCI", QColor(0x80, 0x80, 0x80), "Chiudi il menu di stampa", Qt::Key_E},
}};

// A sheet with a folded corner and a coloured band naming the command.
QPixmap drawnSheet(const CommandPicture& icon) {
    constexpr int kSize = 48;
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath sheet;
    sheet.moveTo(8, 2);
    sheet.lineTo(32, 2);
    sheet.lineTo(40, 10);
    sheet.lineTo(40, 46);
    sheet.lineTo(8, 46);
    sheet.closeSubpath();
    painter.setPen(QPen(Qt::darkGray, 1.5));
    painter.setBrush(Qt::white);
    painter.drawPath(sheet);
    painter.drawLine(32, 2, 32, 10);
    painter.drawLine(32, 10, 40, 10);
    for (int y = 16; y <= 22; y += 6) {
        painter.drawLine(12, y, 36, y);
    }
    painter.fillRect(QRectF(3, 28, 42, 14), icon.colour);
    painter.setPen(Qt::white);
    QFont font;
    // Three-letter labels (DOC, CSV, PDF) get 11 pixels, while the longer STAMPA, ANTEPR. and ESCI
    // get 8 to fit the 42-pixel band; every label has at least three characters, so index 3 is at
    // most the terminator.
    font.setPixelSize(icon.label[3] == '\0' ? 11 : 8);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRectF(3, 28, 42, 14), Qt::AlignCenter, icon.label);
    return pixmap;
}

}  // namespace

QIcon commandIcon(int command) {
    // at() throws std::out_of_range for a number outside 0 to 5 instead of reading past the table.
    const CommandPicture& icon = kIcons.at(static_cast<std::size_t>(command));
    return QIcon::fromTheme(icon.theme, QIcon(drawnSheet(icon)));
}

QKeySequence commandShortcut(int command) {
    return QKeySequence(Qt::ALT | kIcons.at(static_cast<std::size_t>(command)).key);
}

QString commandToolTip(int command) {
    return QString::fromUtf8(kIcons.at(static_cast<std::size_t>(command)).toolTip) + " (" +
           commandShortcut(command).toString(QKeySequence::NativeText) + ")";
}

}  // namespace planora::print::menu
