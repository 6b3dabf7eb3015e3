#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace planora::postex {

inline constexpr std::string_view kConfigFile = "postex.conf";

enum class Security { StartTls, Tls, None };

// Where and how the mail is sent: the settings of "postex.conf".
struct MailConfig {
    std::string server;
    int port = 0;
    Security security = Security::StartTls;
    std::string user;      // empty: no login
    std::string password;  // from "password" or the first line of "password_file"
    std::string from;
    std::vector<std::string> to;
    std::filesystem::path caFile;        // extra trusted authorities; empty: the system's only
    std::filesystem::path passwordFile;  // the file the password was read from; empty: none

    // "host:port", as messages name the server.
    std::string serverName() const;
};

// The settings of a "postex.conf" text; `file` names it in messages and password_file is read
// relative to `dataFolder` (or from an absolute or "~/" path). Throws planora::Error naming the
// file, line, key or value, never a password; a login with security = none is refused unless
// the server is this computer.
MailConfig parseMailConfig(std::string_view text, const std::filesystem::path& file,
                           const std::filesystem::path& dataFolder);

// "postex.conf" of the data folder (found without regard to case), or nothing when there is
// none. `file` receives where it is or would be. The file that holds the password is refused
// when its group or others may read it.
std::optional<MailConfig> loadMailConfig(const std::filesystem::path& dataFolder,
                                         std::filesystem::path* file = nullptr);

// A loopback address or "localhost": the mail never leaves this computer.
bool isLoopbackServer(std::string_view server);

// An address with a byte beyond ASCII, which needs a server that offers SMTPUTF8.
bool isEightBit(std::string_view address);

}  // namespace planora::postex
