/*
 * A Qt dialog for the board preview: a fixed-size window laid out from twip design sizes, a text
 * box holding a PreviewBoard page, and eight buttons that all call onTasto with their index. The
 * board is read in the constructor's initialiser, so a missing board throws out of the
 * constructor; showAnteprima catches that and shows the message instead of the window. Board
 * actions that can throw run through guarded, which turns the exception into a message box. Every
 * page change refreshes the text through showPage; showPageNumber updates the label and the
 * "&Avanti" and "Indie&tro" buttons.
 */
#include "preview/window/anteprima.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>
#include <exception>

#include "db/error.h"
#include "dialog/busy_cursor.h"
#include "dialog/fonts.h"
#include "dialog/msgbox_routine.h"
#include "dialog/twips.h"
#include "messages/preview_messages.h"
#include "preview/anteprima_layout.h"

namespace planora::preview {

using dialog::BusyCursor;

namespace {

// The style value passed to every message box this window shows.
constexpr std::int16_t kNotice = 48;
// The position of a caption is its button index: it names the object TastoN, selects
// layout.buttons[N] and is the case handled in onTasto.
constexpr std::array<const char*, kButtonCount> kCaptions = {
    "&Esci", "&Riduci", "E&spandi", "&Avanti", "&Inizio", "E-&mail", "Sa&lva", "Indie&tro"};

QRect pixels(const TwipRect& twips) {
    using dialog::twipsToPixels;
    return {twipsToPixels(twips.left), twipsToPixels(twips.top), twipsToPixels(twips.width),
            twipsToPixels(twips.height)};
}

QFont boardFont() {
    QFont font;
    // Liberation Mono has the metrics of Courier New, so the 132 columns line up the same.
    font.setFamilies({"Courier New", "Liberation Mono"});
    font.setStyleHint(QFont::Monospace);
    font.setPointSizeF(kDesignFontSize);
    return font;
}

}  // namespace

Anteprima::Anteprima(PreviewContext context, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      context_(std::move(context)),
      board_(context_.dataFolder, context_.stationCode) {
    setWindowTitle(QString::fromStdString(msg::previewTitle()));
    // Above the program's windows (transient for its parent), not above other programs.
    setWindowModality(Qt::ApplicationModal);
    // placeControls reads width() and height(), so the size must be set first.
    setFixedSize(dialog::twipsToPixels(kDesignWidth), dialog::twipsToPixels(kDesignHeight));
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xFF));
    setPalette(colours);
    setAutoFillBackground(true);
    buildControls();
    placeControls();
    board_.firstPage();
    showPage();
}

QPushButton* Anteprima::tasto(int index) const {
    // at() throws std::out_of_range for an index outside the buttons.
    return tasti_.at(static_cast<std::size_t>(index));
}

void Anteprima::buildControls() {
    text_ = new QPlainTextEdit(this);
    text_->setObjectName("Text1");
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text_->setFont(boardFont());
    QPalette paper = text_->palette();
    paper.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xC0));
    paper.setColor(QPalette::Text, Qt::black);
    text_->setPalette(paper);
    for (int i = 0; i < kButtonCount; ++i) {
        auto* button =
            new QPushButton(QString::fromUtf8(kCaptions[static_cast<std::size_t>(i)]), this);
        button->setObjectName(QStringLiteral("Tasto%1").arg(i));
        button->setFont(dialog::corbelFont(12, i == 0));
        // No button becomes the dialog's default, so Enter presses none of them.
        button->setAutoDefault(false);
        // The index is captured by value, one per button.
        connect(button, &QPushButton::clicked, this, [this, i] { onTasto(i); });
        tasti_[static_cast<std::size_t>(i)] = button;
    }
    page_ = new QLabel(this);
    page_->setObjectName("Pagina");
    page_->setFont(dialog::corbelFont(10));
    page_->setAlignment(Qt::AlignCenter);
    // "&Esci" is the white button with a picture.
    QPushButton* esci = tasti_[0];
    esci->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    esci->setIconSize(QSize(32, 32));
    esci->setStyleSheet("QPushButton { background-color: white; }");
}

void Anteprima::placeControls() {
    // The layout works in twips, so the pixel size is scaled up before it is laid out.
    const AnteprimaLayout layout =
        layoutFor(width() * dialog::kTwipsPerPixel, height() * dialog::kTwipsPerPixel);
    text_->setGeometry(pixels(layout.text));
    for (int i = 0; i < kButtonCount; ++i) {
        tasti_[static_cast<std::size_t>(i)]->setGeometry(
            pixels(layout.buttons[static_cast<std::size_t>(i)]));
    }
    page_->setGeometry(pixels(layout.page));
}

void Anteprima::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    placeControls();
}

void Anteprima::showPage() {
    text_->setPlainText(QString::fromStdString(board_.pageForScreen()));
    showPageNumber();
}

void Anteprima::showPageNumber() {
    page_->setText(
        QString::fromStdString(msg::previewPage(board_.pageNumber(), board_.pageCount())));
    tasto(kAvanti)->setEnabled(board_.morePages());
    // Page numbers start at 1, so "Indie&tro" is enabled from the second page on.
    tasto(kIndietro)->setEnabled(board_.pageNumber() > 1);
}

void Anteprima::setFontSize(double points) {
    QFont font = text_->font();
    font.setPointSizeF(points);
    text_->setFont(font);
}

void Anteprima::guarded(const std::string& title, const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& e) {
        // Only std::exception is caught; the message box carries its text under the given title.
        dialog::MostraMessaggio(e.what(), kNotice, title);
    }
}

// Cases that break (Avanti, Indietro, Inizio) give the focus back to the text box; the others
// return without doing so.
void Anteprima::onTasto(int index) {
    switch (index) {
        case 0:
            accept();
            return;
        case 1:
            setFontSize(reducedFontSize(text_->font().pointSizeF()));
            return;
        case 2:
            setFontSize(expandedFontSize(text_->font().pointSizeF()));
            return;
        case kAvanti:
            if (board_.nextPage()) {
                showPage();
            }
            break;
        case kIndietro:
            if (board_.previousPage()) {
                showPage();
            }
            break;
        case 4:
            guarded(msg::previewTitle(), [this] {
                board_.restart();
                showPage();
            });
            break;
        case 5:
            guarded(msg::mailTitle(), [this] { sendMail(); });
            return;
        case 6:
            guarded(msg::previewTitle(), [this] {
                board_.save(text_->toPlainText().toStdString());
                // Only the label is refreshed, so the edited text stays in the box as typed while
                // the page count may change.
                showPageNumber();
                dialog::MostraMessaggio(msg::boardSaved(board_.file()), kNotice,
                                        msg::previewTitle());
            });
            return;
        default:
            return;
    }
    text_->setFocus();
}

void Anteprima::sendMail() {
    // The window keeps painting while the mail program works, but takes no clicks meanwhile.
    const BusyCursor busy;
    setEnabled(false);
    // The destructor enables the window again on every exit, including an exception from
    // InviaEMail, which then reaches guarded.
    struct Enable {
        QWidget* widget;
        ~Enable() { widget->setEnabled(true); }
    } enableAgain{this};
    const std::string notice =
        InviaEMail(context_.dataFolder, context_.stationCode, text_->toPlainText().toStdString(),
                   context_.startMail, kMailWait,
                   [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    // The notice is empty when a launcher from the context started the mail program.
    if (!notice.empty()) {
        dialog::MostraMessaggio(notice, kNotice, msg::mailTitle());
    }
}

void showAnteprima(const PreviewContext& context, QWidget* parent) {
    std::unique_ptr<Anteprima> window;
    try {
        window = std::make_unique<Anteprima>(context, parent);
    } catch (const std::exception& e) {
        dialog::MostraMessaggio(e.what(), kNotice, msg::previewTitle());
        return;
    }
    // Runs modally until accept() or the close button ends the window.
    window->exec();
}

}  // namespace planora::preview
