#include <algorithm>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "files/file_size_signal.h"
#include "messages/cli_messages.h"
#include "postex/postex_run.h"

#ifdef PLANORA_WITH_GUI
#include "postex/failure_window.h"
#endif

namespace {

// runPostex reports its own failures; what escapes it (the current folder removed under the
// program, memory) is reported here, so that postex never ends by std::terminate.
planora::postex::Outcome runGuarded(const std::vector<std::string>& args) {
    try {
        return planora::postex::runPostex(args, std::cout, std::cerr);
    } catch (...) {
        const std::string message = planora::msg::failureText(std::current_exception());
        std::cerr << "postex: " << message << '\n';
        return {planora::postex::kExitFailure, message};
    }
}

}  // namespace

// postex is started by the preview without waiting, so a failure printed on the terminal may
// be seen by nobody: where a display can be seen it is shown in a window too.
int main(int argc, char** argv) {
    planora::files::ignoreFileSizeSignal();
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const planora::postex::Outcome outcome = runGuarded(args);
#ifdef PLANORA_WITH_GUI
    // A mail that may have been delivered is as much the clerk's concern as one that failed.
    // Unless whoever started it waits for it and shows the reason itself.
    const bool window = std::find(args.begin(), args.end(), "--no-window") == args.end();
    if (window && (outcome.status == planora::postex::kExitFailure ||
                   outcome.status == planora::postex::kExitMaybeDelivered)) {
        planora::postex::showFailureWhenDisplayed(argc, argv, outcome.message);
    }
#endif
    return outcome.status;
}
