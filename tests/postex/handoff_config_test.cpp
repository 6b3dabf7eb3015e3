/*
 * Tests the hand-off reader and the mail settings parser. parseHandOff turns the bytes of a
 * hand-off file into a subject and a body, and readHandOff builds the file name from a folder and
 * a suffix. parseMailConfig turns key = value lines into a MailConfig, taking relative file names
 * from the data folder. Failures are compared as full message text, through errorOf, with the msg
 * builders, so each bad input must give exactly its expected message.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "db/error.h"
#include "messages/postex_messages.h"
#include "postex/handoff.h"
#include "postex/mail_config.h"
#include "tests/postex/child_process.h"

namespace planora::postex {
namespace {

// kFile and kConf only appear in error messages; kData is the folder that relative file names in
// the settings are resolved against, as caFile shows.
const std::filesystem::path kFile = "/dati/e-mail.txt";
const std::filesystem::path kConf = "/dati/postex.conf";
const std::filesystem::path kData = "/dati";

// Runs the action and returns the text of the Error it throws. It returns "(no error)" when
// nothing is thrown, so a missing throw fails the comparison with a readable value; other
// exception types are not caught.
std::string errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Error& e) {
        return e.what();
    }
    return "(no error)";
}

// The subject is the first line after OGGETTO that has more than blanks, trimmed, with runs of
// spaces and tabs folded to one space. The body keeps every line after OGGETTO unchanged, blank
// ones included, with CRLF turned into LF.
TEST(HandOffFile, SubjectIsTheFirstTextLineCollapsedAndBodyIsEverythingAfterOggetto) {
    const HandOff handOff = parseHandOff(
        "OGGETTO\r\n   \r\n\t Hotel :  Mare\t\tdel 01/02/2026  \r\nseconda\r\n", kFile);
    EXPECT_EQ(handOff.subject, "Hotel : Mare del 01/02/2026");
    EXPECT_EQ(handOff.body, "   \n\t Hotel :  Mare\t\tdel 01/02/2026  \nseconda\n");
}

// Bytes above 127 are read as Windows-1252 and come out as UTF-8 in both the subject and the body.
TEST(HandOffFile, LettersAreReadAsWindows1252) {
    const HandOff handOff = parseHandOff("OGGETTO\r\nCITT\xC0 \x80 5\r\n", kFile);
    EXPECT_EQ(handOff.subject, "CITTÀ € 5");
    EXPECT_EQ(handOff.body, "CITTÀ € 5\n");
}

TEST(HandOffFile, WithoutTextTheSubjectIsEmpty) {
    const HandOff handOff = parseHandOff("OGGETTO\r\n", kFile);
    EXPECT_EQ(handOff.subject, "");
    EXPECT_EQ(handOff.body, "");
}

// An empty file, OGGETTO on a later line, and a lower-case marker all give the same message: the
// exact marker must be the first line.
TEST(HandOffFile, FirstLineMustBeOggetto) {
    for (const char* bytes : {"", "Hotel\r\nOGGETTO\r\n", "oggetto\r\nx\r\n"}) {
        EXPECT_EQ(errorOf([&] { parseHandOff(bytes, kFile); }),
                  msg::handOffWithoutSubjectLine(kFile))
            << bytes;
    }
}

// The file name is e-mail, then the given suffix, then .txt, and the error names that full path.
TEST(HandOffFile, MissingFileNamesTheStationsFile) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    EXPECT_EQ(errorOf([&] { readHandOff(folder, "zz-nessuna"); }),
              msg::handOffMissing(folder / "e-mailzz-nessuna.txt"));
}

// Keys match without regard to case, and lines starting with ';' or '#' and blank lines are
// skipped. Both CRLF and LF endings are accepted and values are trimmed. Only the first '=' splits
// a line, so the password keeps "a = b". The to list is split at commas with blanks trimmed, and
// ca_file is resolved in the data folder.
TEST(MailSettings, EverySettingRead) {
    const MailConfig config = parseMailConfig(
        "; impostazioni\r\n# della posta\r\n\r\n  SERVER = posta.belvedere.test \r\n"
        "port=2525\nsecurity = TLS\nuser = ricevimento\npassword = a = b\n"
        "from = ricevimento@belvedere.test\nto = a@x.test,b@y.test , c@z.test\nca_file = ca.pem\n",
        kConf, kData);
    EXPECT_EQ(config.server, "posta.belvedere.test");
    EXPECT_EQ(config.port, 2525);
    EXPECT_EQ(config.security, Security::Tls);
    EXPECT_EQ(config.user, "ricevimento");
    EXPECT_EQ(config.password, "a = b");
    EXPECT_EQ(config.from, "ricevimento@belvedere.test");
    EXPECT_EQ(config.to, (std::vector<std::string>{"a@x.test", "b@y.test", "c@z.test"}));
    EXPECT_EQ(config.caFile, kData / "ca.pem");
    EXPECT_EQ(config.serverName(), "posta.belvedere.test:2525");
}

// Without security the default is StartTls, and without port the port follows the security: 587
// for StartTls, 465 for tls, 25 for none.
TEST(MailSettings, PortFollowsTheSecurityWhenNotGiven) {
    const std::string rest = "server = s\nfrom = a@b.c\nto = d@e.f\n";
    EXPECT_EQ(parseMailConfig(rest, kConf, kData).port, 587);
    EXPECT_EQ(parseMailConfig(rest, kConf, kData).security, Security::StartTls);
    EXPECT_EQ(parseMailConfig(rest + "security = tls\n", kConf, kData).port, 465);
    EXPECT_EQ(parseMailConfig(rest + "security = none\n", kConf, kData).port, 25);
}

// password_file is resolved in the given data folder, and only its first line, without the CRLF,
// becomes the password. The process id in the name keeps concurrent test processes on separate
// files.
TEST(MailSettings, PasswordFromTheFirstLineOfItsFile) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    const std::filesystem::path file = folder / ("planora-postex-pw-" + std::to_string(getpid()));
    testing::writeText(file, "prima riga\r\nseconda\r\n");
    const MailConfig config =
        parseMailConfig("server = s\nuser = u\npassword_file = " + file.filename().string() +
                            "\nfrom = a@b.c\nto = d@e.f\n",
                        kConf, folder);
    // The file is removed before the check, so a failing expectation does not leave it behind.
    std::filesystem::remove(file);
    EXPECT_EQ(config.password, "prima riga");
}

struct BadSettings {
    std::string text;
    std::string message;
};

class MailSettingsRejected : public ::testing::TestWithParam<BadSettings> {};

TEST_P(MailSettingsRejected, WithTheMessageNamingTheLineOrKey) {
    EXPECT_EQ(errorOf([] { parseMailConfig(GetParam().text, kConf, kData); }), GetParam().message);
}

// The two required keys besides server, appended so that each case fails only for the reason it
// tests.
const std::string kRest = "from = a@b.c\nto = d@e.f\n";

// Line numbers count from 1. Covered are a line without a key, an unknown key, a key repeated in
// another case, each missing required key, and ports out of 1 to 65535 or not whole. Also covered
// are an unknown security, a server containing '/', a to list with an empty entry or angle
// brackets, a from without '@', and a password without a user or the reverse.
INSTANTIATE_TEST_SUITE_P(
    Cases, MailSettingsRejected,
    ::testing::Values(
        BadSettings{"server = s\nsolo testo\n" + kRest, msg::configNotKeyValue(kConf, 2)},
        BadSettings{"server = s\n= valore\n" + kRest, msg::configNotKeyValue(kConf, 2)},
        BadSettings{"server = s\nporta = 25\n" + kRest, msg::configUnknownKey(kConf, 2, "porta")},
        BadSettings{"server = s\nSERVER = t\n" + kRest, msg::configRepeatedKey(kConf, 2, "server")},
        BadSettings{kRest, msg::configMissingKey(kConf, "server")},
        BadSettings{"server = s\nto = d@e.f\n", msg::configMissingKey(kConf, "from")},
        BadSettings{"server = s\nfrom = a@b.c\n", msg::configMissingKey(kConf, "to")},
        BadSettings{"server = s\nport = 70000\n" + kRest,
                    msg::configBadValue(kConf, "port", "70000", "un numero da 1 a 65535")},
        BadSettings{"server = s\nport = 0\n" + kRest,
                    msg::configBadValue(kConf, "port", "0", "un numero da 1 a 65535")},
        BadSettings{"server = s\nport = 25a\n" + kRest,
                    msg::configBadValue(kConf, "port", "25a", "un numero da 1 a 65535")},
        BadSettings{"server = s\nsecurity = ssl\n" + kRest,
                    msg::configBadValue(kConf, "security", "ssl", "starttls, tls oppure none")},
        BadSettings{
            "server = s/x\n" + kRest,
            msg::configBadValue(kConf, "server", "s/x", "un nome o un indirizzo di server")},
        BadSettings{"server = s\nfrom = a@b.c\nto = d@e.f,\n",
                    msg::configBadValue(kConf, "to", "d@e.f,",
                                        "un elenco di indirizzi come nome@dominio separati da "
                                        "virgole")},
        BadSettings{"server = s\nfrom = a@b.c\nto = <d@e.f>\n",
                    msg::configBadValue(kConf, "to", "<d@e.f>",
                                        "un elenco di indirizzi come nome@dominio separati da "
                                        "virgole")},
        BadSettings{"server = s\nfrom = a\nto = d@e.f\n",
                    msg::configBadValue(kConf, "from", "a", "un indirizzo come nome@dominio")},
        BadSettings{"server = s\npassword = p\n" + kRest, msg::configPasswordWithoutUser(kConf)},
        BadSettings{"server = s\nuser = u\n" + kRest, msg::configUserWithoutPassword(kConf)}));

}  // namespace
}  // namespace planora::postex
