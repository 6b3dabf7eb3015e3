// Opening a file with the desktop's program, and saying so when no program opens it.
#pragma once

#include <QObject>
#include <QUrl>
#include <filesystem>

namespace planora::print::menu {

// The handler of file URLs: QDesktopServices::openUrl counts as done as soon as the opener
// starts, so this one runs xdg-open itself and waits for it, at most kOpenerSeconds. An opener
// that fails (no program for the file's type) gets the program's message, with the file's path
// and what to install; one still running then has found the program and goes on by itself.
class DesktopOpener : public QObject {
    Q_OBJECT

  public:
    static constexpr int kOpenerSeconds = 5;

    // Makes the program's opener the handler of file URLs.
    static void install();

  public slots:
    void open(const QUrl& url);
};

}  // namespace planora::print::menu
