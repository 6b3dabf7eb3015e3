// Italian for the state keywords and messages that CUPS reports about printers and jobs.
#include "messages/cups_words.h"

#include <array>
#include <utility>

namespace planora::msg {

namespace {

using Word = std::pair<std::string_view, std::string_view>;

// The printer messages and the state reasons (RFC 8011, CUPS) a front office meets.
constexpr std::array kWords{
    Word{"Paused", "messa in pausa"},
    Word{"Rejecting Jobs", "non accetta stampe"},
    Word{"paused", "in pausa"},
    Word{"printer-stopped", "stampante ferma"},
    Word{"printer-stopped-partly", "stampante ferma in parte"},
    Word{"offline", "stampante spenta o scollegata"},
    Word{"connecting-to-device", "collegamento alla stampante in corso"},
    Word{"media-empty", "carta esaurita"},
    Word{"media-needed", "carta da caricare"},
    Word{"media-jam", "carta inceppata"},
    Word{"toner-empty", "toner esaurito"},
    Word{"toner-low", "toner quasi esaurito"},
    Word{"marker-supply-empty", "inchiostro esaurito"},
    Word{"marker-supply-low", "inchiostro quasi esaurito"},
    Word{"door-open", "sportello aperto"},
    Word{"cover-open", "coperchio aperto"},
    Word{"timed-out", "la stampante non risponde"},
    Word{"job-queued", "in coda"},
    Word{"job-incoming", "in arrivo"},
    Word{"job-printing", "in stampa"},
    Word{"job-stopped", "fermata"},
    Word{"job-hold-until-specified", "trattenuta fino all'ora indicata"},
    Word{"cups-held-for-authentication", "in attesa di autenticazione"},
    Word{"processing-to-stop-point", "in arresto"},
    Word{"job-canceled-by-user", "annullata da un utente"},
    Word{"job-canceled-by-operator", "annullata dall'operatore"},
    Word{"job-canceled-at-device", "annullata dalla stampante"},
    Word{"job-aborted-by-system", "interrotta dal sistema di stampa"},
    Word{"job-completed-with-errors", "terminata con errori"},
    Word{"job-completed-with-warnings", "terminata con avvisi"},
    Word{"job-completed-successfully", "terminata"},
    Word{"document-format-error", "documento in un formato non valido"},
    Word{"document-format-not-supported", "formato del documento non supportato"},
    Word{"document-unprintable-error", "documento che non si può stampare"},
};

// "media-empty-error" and "media-empty-report" say the same as "media-empty".
std::string_view withoutSeverity(std::string_view word) {
    // Suffixes are tried in this order and at most one is removed. "toner-low-warning" becomes
    // "toner-low", and a word with none of them comes back unchanged.
    for (const std::string_view suffix : {"-error", "-warning", "-report"}) {
        if (word.ends_with(suffix)) {
            return word.substr(0, word.size() - suffix.size());
        }
    }
    return word;
}

std::string oneInItalian(std::string_view word) {
    // The word as written is tried before its stripped form, so a table entry for the full word
    // wins over stripping. For a word with no suffix both candidates are equal, and the second
    // pass finds nothing new.
    for (const std::string_view candidate : {word, withoutSeverity(word)}) {
        for (const auto& [cups, italian] : kWords) {
            // Matching is exact and case-sensitive, so "Paused" and "paused" each need an entry of
            // their own.
            if (candidate == cups) {
                return std::string(italian);
            }
        }
    }
    // An unknown word is returned as CUPS wrote it, suffix included.
    return std::string(word);
}

std::string_view trimmed(std::string_view text) {
    // Only spaces are trimmed, not tabs. A piece made only of spaces becomes empty, and the caller
    // skips it.
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

// Example: "job-canceled-by-user, printer-stopped-report" splits at the comma into two trimmed
// words. The first matches exactly, and the second matches only after losing "-report". The result
// is "annullata da un utente, stampante ferma".
std::string cupsWordsInItalian(std::string_view words) {
    std::string italian;
    while (!words.empty()) {
        const auto comma = words.find(',');
        const std::string_view word = trimmed(words.substr(0, comma));
        // Empty pieces, such as those from ",," or a trailing comma, add nothing. The ", " goes
        // only between translated words, never before the first.
        if (!word.empty()) {
            italian += (italian.empty() ? "" : ", ") + oneInItalian(word);
        }
        // When no comma is left, the rest is cleared explicitly. With npos, comma + 1 would wrap
        // to 0, substr would return the whole text again, and the loop would never end.
        words = comma == std::string_view::npos ? std::string_view() : words.substr(comma + 1);
    }
    return italian;
}

std::string cupsRefusalReason(CupsRefusal refusal, std::string_view detail) {
    // Other returns the detail alone, without parentheses. The other kinds put it in parentheses
    // after the Italian reason: NoSuchQueue with "x" gives "non esiste (x)".
    const std::string own = "(" + std::string(detail) + ")";
    switch (refusal) {
        case CupsRefusal::NotAcceptingJobs:
            return "non accetta stampe " + own;
        case CupsRefusal::NoSuchQueue:
            return "non esiste " + own;
        case CupsRefusal::ServiceDown:
            return "il servizio di stampa CUPS non risponde " + own;
        case CupsRefusal::Other:
            break;
    }
    return std::string(detail);
}

}  // namespace planora::msg
