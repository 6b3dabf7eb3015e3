#pragma once

#include <string>

namespace planora::postex {

// Shows the failure in the program's message dialog when a display that can be seen answers
// (see visiblePlatforms), and waits for the user to close it; does nothing otherwise. The
// failure is on standard error already either way. Whatever Qt does, postex goes on.
void showFailureWhenDisplayed(int argc, char** argv, const std::string& message);

}  // namespace planora::postex
