// CUPS's state words reach the clerk in Italian; what this program does not know stays as
// CUPS wrote it, so no reason is lost.
#include <gtest/gtest.h>

#include "messages/cups_words.h"
#include "messages/print_messages.h"

namespace planora::msg {
namespace {

// The -error and -report severity suffixes are dropped before lookup, so both forms of media-empty
// give the same Italian words. A list separated by commas is translated word by word and joined
// again with ", ".
TEST(CupsWords, KnownWordsAreItalianWhateverTheirSeverity) {
    EXPECT_EQ(cupsWordsInItalian("Paused"), "messa in pausa");
    EXPECT_EQ(cupsWordsInItalian("media-empty-error"), "carta esaurita");
    EXPECT_EQ(cupsWordsInItalian("media-empty-report"), "carta esaurita");
    EXPECT_EQ(cupsWordsInItalian("job-canceled-by-user, printer-stopped"),
              "annullata da un utente, stampante ferma");
}

TEST(CupsWords, UnknownWordsAndMessagesStayAsCupsWroteThem) {
    EXPECT_EQ(cupsWordsInItalian("Toner low on drum 2"), "Toner low on drum 2");
    EXPECT_EQ(cupsWordsInItalian("job-queued,vendor-thing-report"), "in coda, vendor-thing-report");
    EXPECT_EQ(cupsWordsInItalian(""), "");
    EXPECT_EQ(cupsWordsInItalian(" , "), "");
}

// Two refusal kinds put an Italian description first and CUPS's own text after it in parentheses.
// Other gives CUPS's text alone, so nothing is made up for an unknown cause.
TEST(CupsWords, RefusalsNameTheKindThenCupsOwnText) {
    EXPECT_EQ(cupsRefusalReason(CupsRefusal::NotAcceptingJobs, "Destination is not accepting"),
              "non accetta stampe (Destination is not accepting)");
    EXPECT_EQ(cupsRefusalReason(CupsRefusal::ServiceDown, "Bad file descriptor"),
              "il servizio di stampa CUPS non risponde (Bad file descriptor)");
    EXPECT_EQ(cupsRefusalReason(CupsRefusal::Other, "strange"), "strange");
}

// The translated reason goes in parentheses after "è ferma", and the job number comes last.
TEST(CupsWords, AStoppedPrinterMessageCarriesTheItalianReason) {
    EXPECT_EQ(cupsPrinterStopped("Ufficio", 7, cupsWordsInItalian("Paused")),
              "La stampante 'Ufficio' è ferma (messa in pausa): la stampa 7 è stata annullata");
}

}  // namespace
}  // namespace planora::msg
