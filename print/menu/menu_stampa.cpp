/*
 * Runs the print menu. The constructor builds the controls and then loads: it centres the window,
 * makes the archive copy of the board and lists the system printers. The first show queues
 * activation, which reads CodiceAssistenza and the destinations and enables the PDF and print
 * commands only when a destination exists. Each button reaches runCommand with its Command; the
 * file-making commands open their result with the desktop. Failures arrive as planora::Error and
 * become notices, so the menu stays open. An archive problem found at load is kept in
 * archiveFailure_ and shown at first show or when the archive command is pressed.
 */
#include "print/menu/menu_stampa.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

#include "db/error.h"
#include "dialog/busy_cursor.h"
#include "dialog/msgbox_routine.h"
#include "messages/print_messages.h"
#include "print/csv_export.h"
#include "print/menu/archive_copy.h"
#include "print/qt/stampa.h"
#include "print/qt/system_printers.h"

namespace planora::print::menu {

using dialog::BusyCursor;

namespace {

constexpr std::int16_t kNotice = 48;

QString qText(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

}  // namespace

MenuStampa::MenuStampa(MenuContext context, QWidget* parent)
    : QDialog(parent), context_(std::move(context)) {
    // Hotel 0 is stored as 1, so page-length lookups and the print context always carry a hotel
    // number of at least 1.
    if (context_.hotel == 0) {
        context_.hotel = 1;
    }
    buildControls();
    load();
}

MenuStampa::~MenuStampa() = default;

QPushButton* MenuStampa::commandButton(Command command) const {
    return tst_.at(static_cast<std::size_t>(command));
}

void MenuStampa::load() {
    adjustSize();
    centre();
    const board::SystemClock systemClock;
    // A clock given in the context fixes the minute in the copy's name; without one, the system
    // clock is read.
    const board::Clock& clock = context_.clock != nullptr ? *context_.clock : systemClock;
    // The usual name is computed before any step that can fail, so every failure message can name
    // it.
    archivePath_ = archiveCopyPath(context_.dataFolder, context_.stationCode, clock.now());
    try {
        // A "doc" that cannot hold copies is said at once: it fails every run until it is fixed.
        prepareArchiveFolder(context_.dataFolder);
    } catch (const Error& error) {
        archiveFailure_ = msg::noArchiveCopy(archivePath_, error.what());
        archiveFolderFailed_ = true;
    }
    // Only tried when the folder check passed. A failure here does not set archiveFolderFailed_,
    // so it is shown only when the archive command is pressed.
    try {
        if (!archiveFailure_) {
            // Replaced by the name actually written, which may carry a -2, -3, ... suffix.
            archivePath_ =
                writeArchiveCopy(context_.dataFolder, context_.stationCode, archivePath_);
        }
    } catch (const Error& error) {
        // The menu opens all the same; the archive command says why it has no copy.
        archiveFailure_ = msg::noArchiveCopy(archivePath_, error.what());
    }
    combo2_->clear();
    for (const std::string& printer : qt::systemPrinterNames()) {
        combo2_->addItem(qText(printer));
    }
    // The placeholder keeps the list from being empty; isPrinterChoice treats it as no printer
    // chosen.
    if (combo2_->count() == 0) {
        combo2_->addItem(qText(std::string(msg::kNoPrinterEntry)));
    }
    // Nothing is preselected, so an untouched list gives empty text and resolveTarget falls back
    // to the destination's own target.
    combo2_->setCurrentIndex(-1);
}

void MenuStampa::centre() {
    const QScreen* screen =
        this->screen() != nullptr ? this->screen() : QApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    const QRect area = screen->geometry();
    // Centres on the whole screen geometry: a 400 by 300 window on a 1920 by 1080 screen at the
    // origin goes to 760, 390.
    move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
}

void MenuStampa::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The guard stops later shows from repeating the folder notice or reactivating the menu.
    if (!activated_) {
        activated_ = true;
        // Once the window is on screen, as a message it may show needs it there.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (archiveFolderFailed_) {
                    showFailure(*archiveFailure_);
                }
                activate();
            },
            Qt::QueuedConnection);
    }
}

bool MenuStampa::eventFilter(QObject* watched, QEvent* event) {
    auto* button = qobject_cast<QPushButton*>(watched);
    // Only key presses on the command buttons are handled here; every other event goes on to
    // QDialog.
    if (button != nullptr && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            button->click();
            // Consumed so the dialog does not also act on the same Return.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void MenuStampa::activate() {
    combo1_->clear();
    std::vector<std::string> destinations;
    // Keeps a read error from being followed by a second notice saying there are no destinations.
    bool failed = false;
    try {
        // When the hotel record is missing, the CodiceAssistenza read earlier stays in place.
        if (auto codice = readCodiceAssistenza(context_.dataFolder)) {
            codiceAssistenza_ = *codice;
        }
        destinations = destinationNames(context_.dataFolder);
    } catch (const Error& error) {
        failed = true;
        showFailure(error.what());
    }
    for (const std::string& destination : destinations) {
        combo1_->addItem(qText(destination));
    }
    const bool any = combo1_->count() > 0;
    combo1_->setCurrentIndex(any ? 0 : -1);
    commandButton(kPdf)->setEnabled(any);
    commandButton(kStampa)->setEnabled(any);
    if (!any && !failed) {
        showFailure(msg::noDestinations());
    }
}

PrintOptions MenuStampa::options() const {
    return PrintOptions{combo1_->currentText().toStdString(), combo2_->currentText().toStdString(),
                        chk_->isChecked(), chk2_->isChecked(), chk3_->isChecked()};
}

PrintContext MenuStampa::printContext() const {
    return PrintContext{context_.dataFolder, context_.stationCode, context_.hotel,
                        codiceAssistenza_};
}

void MenuStampa::runCommand(Command command) {
    switch (command) {
        case kArchivio:
            return openArchive();
        case kCsv:
            return exportCsv();
        case kPdf:
            return printPdf();
        case kStampa:
            return print();
        case kAnteprima:
            return preview();
        case kChiudi:
            accept();
            return;
    }
}

void MenuStampa::openArchive() {
    if (archiveFailure_) {
        showFailure(*archiveFailure_);
        return;
    }
    openDocument(archivePath_);
}

void MenuStampa::exportCsv() {
    std::filesystem::path csv;
    try {
        const BusyCursor busy;
        csv = print::exportCsv(context_.dataFolder, context_.stationCode);
    } catch (const Error& error) {
        showFailure(error.what());
        return;
    }
    openDocument(csv);
}

void MenuStampa::printPdf() {
    int chosen = -1;
    // The loop does not stop at the first match, so the last PDF destination in the list is
    // chosen, as lastPdfDestination does.
    for (int i = 0; i < combo1_->count(); ++i) {
        if (isPdfDestination(combo1_->itemText(i).toStdString())) {
            chosen = i;
        }
    }
    if (chosen < 0) {
        QMessageBox::warning(this, qText(std::string(msg::kPrintTitle)),
                             qText(msg::noPdfDestination()));
        return;
    }
    combo1_->setCurrentIndex(chosen);
    print();
}

void MenuStampa::print() {
    qt::PrintOutcome outcome;
    try {
        const BusyCursor busy;
        outcome = qt::stampa(printContext(), options());
    } catch (const Error& error) {
        showFailure(error.what());
        return;
    }
    // A PDF result is opened for viewing before the notice saying where it went; other outcomes
    // get only the notice.
    if (outcome.kind == qt::PrintOutcome::Kind::Pdf) {
        openDocument(outcome.where);
        showFailure(msg::printedAsPdf(outcome.where));
    } else {
        showFailure(msg::printedOnDestination(outcome.where));
    }
}

void MenuStampa::preview() {
    if (preview_) {
        preview_();
    }
    // Destinations and CodiceAssistenza are read again after every preview command, even when no
    // preview is set, and the first destination is chosen again.
    activate();
}

void MenuStampa::openDocument(const std::filesystem::path& file) {
    // A false result from QDesktopServices gets a notice naming the file.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(qText(file.string())))) {
        showFailure(msg::cannotOpenDocument(file));
    }
}

// Failures and confirmations alike are notices of the menu.
void MenuStampa::showFailure(const std::string& message) {
    dialog::MostraMessaggio(message, kNotice, std::string(msg::kPrintTitle));
}

}  // namespace planora::print::menu
