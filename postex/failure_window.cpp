#include "postex/failure_window.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <cerrno>
#include <cstdlib>
#include <iostream>

#include "dialog/msgbox_routine.h"
#include "messages/postex_messages.h"
#include "postex/visible_display.h"

namespace planora::postex {

namespace {

// In the child only. Qt's own complaints would only repeat the failure in other words.
[[noreturn]] void showInThisProcess(int argc, char** argv, const std::string& platforms,
                                    const std::string& message) {
    const int nothing = ::open("/dev/null", O_WRONLY);
    if (nothing >= 0) {
        ::dup2(nothing, STDERR_FILENO);
    }
    ::setenv("QT_QPA_PLATFORM", platforms.c_str(), 1);
    {
        QApplication application(argc, argv);
        dialog::MostraMessaggio(message, 48, msg::postexTitle());
    }
    ::_exit(0);
}

}  // namespace

void showFailureWhenDisplayed(int argc, char** argv, const std::string& message) {
    const std::optional<std::string> platforms = visiblePlatforms();
    if (!platforms) {
        return;
    }
    // The window is shown by a child: a display that answers may still refuse Qt, and Qt then
    // ends its process, which must not be postex with its exit status.
    std::cout.flush();
    std::cerr.flush();
    const pid_t child = ::fork();
    if (child == 0) {
        showInThisProcess(argc, argv, *platforms, message);
    }
    int status = 0;
    while (child > 0 && ::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace planora::postex
