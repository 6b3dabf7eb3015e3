#pragma once

#include <string>
#include <string_view>

// What CUPS says of a printer or a job, in Italian for the clerk.
namespace planora::msg {

// CUPS's state words ("Paused", "job-canceled-by-user, printer-stopped-report") in Italian,
// word by word; a word or a message this program does not know stays as CUPS wrote it.
std::string cupsWordsInItalian(std::string_view words);

// Why CUPS refused a request, from the kind of its status, with CUPS's own text after it.
enum class CupsRefusal { NotAcceptingJobs, NoSuchQueue, ServiceDown, Other };
std::string cupsRefusalReason(CupsRefusal refusal, std::string_view detail);

}  // namespace planora::msg
