/*
 * Supplies the current local date and time for the board: the system clock, or a fixed time given
 * in PLANORA_NOW, which is read afresh at each call to now(). It also parses the "dd/mm/yyyy
 * hh:nn" texts and formats today's date.
 */
#include "board/clock.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "board/helpers.h"
#include "db/error.h"
#include "messages/board_messages.h"

namespace planora::board {

namespace {

constexpr std::string_view kClockPattern = "99/99/9999 99:99";

bool fitsPattern(std::string_view text) {
    if (text.size() != kClockPattern.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        // A '9' in the pattern asks for a digit and any other character asks for itself:
        // "07/03/2024 09:30" fits, "7/3/2024 9:30" does not.
        if (kClockPattern[i] == '9' ? !digit : text[i] != kClockPattern[i]) {
            return false;
        }
    }
    return true;
}

int number(std::string_view text, std::size_t from, std::size_t count) {
    int value = 0;
    for (char c : text.substr(from, count)) {
        // Called only on digits the pattern has already checked: "2024" gives
        // ((2*10+0)*10+2)*10+4.
        value = value * 10 + (c - '0');
    }
    return value;
}

LocalDateTime localTime() {
    const std::time_t seconds = std::time(nullptr);
    std::tm local{};
    // localtime_r fills the caller's tm. tm_year counts from 1900 and tm_mon from 0, hence the
    // additions.
    localtime_r(&seconds, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
            local.tm_hour,        local.tm_min,     local.tm_sec};
}

}  // namespace

std::optional<LocalDateTime> parseClockText(std::string_view text) {
    if (!fitsPattern(text)) {
        return std::nullopt;
    }
    // The date is checked as a typed reference date is, so both accept the same days.
    std::string date(text.substr(0, 10));
    GiorniMese giorniMese;
    // Following the pattern, the day starts at index 0, the month at 3, the year at 6, the hour at
    // 11 and the minute at 14.
    const LocalDateTime at{number(text, 6, 4),  number(text, 3, 2),  number(text, 0, 2),
                           number(text, 11, 2), number(text, 14, 2), 0};
    if (!DataValida(date, giorniMese) || at.hour > 23 || at.minute > 59) {
        return std::nullopt;
    }
    return at;
}

LocalDateTime SystemClock::now() const {
    const char* setting = std::getenv(kClockVariable);
    // An unset or empty variable falls back to local time; any other value must parse, or the call
    // throws.
    if (setting == nullptr || *setting == '\0') {
        return localTime();
    }
    const std::optional<LocalDateTime> at = parseClockText(setting);
    if (!at) {
        throw Error(msg::clockSettingMalformed(kClockVariable, setting));
    }
    return *at;
}

std::string todayText(const Clock& clock) {
    const LocalDateTime now = clock.now();
    char text[16];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d", now.day, now.month, now.year);
    return text;
}

}  // namespace planora::board
