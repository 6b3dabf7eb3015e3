// The program's clock: PLANORA_NOW read as "dd/mm/yyyy hh:nn", and the refusal of any other text.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "board/clock.h"
#include "db/error.h"

namespace planora::board {
namespace {

// Sets PLANORA_NOW for one test and puts back what was there before.
class ClockSetting {
  public:
    // The old value is read before setenv overwrites it. old_ stays empty when the variable was
    // unset, so the destructor can tell unset from empty and unset it again.
    explicit ClockSetting(const char* value) {
        if (const char* old = std::getenv(kClockVariable)) {
            old_ = old;
        }
        setenv(kClockVariable, value, 1);
    }
    ~ClockSetting() {
        if (old_) {
            setenv(kClockVariable, old_->c_str(), 1);
        } else {
            unsetenv(kClockVariable);
        }
    }
    // Copies are deleted so that only one object puts the variable back.
    ClockSetting(const ClockSetting&) = delete;
    ClockSetting& operator=(const ClockSetting&) = delete;

  private:
    std::optional<std::string> old_;
};

// The second is always expected to be zero, since the text form has no seconds.
void expectTime(const LocalDateTime& at, int year, int month, int day, int hour, int minute) {
    EXPECT_EQ(at.year, year);
    EXPECT_EQ(at.month, month);
    EXPECT_EQ(at.day, day);
    EXPECT_EQ(at.hour, hour);
    EXPECT_EQ(at.minute, minute);
    EXPECT_EQ(at.second, 0);
}

// 29/02/2024 is taken because 2024 is a leap year, and 1900 is the earliest year the parser
// accepts.
TEST(ClockText, DayMonthYearHourMinute) {
    expectTime(parseClockText("08/12/2026 09:30").value(), 2026, 12, 8, 9, 30);
    expectTime(parseClockText("29/02/2024 23:59").value(), 2024, 2, 29, 23, 59);
    expectTime(parseClockText("01/01/1900 00:00").value(), 1900, 1, 1, 0, 0);
}

// Each text breaks one rule. The rules are: two-digit day, month, hour and minute and a four-digit
// year; one blank between date and time; no surrounding blanks and no seconds; slashes and a
// colon; a real calendar day (29/02/2026 and 31/04/2026 fail); month 1 to 12; year from 1900; hour
// below 24 and minute below 60.
TEST(ClockText, AnythingElseIsRefused) {
    for (const char* text : {"",
                             "08/12/2026",
                             "08/12/2026 9:30",
                             "8/12/2026 09:30",
                             "08/12/2026 09:30:00",
                             " 08/12/2026 09:30",
                             "08/12/2026 09:30 ",
                             "08-12-2026 09:30",
                             "08/12/2026T09:30",
                             "08/12/2026 09.30",
                             "aa/12/2026 09:30",
                             "+8/12/2026 09:30",
                             "29/02/2026 10:00",
                             "31/04/2026 10:00",
                             "00/12/2026 10:00",
                             "08/13/2026 10:00",
                             "08/00/2026 10:00",
                             "08/12/1899 10:00",
                             "08/12/2026 24:00",
                             "08/12/2026 23:60"}) {
        EXPECT_FALSE(parseClockText(text).has_value()) << '"' << text << '"';
    }
}

// now() takes the variable set just before, and todayText gives only its date part.
TEST(SystemClock, TakesItsTimeFromTheVariable) {
    const ClockSetting setting("31/12/2030 18:05");
    expectTime(SystemClock().now(), 2030, 12, 31, 18, 5);
    EXPECT_EQ(todayText(SystemClock()), "31/12/2030");
}

// Only a plausible year can be checked, as the system's time is not known to the test.
TEST(SystemClock, AnEmptyVariableMeansTheSystemsTime) {
    const ClockSetting setting("");
    EXPECT_GE(SystemClock().now().year, 2024);
}

// The message quotes the variable's name and its value exactly.
TEST(SystemClock, AMalformedVariableIsAnErrorNamingItAndItsValue) {
    const ClockSetting setting("2026-12-08 09:30");
    try {
        SystemClock().now();
        FAIL() << "no error for a malformed PLANORA_NOW";
    } catch (const Error& error) {
        EXPECT_STREQ(error.what(),
                     "La variabile d'ambiente PLANORA_NOW vale \"2026-12-08 09:30\", che non è una "
                     "data e un'ora nella forma gg/mm/aaaa hh:mm");
    }
}

}  // namespace
}  // namespace planora::board
