// Lets a write beyond the process's file size limit fail instead of killing the program.
#pragma once

namespace planora::files {

// Under a file size limit (ulimit -f) the system ends a program that writes past it with
// SIGXFSZ, before the safe writer can remove its temporary file or say what happened. Ignored,
// the write fails with EFBIG and is reported like any other. Called once at program start.
void ignoreFileSizeSignal();

}  // namespace planora::files
