/*
 * A Qt window that keeps three Access databases open while it lives and lets the clerk pick a
 * hotel and a layout, enter a room range and dates, and print a board. The constructor builds the
 * controls, connects them and opens each database with its table's recordset. activate() then
 * fills the hotel list, which chains into the first hotel's layouts and that layout's default room
 * range. Enter in a field goes to board::onEnter. The print button goes to board::onStampa and
 * then board::CreaTableau. Every handler runs inside whileDatabasesHold or
 * dialog::showingFailures, so no exception reaches the event loop.
 */
#include "desk/plx_desk.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include "board/desk_lists.h"
#include "db/access_readers.h"
#include "db/error.h"
#include "desk/entry_box.h"
#include "desk/list_box.h"
#include "dialog/busy_cursor.h"
#include "dialog/failure_notice.h"
#include "dialog/msgbox_routine.h"
#include "files/station.h"
#include "messages/board_messages.h"

namespace planora::desk {

namespace {

using board::EntryField;
using board::FocusTarget;

// Codes passed as the second argument of MostraMessaggio: kNotice for a run's warnings, kPlainOk
// for the notice that the board is ready.
constexpr std::int16_t kNotice = 48;
constexpr std::int16_t kPlainOk = 0;

// A database file in the data folder, and the table in it that is opened as a recordset.
struct DatabaseSpec {
    const char* file;
    const char* table;
};

// The databases kept open while the window lives, by index.
const std::array<DatabaseSpec, 3> kDatabases{{
    {"Tableau.mdb", "Tableau"},
    {"AnagraficaHotels.mdb", "AnagraficaHotels"},
    {"NumeriCamere.mdb", "NumeriCamere"},
}};
// Indexes into databases_ and records_, which are filled in kDatabases order, so these values must
// follow that array.
enum DatabaseIndex { kTableau = 0, kHotels = 1, kRooms = 2 };

QString qText(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

// Hands the whole list to setItems in one call; activate passes an empty vector to clear both
// combos before refilling them.
void fillList(ListBox* list, const std::vector<std::string>& items) {
    QStringList texts;
    for (const std::string& item : items) {
        texts << qText(item);
    }
    list->setItems(texts);
}

// The focus target that stands for an entry field, where there is one.
FocusTarget focusTargetOf(EntryField index) {
    // Every EntryField shown has a case; Stay is reached only by a value outside those cases.
    switch (index) {
        case EntryField::FirstRoom:
            return FocusTarget::FirstRoom;
        case EntryField::LastRoom:
            return FocusTarget::LastRoom;
        case EntryField::ReferenceDate:
            return FocusTarget::ReferenceDate;
        case EntryField::Ditta:
            return FocusTarget::Ditta;
        case EntryField::SelectionDate:
            return FocusTarget::SelectionDate;
    }
    return FocusTarget::Stay;
}

// The warnings of a run, one a line (the dialog breaks lines at CR).
std::string joinedWarnings(const std::vector<std::string>& warnings) {
    // {"a", "b"} gives "a\rb", with no CR before the first warning; no warnings give an empty
    // string.
    std::string text;
    for (const std::string& warning : warnings) {
        text += (text.empty() ? "" : "\r") + warning;
    }
    return text;
}

}  // namespace

// Controls must exist before connectControls wires them. The databases are opened last and share
// one AccessReaders.
PlxDesk::PlxDesk(std::filesystem::path dataFolder, const board::Clock& clock, QWidget* parent)
    : QWidget(parent),
      dataFolder_(std::move(dataFolder)),
      clock_(clock),
      accessReaders_(std::make_shared<db::AccessReaders>()) {
    buildControls();
    connectControls();
    openDatabases();
}

PlxDesk::~PlxDesk() = default;

// databases_[i] and records_[i] follow kDatabases order, so records_[kHotels] is the
// AnagraficaHotels table.
void PlxDesk::openDatabases() {
    for (std::size_t i = 0; i < kDatabases.size(); ++i) {
        databases_[i] = db::Database::open(dataFolder_, kDatabases[i].file, accessReaders_);
        records_[i] = databases_[i].openRecordset(kDatabases[i].table);
    }
}

// The combo handlers read recordsets, so a failure there closes the window through
// whileDatabasesHold; the field and print handlers only show the failure and stay open.
void PlxDesk::connectControls() {
    // No exception may leave a handler: Qt's event loop would end the program.
    connect(combo_[0], &QComboBox::activated, this,
            [this](int index) { whileDatabasesHold([&] { return hotelChosen(index); }); });
    connect(combo_[1], &QComboBox::activated, this,
            [this](int index) { whileDatabasesHold([&] { return layoutChosen(index); }); });
    for (std::size_t i = 0; i < text_.size(); ++i) {
        const auto index = static_cast<EntryField>(i);
        // index is captured by value, since i has moved on by the time Enter is pressed.
        connect(text_[i], &QLineEdit::returnPressed, this,
                [this, index] { dialog::showingFailures([&] { enterPressed(index); }); });
    }
    connect(tasto_[0], &QPushButton::clicked, this,
            [this] { dialog::showingFailures([this] { stampa(); }); });
    connect(tasto_[1], &QPushButton::clicked, this, &QWidget::close);
}

// at() throws std::out_of_range for a field past text_, rather than reading past it.
QLineEdit* PlxDesk::field(EntryField index) const {
    return text_.at(static_cast<std::size_t>(index));
}

board::EntryTexts PlxDesk::entryTexts() const {
    board::EntryTexts texts;
    for (std::size_t i = 0; i < text_.size(); ++i) {
        texts[i] = text_[i]->text().toStdString();
    }
    return texts;
}

// The reference date is reset to today on each call, and the room range is reset through
// hotelChosen. The FirstRoom focus comes after hotelChosen, so it overrides the focus layoutChosen
// gives the print button. The result is false whenever the window is being closed.
bool PlxDesk::activate() {
    return whileDatabasesHold([this] {
        fillList(combo_[0], {});
        fillList(combo_[1], {});
        field(EntryField::ReferenceDate)->setText(qText(board::todayText(clock_)));
        const auto hotels = board::hotelItems(records_[kHotels]);
        if (hotels.empty()) {
            closeForWant(board::noHotelMessage());
            return false;
        }
        fillList(combo_[0], hotels);
        if (!hotelChosen(0)) {
            return false;
        }
        field(EntryField::FirstRoom)->setFocus();
        return true;
    });
}

// showCurrentFailure runs inside the catch, where the current exception can still be reached. An
// exit status of 1 marks the closing as a failure.
bool PlxDesk::whileDatabasesHold(const std::function<bool()>& step) {
    try {
        return step();
    } catch (...) {
        // The lists cannot be trusted any more: the window closes, as it does for want of data.
        dialog::showCurrentFailure();
        exitStatus_ = 1;
        close();
        return false;
    }
}

// Selecting an item, by the user or by program, runs these two handlers.
bool PlxDesk::hotelChosen(int index) {
    {
        // The blocker mutes the combo's signals only while setCurrentIndex runs; the braces end it
        // before the item is read.
        const QSignalBlocker blocker(combo_[0]);
        combo_[0]->setCurrentIndex(index);
    }
    hotel_ = board::itemCode(combo_[0]->itemText(index).toStdString());
    const auto layouts = board::layoutItems(records_[kTableau], hotel_);
    fillList(combo_[1], layouts);
    // A hotel with no layouts closes the window, with the message naming that hotel.
    if (layouts.empty()) {
        closeForWant(board::noLayoutMessage(hotel_));
        return false;
    }
    // Choosing a hotel always selects its first layout, which fills the room fields.
    return layoutChosen(0);
}

bool PlxDesk::layoutChosen(int index) {
    {
        const QSignalBlocker blocker(combo_[1]);
        combo_[1]->setCurrentIndex(index);
    }
    tableau_ = board::itemCode(combo_[1]->itemText(index).toStdString());
    // The default range for this hotel and layout is read from the NumeriCamere recordset and the
    // data folder. It overwrites whatever the clerk typed.
    const board::RoomRange range =
        board::defaultRoomRange(records_[kRooms], dataFolder_, hotel_, tableau_);
    field(EntryField::FirstRoom)->setText(qText(range.first));
    field(EntryField::LastRoom)->setText(qText(range.last));
    tasto_[0]->setFocus();
    return true;
}

// The message is shown before close(), because closing runs closeEvent, which shuts the databases
// and emits unloaded.
void PlxDesk::closeForWant(const board::Message& message) {
    dialog::MostraMessaggio(message);
    exitStatus_ = 1;
    close();
}

void PlxDesk::enterPressed(EntryField index) {
    QLineEdit* box = field(index);
    // onEnter sees the texts of every field, not just this one. outcome.text is set before any
    // message, and afterMessage replaces it once the message is dismissed.
    const board::EnterOutcome outcome = board::onEnter(index, entryTexts(), clock_, giorniMese_);
    box->setText(qText(outcome.text));
    if (outcome.message) {
        dialog::MostraMessaggio(*outcome.message);
    }
    if (outcome.afterMessage) {
        box->setText(qText(*outcome.afterMessage));
    }
    // The focus is set even where it stays: a notice has had it meanwhile.
    moveFocus(outcome.focus == FocusTarget::Stay ? focusTargetOf(index) : outcome.focus);
}

// Stampa stands for the print button, tasto_[0]; Stay leaves the focus where it is.
void PlxDesk::moveFocus(FocusTarget target) {
    switch (target) {
        case FocusTarget::Stay:
            return;
        case FocusTarget::FirstRoom:
            return field(EntryField::FirstRoom)->setFocus();
        case FocusTarget::LastRoom:
            return field(EntryField::LastRoom)->setFocus();
        case FocusTarget::ReferenceDate:
            return field(EntryField::ReferenceDate)->setFocus();
        case FocusTarget::Ditta:
            return field(EntryField::Ditta)->setFocus();
        case FocusTarget::SelectionDate:
            return field(EntryField::SelectionDate)->setFocus();
        case FocusTarget::Stampa:
            return tasto_[0]->setFocus();
    }
}

// hotel_ and tableau_ come from the last combo choices, not from the combo texts at this moment.
void PlxDesk::stampa() {
    const auto text = [this](EntryField index) { return field(index)->text().toStdString(); };
    const board::RequestEntry entry{hotel_,
                                    tableau_,
                                    text(EntryField::FirstRoom),
                                    text(EntryField::LastRoom),
                                    text(EntryField::ReferenceDate),
                                    chk_->isChecked(),
                                    text(EntryField::SelectionDate),
                                    text(EntryField::Ditta)};
    auto outcome = board::onStampa(entry, clock_, giorniMese_);
    // On a rejection no board is built: the message is shown, the reference date may be replaced,
    // and the focus moves to the target given.
    if (const auto* rejection = std::get_if<board::StampaRejection>(&outcome)) {
        dialog::MostraMessaggio(rejection->message);
        if (rejection->referenceDate) {
            field(EntryField::ReferenceDate)->setText(qText(*rejection->referenceDate));
        }
        moveFocus(rejection->focus);
        return;
    }
    buildBoard(std::get<board::BoardRequest>(outcome));
}

// The options are read when printing, so the checkbox states at the click are the ones used.
void PlxDesk::buildBoard(const board::BoardRequest& request) {
    const board::BoardOptions options{opt_[0]->isChecked(), chk1_->isChecked(),
                                      field(EntryField::Ditta)->text().toStdString()};
    board::BoardResult result;
    const bool built = dialog::showingFailures([&] {
        // Gone before a failure is shown: the notice waits for the clerk, not the program.
        const dialog::BusyCursor busy;
        const board::BoardContext context{dataFolder_, files::stationCode(), &clock_};
        result = board::CreaTableau(request, options, context);
    });
    // A failed build has already been shown by showingFailures, and the window is left as it was.
    if (!built) {
        return;
    }
    if (!result.warnings.empty()) {
        dialog::MostraMessaggio(joinedWarnings(result.warnings), kNotice, msg::warningTitle());
    }
    // A hook set in afterBoard_ takes the place of the ready notice, and its own failures are
    // shown rather than thrown.
    if (afterBoard_) {
        dialog::showingFailures([&] { afterBoard_(*this, result); });
    } else {
        dialog::MostraMessaggio(msg::boardReady(result.file), kPlainOk, msg::boardReadyTitle());
    }
    // The hook or a notice may have closed the window; otherwise activate() refills the lists and
    // resets the date and room fields.
    if (!unloaded_) {
        // Back in front after the notices: a second dialog may have found no active window to
        // return to.
        activateWindow();
        activate();
    }
}

void PlxDesk::closeEvent(QCloseEvent* event) {
    // unloaded_ makes the databases close and unloaded fire once only, even if a second close
    // arrives.
    if (!unloaded_) {
        unloaded_ = true;
        // The program ends after this whatever happens: a failure to close is shown, not thrown.
        dialog::showingFailures([this] {
            for (db::Database& database : databases_) {
                database.close();
            }
        });
        emit unloaded();
    }
    QWidget::closeEvent(event);
}

}  // namespace planora::desk
