#include "print/menu/desktop_open.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include "dialog/msgbox_routine.h"
#include "messages/print_messages.h"

namespace planora::print::menu {

namespace {

constexpr std::int16_t kNotice = 48;

// Runs the opener for the file and waits for it, keeping the windows painted; true when it
// ended well or still runs at the bound.
bool openerTakesIt(const QString& file) {
    auto* opener = new QProcess(qApp);
    opener->setProcessChannelMode(QProcess::ForwardedChannels);
    QEventLoop loop;
    QObject::connect(opener, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(opener, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(DesktopOpener::kOpenerSeconds * 1000, &loop, &QEventLoop::quit);
    opener->start("xdg-open", {file});
    if (opener->state() != QProcess::NotRunning) {
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (opener->state() != QProcess::NotRunning) {
        // The program it started keeps it running; it is let go when it ends.
        QObject::connect(opener, &QProcess::finished, opener, &QObject::deleteLater);
        return true;
    }
    const bool done = opener->error() == QProcess::UnknownError &&
                      opener->exitStatus() == QProcess::NormalExit && opener->exitCode() == 0;
    opener->deleteLater();
    return done;
}

}  // namespace

void DesktopOpener::install() {
    static DesktopOpener* opener = new DesktopOpener();  // lives as long as the program
    QDesktopServices::setUrlHandler("file", opener, "open");
}

void DesktopOpener::open(const QUrl& url) {
    const std::filesystem::path file = url.toLocalFile().toStdString();
    if (!openerTakesIt(url.toLocalFile())) {
        dialog::MostraMessaggio(msg::noProgramForDocument(file), kNotice,
                                std::string(msg::kPrintTitle));
    }
}

}  // namespace planora::print::menu
