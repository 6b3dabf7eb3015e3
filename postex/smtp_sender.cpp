// Sending one message through an SMTP server with libcurl, every step bounded in time.
#include "postex/smtp_sender.h"

#include <curl/curl.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "board/encoding.h"
#include "db/error.h"
#include "messages/messages.h"
#include "messages/postex_messages.h"

namespace planora::postex {

namespace {

// What the conversation with the server has come to, as the trace of libcurl shows it.
struct Conversation {
    const MailConfig* config = nullptr;
    curl_socket_t socket = CURL_SOCKET_BAD;
    // The last command that names something the user can act on (MAIL, RCPT, DATA), and the
    // last command of any kind, as it may be shown (a login is "AUTH", its lines never shown).
    std::string command;
    std::string pending;
    std::string reply;  // the server's last reply, printable
    // The first reply that refused something (the QUIT that follows would hide it).
    std::string refusedCommand;
    std::string refusal;
    bool greeted = false;
    bool inLogin = false;
    bool loginSent = false;
    bool tlsAsked = false;
    bool offersAuth = false;
    bool offersUtf8 = false;
    bool bodyHandedOver = false;  // libcurl has the whole message after the server's 354
    bool answeredAfterBody = false;
    std::string blocked;  // why the message must not go out; set before MAIL FROM is sent
};

std::string upper(std::string_view text) {
    std::string out(text);
    std::ranges::transform(out, out.begin(), [](char c) {
        return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    });
    return out;
}

// The reason the capabilities of the server forbid this message, or nothing.
std::string refusalByCapabilities(const Conversation& talk) {
    const MailConfig& config = *talk.config;
    if (!config.user.empty() && !talk.offersAuth) {
        return msg::smtpLoginNotOffered(config.serverName(), config.user);
    }
    if (!talk.offersUtf8) {
        if (isEightBit(config.from)) {
            return msg::smtpEightBitAddress(config.serverName(), config.from);
        }
        for (const std::string& to : config.to) {
            if (isEightBit(to)) {
                return msg::smtpEightBitAddress(config.serverName(), to);
            }
        }
    }
    return {};
}

// One line of the server's EHLO answer; on its last line, with TLS in place where it was asked
// for, decides whether the message may go. A message that may not is stopped by closing the
// socket under libcurl: it then fails before it sends MAIL FROM.
void onCapability(Conversation& talk, std::string_view line) {
    const std::string word = upper(line.substr(4));
    talk.offersAuth = talk.offersAuth || word.starts_with("AUTH ") || word.starts_with("AUTH=");
    talk.offersUtf8 = talk.offersUtf8 || word == "SMTPUTF8";
    const bool last = line[3] == ' ';
    const bool final = talk.config->security != Security::StartTls || talk.tlsAsked;
    if (last && final && talk.blocked.empty()) {
        talk.blocked = refusalByCapabilities(talk);
        if (!talk.blocked.empty() && talk.socket != CURL_SOCKET_BAD) {
            ::shutdown(talk.socket, SHUT_RDWR);
        }
    }
}

void onReply(Conversation& talk, std::string_view line) {
    talk.reply = serverText(line);
    talk.greeted = true;
    talk.answeredAfterBody = talk.bodyHandedOver;
    if (talk.inLogin && !line.starts_with("334")) {
        talk.inLogin = false;
    }
    if (talk.refusal.empty() && !line.empty() && line.front() >= '4') {
        talk.refusal = talk.reply;
        talk.refusedCommand = talk.command;
    }
    if (line.size() >= 4 && line.starts_with("250") && talk.pending.starts_with("EHLO")) {
        onCapability(talk, line);
    }
}

void onCommand(Conversation& talk, std::string_view line) {
    if (talk.inLogin) {
        return;  // the credentials of a login
    }
    const std::string verb = upper(line.substr(0, line.find(' ')));
    if (verb == "AUTH") {
        talk.inLogin = talk.loginSent = true;
        talk.pending = "AUTH";
        talk.command.clear();
        return;
    }
    talk.pending = serverText(line);
    if (verb == "EHLO") {
        talk.offersAuth = talk.offersUtf8 = false;
    } else if (verb == "STARTTLS") {
        talk.tlsAsked = true;
    } else if (verb == "MAIL" || verb == "RCPT" || verb == "DATA") {
        talk.command = talk.pending;
    }
    // After a HELO there was no list to decide on: the message itself is held back instead.
    if (verb == "MAIL" && talk.blocked.empty()) {
        talk.blocked = refusalByCapabilities(talk);
    }
}

int onTrace(CURL*, curl_infotype type, char* data, std::size_t size, void* user) {
    if (type != CURLINFO_HEADER_IN && type != CURLINFO_HEADER_OUT) {
        return 0;
    }
    auto* talk = static_cast<Conversation*>(user);
    std::string_view rest(data, size);
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find_first_of("\r\n"), rest.size());
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(std::min(rest.find_first_not_of("\r\n", end), rest.size()));
        if (type == CURLINFO_HEADER_IN) {
            onReply(*talk, line);
        } else if (!line.empty()) {
            onCommand(*talk, line);
        }
    }
    return 0;
}

int onSocket(void* user, curl_socket_t socket, curlsocktype) {
    static_cast<Conversation*>(user)->socket = socket;
    return CURL_SOCKOPT_OK;
}

struct Upload {
    std::string_view rest;
    Conversation* talk;
};

std::size_t onRead(char* buffer, std::size_t size, std::size_t count, void* user) {
    auto* upload = static_cast<Upload*>(user);
    if (!upload->talk->blocked.empty()) {
        return CURL_READFUNC_ABORT;
    }
    const std::size_t length = std::min(size * count, upload->rest.size());
    std::memcpy(buffer, upload->rest.data(), length);
    upload->rest.remove_prefix(length);
    upload->talk->bodyHandedOver = length == 0;
    return length;
}

std::string urlOf(const MailConfig& config) {
    const bool bracket =
        config.server.find(':') != std::string::npos && config.server.front() != '[';
    const std::string host = bracket ? "[" + config.server + "]" : config.server;
    return (config.security == Security::Tls ? "smtps://" : "smtp://") + host + ":" +
           std::to_string(config.port);
}

std::string timeoutReason(CURL* curl, const Conversation& talk) {
    curl_off_t connected = 0;
    curl_easy_getinfo(curl, CURLINFO_CONNECT_TIME_T, &connected);
    if (connected <= 0 && !talk.greeted) {
        return msg::smtpConnectTimedOut(2 * stepSeconds());
    }
    if (!talk.greeted) {
        return msg::smtpNoGreeting(stepSeconds());
    }
    return msg::smtpNoAnswer(talk.pending, stepSeconds());
}

// The reason of a failure in Italian: libcurl's own texts are English.
std::string reasonOf(CURLcode code, CURL* curl, const Conversation& talk) {
    long osError = 0;
    curl_easy_getinfo(curl, CURLINFO_OS_ERRNO, &osError);
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT:
            return timeoutReason(curl, talk);
        case CURLE_COULDNT_RESOLVE_HOST:
            return msg::smtpHostUnknown();
        case CURLE_COULDNT_CONNECT:
            return osError != 0 ? msg::smtpNetworkReason(static_cast<int>(osError))
                                : msg::smtpConnectionRefused();
        case CURLE_PEER_FAILED_VERIFICATION:
            return msg::smtpCertificateUntrusted();
        case CURLE_SSL_CONNECT_ERROR:
            return msg::smtpTlsHandshakeFailed();
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_CERTPROBLEM:
            return msg::smtpCaFileUnusable();
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
            return osError != 0 ? msg::smtpNetworkReason(static_cast<int>(osError))
                                : msg::smtpConnectionLost();
        case CURLE_GOT_NOTHING:
            return msg::smtpConnectionLost();
        case CURLE_WEIRD_SERVER_REPLY:
            return msg::smtpUnexpectedReply();
        default:
            return msg::smtpLibraryError(static_cast<int>(code));
    }
}

// The server had the whole message and did not answer it: it may have delivered it. A send
// that failed means the end of the message did not reach it.
bool mayHaveDelivered(CURLcode code, const Conversation& talk) {
    return talk.bodyHandedOver && !talk.answeredAfterBody && code != CURLE_SEND_ERROR &&
           code != CURLE_ABORTED_BY_CALLBACK;
}

Delivery fail(CURLcode code, CURL* curl, const MailConfig& config, const Conversation& talk) {
    const std::string server = config.serverName();
    if (!talk.blocked.empty()) {
        throw Error(talk.blocked);
    }
    if (mayHaveDelivered(code, talk)) {
        const std::string reason = code == CURLE_OPERATION_TIMEDOUT
                                       ? msg::smtpNoAnswerAfterMessage(stepSeconds())
                                       : msg::smtpNoFinalAnswer(reasonOf(code, curl, talk));
        return {false, msg::smtpMaybeDelivered(server, reason)};
    }
    switch (code) {
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
            throw Error(msg::smtpCannotConnect(server, reasonOf(code, curl, talk)));
        case CURLE_USE_SSL_FAILED:
            throw Error(msg::smtpNoStartTls(server));
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_CERTPROBLEM:
            throw Error(msg::smtpTlsFailed(server, reasonOf(code, curl, talk)));
        case CURLE_LOGIN_DENIED:
            throw Error(msg::smtpLoginRefused(server, config.user, talk.refusal));
        default:
            break;
    }
    if (!talk.refusedCommand.empty()) {
        throw Error(msg::smtpCommandRefused(server, talk.refusedCommand, talk.refusal));
    }
    if (code == CURLE_OPERATION_TIMEDOUT && !talk.greeted) {
        throw Error(msg::smtpCannotConnect(server, reasonOf(code, curl, talk)));
    }
    throw Error(msg::smtpFailed(server, reasonOf(code, curl, talk),
                                talk.refusal.empty() ? talk.reply : talk.refusal));
}

using CurlHandle = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
using CurlList = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

void setTimeouts(CURL* c) {
    const long step = stepSeconds();
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 2 * step);
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, step);
    // A server that stops reading the message must not leave the clerk waiting for ever.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, step);
}

void setLogin(CURL* c, const MailConfig& config) {
    curl_easy_setopt(c, CURLOPT_USE_SSL,
                     config.security == Security::None ? CURLUSESSL_NONE : CURLUSESSL_ALL);
    if (!config.caFile.empty()) {
        curl_easy_setopt(c, CURLOPT_CAINFO, config.caFile.c_str());
    }
    if (!config.user.empty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, config.user.c_str());
        curl_easy_setopt(c, CURLOPT_PASSWORD, config.password.c_str());
    }
}

}  // namespace

int stepSeconds() {
    const char* value = std::getenv("POSTEX_STEP_SECONDS");
    const int seconds = value != nullptr ? std::atoi(value) : 0;
    return seconds >= 1 && seconds <= kStepSeconds ? seconds : kStepSeconds;
}

std::string serverText(std::string_view reply) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    for (const char32_t cp : board::decodeUtf8(reply)) {
        if (cp < 0x20 || cp == 0x7F) {
            out += msg::printable(std::string(1, static_cast<char>(cp)));
        } else if (cp >= 0x80 && cp < 0xA0) {
            out += std::string("\\u00") + kHex[cp >> 4] + kHex[cp & 0xF];
        } else {
            out += board::encodeUtf8(std::u32string(1, cp));
        }
    }
    return out;
}

Delivery sendMail(const MailConfig& config, std::string_view message) {
    static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
    (void)initialised;
    CurlHandle curl(curl_easy_init(), &curl_easy_cleanup);
    CurlList recipients(nullptr, &curl_slist_free_all);
    for (const std::string& to : config.to) {
        recipients.reset(curl_slist_append(recipients.release(), ("<" + to + ">").c_str()));
    }
    Conversation talk;
    talk.config = &config;
    Upload upload{message, &talk};
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, urlOf(config).c_str());
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    setTimeouts(c);
    setLogin(c, config);
    const std::string from = "<" + config.from + ">";
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.c_str());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients.get());
    curl_easy_setopt(c, CURLOPT_READFUNCTION, &onRead);
    curl_easy_setopt(c, CURLOPT_READDATA, &upload);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_SOCKOPTFUNCTION, &onSocket);
    curl_easy_setopt(c, CURLOPT_SOCKOPTDATA, &talk);
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, &onTrace);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &talk);
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
    const CURLcode code = curl_easy_perform(c);
    return code == CURLE_OK ? Delivery{} : fail(code, c, config, talk);
}

}  // namespace planora::postex
