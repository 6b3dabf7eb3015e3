// Ignores SIGXFSZ so that writes past the file size limit fail with EFBIG.
#include "files/file_size_signal.h"

#include <csignal>

namespace planora::files {

void ignoreFileSizeSignal() {
    std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace planora::files
