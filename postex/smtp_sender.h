#pragma once

#include <string>
#include <string_view>

#include "postex/mail_config.h"

namespace planora::postex {

// The bound of one step of the dialogue with the server, in seconds: the greeting, the answer
// to each command, the final answer after the message. The connection, TLS and login included,
// has twice as much. The environment variable POSTEX_STEP_SECONDS (1 to 30) shortens it, for
// the tests of a server that stops answering.
inline constexpr int kStepSeconds = 30;
int stepSeconds();

// What became of a message that the server did not refuse.
struct Delivery {
    bool confirmed = true;  // the server answered it with its acceptance
    std::string doubt;      // when not: the message for the user, saying it may have arrived
};

// Sends the message through the server of the settings (libcurl's SMTP: STARTTLS or TLS as set,
// login when a user is set) to every recipient. Returns when the server has accepted it, or
// unconfirmed when the server took the whole message and then gave no final answer (it may
// have delivered it). Throws planora::Error, in Italian, otherwise: a refused login, sender or
// recipient (with the server's reply as printable text), no STARTTLS, a login the server does
// not offer, an address with non-ASCII letters for a server without SMTPUTF8, a certificate that
// cannot be trusted, no connection, a step without answer. A recipient that the server refuses
// fails the whole message, so nobody gets it while someone else does not.
Delivery sendMail(const MailConfig& config, std::string_view message);

// A server's reply as it may be shown: invalid UTF-8 as U+FFFD, control characters as escapes.
std::string serverText(std::string_view reply);

}  // namespace planora::postex
