/*
 * Reads the mail settings of a key = value file into a MailConfig. settingsOf turns the text into
 * a map, refusing malformed lines, unknown keys and repeats. Reader wraps that map with the file
 * name, so each lookup and error names the file. parseMailConfig then fills the fields in a fixed
 * order: security comes before port, because the default port depends on it, and the login comes
 * before the check that refuses a clear-text login to a remote server. loadMailConfig adds the
 * permission check on the file that holds the password, which is only known after parsing.
 */
#include "postex/mail_config.h"

#include <arpa/inet.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>

#include "db/error.h"
#include "files/no_case.h"
#include "files/safe_writer.h"
#include "messages/postex_messages.h"
#include "preview/screen_text.h"

namespace planora::postex {

namespace {

// The only keys accepted; any other name on a key line throws configUnknownKey.
constexpr std::array<std::string_view, 9> kKeys = {
    "server", "port", "security", "user", "password", "password_file", "from", "to", "ca_file"};

// Only spaces and tabs are removed; the result is a view into the caller's text.
std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// ASCII letters only; other bytes are kept, so "Server" and "SERVER" both become "server".
std::string lowerCase(std::string_view text) {
    std::string out(text);
    std::ranges::transform(out, out.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return out;
}

// Runs after lowerCase, so only lowercase letters and '_' are needed here; a digit makes the line
// malformed.
bool isKeyWord(std::string_view key) {
    return !key.empty() &&
           std::ranges::all_of(key, [](char c) { return (c >= 'a' && c <= 'z') || c == '_'; });
}

// The key = value lines of the file; comments and empty lines left out.
std::map<std::string, std::string> settingsOf(std::string_view text,
                                              const std::filesystem::path& file) {
    std::map<std::string, std::string> settings;
    // Counts every line, comments and blank ones too, so messages point at the line as it stands
    // in the file.
    int number = 0;
    for (const std::string& raw : preview::splitBoardLines(text)) {
        ++number;
        const std::string_view line = trimmed(raw);
        // A comment must start its line, leading blanks aside; a '#' after a value stays in the
        // value, so "password = a#b" keeps "a#b".
        if (line.empty() || line.front() == '#' || line.front() == ';') {
            continue;
        }
        const std::size_t equals = line.find('=');
        // std::min keeps substr in range when there is no '=', so a key is still derived before
        // the line is refused.
        const std::string key = lowerCase(trimmed(line.substr(0, std::min(equals, line.size()))));
        // Only a word that may be a key is named: anything else may be a password.
        if (equals == std::string_view::npos || !isKeyWord(key)) {
            throw Error(msg::configNotKeyValue(file, number));
        }
        if (std::ranges::find(kKeys, key) == kKeys.end()) {
            throw Error(msg::configUnknownKey(file, number, key));
        }
        // emplace fails on a repeated key; an empty value is stored, and Reader later treats it
        // like an absent key.
        if (!settings.emplace(key, trimmed(line.substr(equals + 1))).second) {
            throw Error(msg::configRepeatedKey(file, number, key));
        }
    }
    return settings;
}

// A plain address: something@domain, without blanks, quotes, angle brackets or controls, so
// that it cannot break the envelope or a header.
bool isPlainAddress(std::string_view address) {
    // Checked case by case: "a@b" passes, while "@b", "a@" and "a@b@c" fail. Bytes from 0x80 up
    // are allowed; isEightBit reports them.
    const std::size_t at = address.find('@');
    const bool clean = std::ranges::none_of(address, [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte <= ' ' || byte == 0x7F || c == '<' || c == '>' || c == '"' || c == ',' ||
               c == ';' || c == '(' || c == ')';
    });
    return clean && at != std::string_view::npos && at > 0 && at + 1 < address.size() &&
           address.find('@', at + 1) == std::string_view::npos;
}

bool isHostName(std::string_view host) {
    // Allows ':' and brackets so that a bracketed IPv6 literal passes; the shape of the name is
    // not checked.
    return !host.empty() && std::ranges::all_of(host, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '.' || c == '-' || c == '_' || c == ':' || c == '[' || c == ']';
    });
}

class Reader {
  public:
    Reader(std::map<std::string, std::string> settings, const std::filesystem::path& file)
        : settings_(std::move(settings)), file_(file) {}

    // An absent key and an empty value both give the empty string.
    std::string optional(const std::string& key) const {
        const auto found = settings_.find(key);
        return found == settings_.end() ? std::string() : found->second;
    }
    // Throws configMissingKey when the key is absent or its value is empty.
    std::string required(const std::string& key) const {
        std::string value = optional(key);
        if (value.empty()) {
            throw Error(msg::configMissingKey(file_, key));
        }
        return value;
    }
    // The message carries the key's current value; bad is not called for the password keys.
    [[noreturn]] void bad(std::string_view key, std::string_view expected) const {
        throw Error(msg::configBadValue(file_, key, optional(std::string(key)), expected));
    }

  private:
    std::map<std::string, std::string> settings_;
    std::filesystem::path file_;
};

Security securityOf(const Reader& reader) {
    const std::string value = lowerCase(reader.optional("security"));
    // No security line means StartTls; the value is compared without regard to case.
    if (value.empty() || value == "starttls") {
        return Security::StartTls;
    }
    if (value == "tls") {
        return Security::Tls;
    }
    if (value == "none") {
        return Security::None;
    }
    // bad never returns, so no value is needed after it.
    reader.bad("security", "starttls, tls oppure none");
}

int portOf(const Reader& reader, Security security) {
    const std::string value = reader.optional("port");
    if (value.empty()) {
        // The defaults are 465 for tls, 587 for starttls and 25 for none.
        return security == Security::Tls ? 465 : security == Security::StartTls ? 587 : 25;
    }
    int port = 0;
    for (const char c : value) {
        // Testing the bound before each new digit keeps the int from growing far: "700000" fails
        // at its sixth digit, with port at 70000, while "70000" and "0" fail the range check
        // below.
        if (c < '0' || c > '9' || port > 65535) {
            reader.bad("port", "un numero da 1 a 65535");
        }
        port = port * 10 + (c - '0');
    }
    if (port < 1 || port > 65535) {
        reader.bad("port", "un numero da 1 a 65535");
    }
    return port;
}

std::vector<std::string> recipientsOf(const Reader& reader) {
    const std::string list = reader.required("to");
    std::vector<std::string> to;
    std::size_t start = 0;
    // Using <= makes text after the last comma an item of its own, so "a@x," yields an empty
    // address and is refused, while "a@x, b@y" gives two.
    while (start <= list.size()) {
        const std::size_t comma = std::min(list.find(',', start), list.size());
        const std::string_view address =
            trimmed(std::string_view(list).substr(start, comma - start));
        if (!isPlainAddress(address)) {
            reader.bad("to", "un elenco di indirizzi come nome@dominio separati da virgole");
        }
        to.emplace_back(address);
        start = comma + 1;
    }
    return to;
}

// The first line of the password file, without its line end.
std::string passwordFrom(const std::filesystem::path& file) {
    const std::vector<std::string> lines = preview::splitBoardLines(files::readFile(file));
    // Only the first line counts and its blanks are kept; later lines are ignored.
    if (lines.empty() || lines.front().empty()) {
        throw Error(msg::emptyPasswordFile(file));
    }
    return lines.front();
}

// "~/..." is the user's own folder, where a password kept apart from the shared data folder
// usually sits.
std::filesystem::path secretPath(const std::filesystem::path& dataFolder, std::string_view name) {
    const char* home = std::getenv("HOME");
    // "~/" is expanded only when HOME is set and non-empty. Otherwise the name is joined to
    // dataFolder, and std::filesystem returns an absolute name unchanged.
    if (name.starts_with("~/") && home != nullptr && home[0] != '\0') {
        return std::filesystem::path(home) / name.substr(2);
    }
    return dataFolder / name;
}

// Group and others must not read a password: the data folder is shared by several stations.
void refuseSharedSecret(const std::filesystem::path& file) {
    struct stat info {};
    // An empty path (no password) and a failed stat both let the file through; stat follows
    // symbolic links.
    if (!file.empty() && ::stat(file.c_str(), &info) == 0 &&
        (info.st_mode & (S_IRGRP | S_IROTH)) != 0) {
        throw Error(msg::configSecretReadable(file));
    }
}

void readLogin(const Reader& reader, const std::filesystem::path& file,
               const std::filesystem::path& dataFolder, MailConfig& config) {
    config.user = reader.optional("user");
    const std::string passwordFile = reader.optional("password_file");
    config.password = reader.optional("password");
    // password and password_file exclude each other.
    if (!passwordFile.empty() && !config.password.empty()) {
        reader.bad("password_file", "assente quando è indicata \"password\"");
    }
    if (!passwordFile.empty()) {
        config.passwordFile = secretPath(dataFolder, passwordFile);
        config.password = passwordFrom(config.passwordFile);
    } else if (!config.password.empty()) {
        // An inline password makes the settings file itself the one whose permissions
        // loadMailConfig checks.
        config.passwordFile = file;
    }
    // user and password must come together or not at all.
    if (config.user.empty() && !config.password.empty()) {
        throw Error(msg::configPasswordWithoutUser(file));
    }
    if (!config.user.empty() && config.password.empty()) {
        throw Error(msg::configUserWithoutPassword(file));
    }
}

}  // namespace

std::string MailConfig::serverName() const {
    // For example "host:587".
    return server + ":" + std::to_string(port);
}

MailConfig parseMailConfig(std::string_view text, const std::filesystem::path& file,
                           const std::filesystem::path& dataFolder) {
    const Reader reader(settingsOf(text, file), file);
    MailConfig config;
    // The server is required and checked before anything else is read.
    config.server = reader.required("server");
    if (!isHostName(config.server)) {
        reader.bad("server", "un nome o un indirizzo di server");
    }
    config.security = securityOf(reader);
    config.port = portOf(reader, config.security);
    readLogin(reader, file, dataFolder, config);
    config.from = reader.required("from");
    if (!isPlainAddress(config.from)) {
        reader.bad("from", "un indirizzo come nome@dominio");
    }
    config.to = recipientsOf(reader);
    // Needs both security and user, so it runs after readLogin. A login with security none is
    // allowed only when isLoopbackServer accepts the server.
    if (config.security == Security::None && !config.user.empty() &&
        !isLoopbackServer(config.server)) {
        throw Error(msg::configPasswordInClear(file, config.server));
    }
    const std::string caFile = reader.optional("ca_file");
    if (!caFile.empty()) {
        // Joined to dataFolder without the "~/" handling that password_file gets; an absolute name
        // stands as is.
        config.caFile = dataFolder / caFile;
    }
    return config;
}

std::optional<MailConfig> loadMailConfig(const std::filesystem::path& dataFolder,
                                         std::filesystem::path* file) {
    const std::filesystem::path found = files::fileNoCase(dataFolder, kConfigFile);
    if (file != nullptr) {
        *file = found;
    }
    std::error_code ignored;
    if (!std::filesystem::exists(found, ignored)) {
        return std::nullopt;
    }
    MailConfig config = parseMailConfig(files::readFile(found), found, dataFolder);
    // Runs after parsing, because only then is passwordFile known.
    refuseSharedSecret(config.passwordFile);
    return config;
}

bool isLoopbackServer(std::string_view server) {
    // Brackets are stripped, so "[::1]" counts as "::1".
    if (server.starts_with('[') && server.ends_with(']')) {
        server = server.substr(1, server.size() - 2);
    }
    if (server == "::1" || lowerCase(server) == "localhost") {
        return true;
    }
    in_addr address{};
    return ::inet_pton(AF_INET, std::string(server).c_str(), &address) == 1 &&
           (ntohl(address.s_addr) >> 24) == 127;
}

bool isEightBit(std::string_view address) {
    return std::ranges::any_of(address,
                               [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

}  // namespace planora::postex
