// The wait cursor over the whole program while a long command works, restored however it ends.
#pragma once

#include <QApplication>
#include <QCoreApplication>

namespace planora::dialog {

class BusyCursor {
  public:
    // The cursor is changed and the windows painted before the work starts.
    BusyCursor() {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace planora::dialog
