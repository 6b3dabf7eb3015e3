#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace planora::board {

struct LocalDateTime {
    int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

// Where "now" comes from: the program's clock in the program, a fixed time in tests.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual LocalDateTime now() const = 0;
};

// The environment variable that sets the program's clock, for runs that must repeat.
inline constexpr const char* kClockVariable = "PLANORA_NOW";

// The program's clock: the system's local time, or the time of PLANORA_NOW when it is set and
// not empty. A malformed PLANORA_NOW throws planora::Error naming the variable and its value.
class SystemClock final : public Clock {
  public:
    LocalDateTime now() const override;
};

class FixedClock final : public Clock {
  public:
    explicit FixedClock(LocalDateTime at) : at_(at) {}
    void set(LocalDateTime at) { at_ = at; }
    LocalDateTime now() const override { return at_; }

  private:
    LocalDateTime at_;
};

// "dd/mm/yyyy hh:nn" as a time with 0 seconds; nothing when the text is not a real date and
// time of that form.
std::optional<LocalDateTime> parseClockText(std::string_view text);

// Today as dd/mm/yyyy.
std::string todayText(const Clock& clock);

}  // namespace planora::board
