/*
 * Sends a document to a CUPS queue as a job and follows it until it ends. printCupsJob creates the
 * job with its options, sendDocument streams the bytes and closes the document, and waitForJob
 * polls lookAtJob until the job completes, fails, waits on a stopped printer or runs out of time.
 * lookAtJob asks for the job's attributes and then the printer's. A refused document, a stopped
 * printer and a timeout cancel the job before the error is thrown. lastReason reads cupsLastError,
 * so it must run straight after the failing call, before another request replaces that status.
 */
#include "print/cups_job.h"

#include <cups/cups.h>

#include <memory>
#include <thread>

#include "db/error.h"
#include "messages/cups_words.h"
#include "messages/print_messages.h"

namespace planora::print {

namespace {

using Clock = std::chrono::steady_clock;

// The response from cupsDoRequest belongs to the caller, so the unique_ptr frees it with ippDelete
// on every path, throws included.
struct IppDeleter {
    void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using IppResponse = std::unique_ptr<ipp_t, IppDeleter>;

// What a job looks like from outside while it runs.
struct JobView {
    // A job whose state attribute is missing counts as still pending, so polling goes on until the
    // timeout.
    int state = IPP_JSTATE_PENDING;
    std::string reason;  // the printer's message about the job, else the state reasons
    bool printerStopped = false;
};

// Why CUPS refused the last request, in Italian where the status is a common one; CUPS's own
// text follows.
std::string lastReason() {
    // Both the text and the status describe the most recent CUPS call on this thread.
    const std::string detail = cupsLastErrorString();
    switch (cupsLastError()) {
        case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
            return msg::cupsRefusalReason(msg::CupsRefusal::NotAcceptingJobs, detail);
        case IPP_STATUS_ERROR_NOT_FOUND:
            return msg::cupsRefusalReason(msg::CupsRefusal::NoSuchQueue, detail);
        case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
        case IPP_STATUS_ERROR_INTERNAL:
            return msg::cupsRefusalReason(msg::CupsRefusal::ServiceDown, detail);
        default:
            return msg::cupsRefusalReason(msg::CupsRefusal::Other, detail);
    }
}

std::string printerUri(std::string_view queue) {
    char uri[HTTP_MAX_URI];
    // HTTP_URI_CODING_ALL escapes the queue name, so a name with blanks or reserved characters
    // still makes a valid path. The host is always localhost, while the request itself goes over
    // the default connection.
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                     "/printers/%s", std::string(queue).c_str());
    return uri;
}

// A job above 0 adds job-id for job queries; 0 asks about the printer alone. The result is null
// when no response came back.
IppResponse request(ipp_op_t operation, std::string_view queue, int job,
                    std::vector<const char*> wanted) {
    ipp_t* ipp = ippNewRequest(operation);
    ippAddString(ipp, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 printerUri(queue).c_str());
    if (job > 0) {
        ippAddInteger(ipp, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
    }
    ippAddString(ipp, IPP_TAG_OPERATION, IPP_TAG_NAME, "requested-user-name", nullptr, cupsUser());
    ippAddStrings(ipp, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  static_cast<int>(wanted.size()), nullptr, wanted.data());
    return IppResponse(cupsDoRequest(CUPS_HTTP_DEFAULT, ipp, "/"));
}

// IPP_TAG_ZERO matches any value tag, so name, text and URI attributes are all found. A missing
// attribute or value gives an empty string.
std::string text(ipp_t* response, const char* name) {
    ipp_attribute_t* attribute = ippFindAttribute(response, name, IPP_TAG_ZERO);
    const char* value = attribute == nullptr ? nullptr : ippGetString(attribute, 0, nullptr);
    return value == nullptr ? std::string() : std::string(value);
}

int enumValue(ipp_t* response, const char* name, int fallback) {
    ipp_attribute_t* attribute = ippFindAttribute(response, name, IPP_TAG_ENUM);
    return attribute == nullptr ? fallback : ippGetInteger(attribute, 0);
}

// The state reasons other than "none", joined.
std::string reasons(ipp_t* response, const char* name) {
    // For example, the keywords {"none"} give "", and {"media-empty", "none", "paused"} give
    // "media-empty, paused".
    ipp_attribute_t* attribute = ippFindAttribute(response, name, IPP_TAG_KEYWORD);
    std::string joined;
    for (int i = 0; attribute != nullptr && i < ippGetCount(attribute); ++i) {
        const std::string reason = ippGetString(attribute, i, nullptr);
        if (reason != "none") {
            joined += (joined.empty() ? "" : ", ") + reason;
        }
    }
    return joined;
}

JobView lookAtJob(std::string_view queue, int job) {
    JobView view;
    const IppResponse jobInfo =
        request(IPP_OP_GET_JOB_ATTRIBUTES, queue, job,
                {"job-state", "job-state-reasons", "job-printer-state-message"});
    // Statuses above IPP_STATUS_OK_CONFLICTING are errors. A null response also counts as a
    // refusal here.
    if (!jobInfo || cupsLastError() > IPP_STATUS_OK_CONFLICTING) {
        throw Error(msg::cupsJobRefused(queue, lastReason()));
    }
    view.state = enumValue(jobInfo.get(), "job-state", IPP_JSTATE_PENDING);
    view.reason = text(jobInfo.get(), "job-printer-state-message");
    if (view.reason.empty()) {
        view.reason = reasons(jobInfo.get(), "job-state-reasons");
    }
    // A failed printer query is not an error; printerStopped then stays false and the job's own
    // reason is kept.
    const IppResponse printerInfo = request(IPP_OP_GET_PRINTER_ATTRIBUTES, queue, 0,
                                            {"printer-state", "printer-state-message"});
    if (printerInfo) {
        view.printerStopped =
            enumValue(printerInfo.get(), "printer-state", IPP_PSTATE_IDLE) == IPP_PSTATE_STOPPED;
        const std::string message = text(printerInfo.get(), "printer-state-message");
        // The printer's message replaces the job's reason only when the printer is stopped,
        // because the job then waits on it.
        if (view.printerStopped && !message.empty()) {
            view.reason = message;
        }
    }
    view.reason = msg::cupsWordsInItalian(view.reason);
    return view;
}

void cancel(std::string_view queue, int job) {
    // The result is ignored, so a failed cancel never hides the error that giveUp throws next.
    cupsCancelJob2(CUPS_HTTP_DEFAULT, std::string(queue).c_str(), job, 0);
}

// Cancels the job and throws the failure.
[[noreturn]] void giveUp(std::string_view queue, int job, const std::string& message) {
    cancel(queue, job);
    throw Error(message);
}

void sendDocument(std::string_view queue, int job, std::string_view bytes,
                  const CupsDocument& document) {
    const std::string name(queue);
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, name.c_str(), job, document.title.c_str(),
                          document.format.c_str(), 1) != HTTP_STATUS_CONTINUE ||
        cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.data(), bytes.size()) !=
            HTTP_STATUS_CONTINUE) {
        // The reason is read before cupsFinishDocument, whose own status would replace the one
        // that explains the failure.
        const std::string reason = lastReason();
        cupsFinishDocument(CUPS_HTTP_DEFAULT, name.c_str());
        giveUp(queue, job, msg::cupsJobRefused(queue, reason));
    }
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, name.c_str()) > IPP_STATUS_OK_CONFLICTING) {
        giveUp(queue, job, msg::cupsJobRefused(queue, lastReason()));
    }
}

void waitForJob(std::string_view queue, int job, std::chrono::milliseconds timeout) {
    // The pause doubles after each look: 50, 100, 200, 400, then 500 ms every time. The deadline
    // bounds the whole wait.
    const auto deadline = Clock::now() + timeout;
    auto pause = std::chrono::milliseconds(50);
    for (;;) {
        const JobView view = lookAtJob(queue, job);
        if (view.state == IPP_JSTATE_COMPLETED) {
            return;
        }
        // These states have already ended, so the error is thrown without a cancel.
        if (view.state == IPP_JSTATE_CANCELED || view.state == IPP_JSTATE_ABORTED) {
            throw Error(msg::cupsJobFailed(queue, job, msg::cupsJobState(view.state), view.reason));
        }
        // A job still processing on a printer just reported stopped is given more time; only a job
        // left waiting is cancelled.
        if (view.printerStopped && view.state != IPP_JSTATE_PROCESSING) {
            giveUp(queue, job, msg::cupsPrinterStopped(queue, job, view.reason));
        }
        if (Clock::now() >= deadline) {
            // The reported seconds are truncated; for example, a timeout of 1500 ms is reported as
            // 1.
            const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timeout);
            giveUp(queue, job, msg::cupsJobTimedOut(queue, job, static_cast<int>(seconds.count())));
        }
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(500));
    }
}

// Whether the CUPS server can be reached at all: a missing queue and a server that is down
// give the same answer to a queue lookup.
bool serverAnswers() {
    // The connection goes directly to the configured server and IPP port, blocking, with a 5
    // second limit, and is closed at once.
    constexpr int kConnectMilliseconds = 5000;
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                kConnectMilliseconds, nullptr);
    if (http == nullptr) {
        return false;
    }
    httpClose(http);
    return true;
}

}  // namespace

bool isCupsQueue(std::string_view name) {
    return cupsQueueState(name) == QueueState::Found;
}

QueueState cupsQueueState(std::string_view name) {
    // An empty name is Missing without any request to the server.
    if (name.empty()) {
        return QueueState::Missing;
    }
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, std::string(name).c_str(), nullptr);
    if (dest == nullptr) {
        // A second connection tells a missing queue from a server that gives no answer.
        return serverAnswers() ? QueueState::Missing : QueueState::Unreachable;
    }
    cupsFreeDests(1, dest);
    return QueueState::Found;
}

bool anyCupsQueue() {
    cups_dest_t* dests = nullptr;
    // The count is 0 both when there are no queues and when no server answers; freeing then does
    // nothing harmful.
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    cupsFreeDests(count, dests);
    return count > 0;
}

int printCupsJob(std::string_view queue, std::string_view bytes, const CupsDocument& document) {
    cups_option_t* options = nullptr;
    int count = 0;
    for (const auto& [name, value] : document.options) {
        // cupsAddOption returns the new count and may move the array, so both are updated on each
        // option.
        count = cupsAddOption(name.c_str(), value.c_str(), count, &options);
    }
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, std::string(queue).c_str(),
                                  document.title.c_str(), count, options);
    // The options are freed straight after job creation, and before any throw below.
    cupsFreeOptions(count, options);
    // Job id 0 means no job was made, so there is nothing to cancel.
    if (job == 0) {
        throw Error(msg::cupsJobRefused(queue, lastReason()));
    }
    // Both calls cancel the job themselves for a refused document, a stopped printer and a
    // timeout.
    sendDocument(queue, job, bytes, document);
    waitForJob(queue, job, document.timeout);
    return job;
}

}  // namespace planora::print
