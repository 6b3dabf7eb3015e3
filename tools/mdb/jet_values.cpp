/*
 * Turns db::Value values into the bytes of Access columns, throwing ValueRejected when a value has
 * the wrong kind, is out of range or is too long. fixedValueBytes handles the fixed-width types,
 * variableValueBytes handles texts and byte strings, and yesNoValue handles Yes/No. Each of them
 * first reads the value through a helper: wholeNumber accepts integers and booleans, and textOf
 * accepts only texts. Numbers are written little-endian. Dates become Access day numbers, counted
 * from 30/12/1899, through daysFromCivil and accessDays. shownValue formats a value for the
 * messages.
 */
#include "tools/mdb/jet_values.h"

#include <cstdint>
#include <cstring>
#include <limits>

#include "messages/mdb_messages.h"
#include "tools/mdb/jet_format.h"
#include "tools/mdb/jet_text.h"

namespace planora::jet {

namespace {

using Kind = db::Value::Kind;

// Names the kind that was actually received. It is [[noreturn]], so callers such as wholeNumber
// may end on it without a return.
[[noreturn]] void wrongKind(const db::Value& value) {
    switch (value.kind()) {
        case Kind::Null:
            throw ValueRejected(msg::mdbWrongKind("Null"));
        case Kind::Integer:
            throw ValueRejected(msg::mdbWrongKind("un numero intero"));
        case Kind::Real:
            throw ValueRejected(msg::mdbWrongKind("un numero con la virgola"));
        case Kind::Currency:
            throw ValueRejected(msg::mdbWrongKind("un importo"));
        case Kind::Text:
            throw ValueRejected(msg::mdbWrongKind("un testo"));
        case Kind::DateTime:
            throw ValueRejected(msg::mdbWrongKind("una data"));
        case Kind::Boolean:
            throw ValueRejected(msg::mdbWrongKind("un valore Sì/No"));
    }
    // Reached only by a kind value outside the cases listed.
    throw ValueRejected(msg::mdbWrongKind("?"));
}

// Whole numbers: integers, and yes/no as 1 and 0.
std::int64_t wholeNumber(const db::Value& value) {
    if (value.kind() == Kind::Integer) {
        return value.asInteger();
    }
    if (value.kind() == Kind::Boolean) {
        // Yes is 1 here. yesNoValue also accepts -1 as Yes.
        return value.asBoolean() ? 1 : 0;
    }
    wrongKind(value);
}

std::string integerBytes(const db::Value& value, std::int64_t lowest, std::int64_t highest,
                         std::size_t width) {
    const std::int64_t number = wholeNumber(value);
    // The range is checked before narrowing, so for example 256 in a Byte column is refused rather
    // than wrapped to 0.
    if (number < lowest || number > highest) {
        throw ValueRejected(msg::mdbOutOfRange(std::to_string(lowest), std::to_string(highest)));
    }
    std::string bytes;
    // A negative number passes through the unsigned cast as its two's-complement bits; for example
    // -2 is 0xFF…FE, whose low bytes are its Integer or LongInteger form.
    appendLittleEndian(bytes, static_cast<std::uint64_t>(number), width);
    return bytes;
}

std::string doubleBytes(double number) {
    std::uint64_t bits = 0;
    static_assert(sizeof bits == sizeof number);
    // memcpy copies the IEEE bits without breaking aliasing rules. The static_assert guarantees
    // that both sides are 8 bytes.
    std::memcpy(&bits, &number, sizeof bits);
    std::string bytes;
    appendLittleEndian(bytes, bits, 8);
    return bytes;
}

double doubleOf(const db::Value& value) {
    if (value.kind() == Kind::Real) {
        return value.asReal();
    }
    // A double holds every integer up to 2^53 exactly. Past that, rounding would store a different
    // number: 2^53+1 would become 2^53, so such values are refused.
    constexpr std::int64_t kExact = std::int64_t{1} << 53;
    const std::int64_t number = wholeNumber(value);
    if (number > kExact || number < -kExact) {
        throw ValueRejected(msg::mdbInexactDouble());
    }
    return static_cast<double>(number);
}

std::int64_t currencyOf(const db::Value& value) {
    if (value.kind() == Kind::Currency) {
        return value.asCurrency().scaled;
    }
    std::int64_t scaled = 0;
    // Currency is stored scaled by 10000, so the integer 5 becomes 50000. The product overflows
    // past int64 max / 10000 ≈ 922.337.203.685.477, which are the limits named in the message.
    if (__builtin_mul_overflow(wholeNumber(value), std::int64_t{10000}, &scaled)) {
        throw ValueRejected(msg::mdbOutOfRange("-922.337.203.685.477", "922.337.203.685.477"));
    }
    return scaled;
}

// Days from 1970-01-01 of a Gregorian date (H. Hinnant's days_from_civil).
std::int64_t daysFromCivil(std::int64_t year, unsigned month, unsigned day) {
    // Years are counted from March, so January and February belong to the previous year and the
    // leap day falls at the end of the year.
    year -= month <= 2 ? 1 : 0;
    // Subtracting 399 makes the division round down for negative years.
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    // Gives the day of a year starting on 1 March: 1 March gives 0, and 1 January (month index 10)
    // gives (1530+2)/5 = 306.
    const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 719468 is the day number of 1970-01-01 counted from 0000-03-01. Tracing 1970-01-01: year
    // 1969, era 4, yearOfEra 369, dayOfEra 135080, and 4*146097 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

bool validDate(const db::DateTime& d) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Years run from 100 to 9999. A month outside 1–12 is refused before it can index kDays.
    if (d.year < 100 || d.year > 9999 || d.month < 1 || d.month > 12) {
        return false;
    }
    const bool leap = (d.year % 4 == 0 && d.year % 100 != 0) || d.year % 400 == 0;
    const int days = kDays[d.month - 1] + (d.month == 2 && leap ? 1 : 0);
    // Seconds stop at 59, so a leap second is refused.
    return d.day >= 1 && d.day <= days && d.hour >= 0 && d.hour < 24 && d.minute >= 0 &&
           d.minute < 60 && d.second >= 0 && d.second < 60;
}

std::string dateBytes(const db::Value& value) {
    if (value.kind() != Kind::DateTime) {
        wrongKind(value);
    }
    const db::DateTime date = value.asDateTime();
    if (!validDate(date)) {
        throw ValueRejected(msg::mdbDateOutOfRange());
    }
    // Validation comes first, so daysFromCivil only ever sees real calendar dates.
    return doubleBytes(accessDays(date));
}

const std::string& textOf(const db::Value& value) {
    if (value.kind() != Kind::Text) {
        wrongKind(value);
    }
    return value.asText();
}

std::string textBytes(const db::Value& value, std::size_t mostCharacters) {
    // The NUL test runs on the UTF-8 bytes, before the conversion to UTF-16.
    if (textOf(value).find('\0') != std::string::npos) {
        throw ValueRejected(msg::mdbTextHoldsNul());
    }
    const std::u16string text = utf16Of(textOf(value));
    // The length is counted in UTF-16 units, so a character outside the BMP counts as two.
    if (text.size() > mostCharacters) {
        throw ValueRejected(msg::mdbTextTooLong(text.size(), mostCharacters));
    }
    // Access compresses memo texts only up to 1,024 characters.
    return storedText(text, text.size() <= 1024);
}

// Binary data arrives as a Text value. Its limit counts bytes, not characters.
std::string rawBytes(const db::Value& value, std::size_t most) {
    const std::string& bytes = textOf(value);
    if (bytes.size() > most) {
        throw ValueRejected(msg::mdbBytesTooMany(bytes.size(), most));
    }
    return bytes;
}

}  // namespace

double accessDays(const db::DateTime& date) {
    constexpr std::int64_t kAccessEpoch = -25569;  // 30/12/1899 from 01/01/1970
    // Adding 25569 moves the day count from 1970 to 30/12/1899. For example, 2000-01-01 is 10957 +
    // 25569 = 36526.
    const std::int64_t day = daysFromCivil(date.year, static_cast<unsigned>(date.month),
                                           static_cast<unsigned>(date.day)) -
                             kAccessEpoch;
    const double time = (date.hour * 3600.0 + date.minute * 60.0 + date.second) / 86400.0;
    // Before the epoch the time fraction is subtracted, so the whole part stays the day:
    // 29/12/1899 06:00 gives -1 - 0.25 = -1.25.
    return day >= 0 ? static_cast<double>(day) + time : static_cast<double>(day) - time;
}

std::string fixedValueBytes(ColumnType type, const db::Value& value) {
    switch (type) {
        case ColumnType::Byte:
            return integerBytes(value, 0, 255, 1);
        case ColumnType::Integer:
            return integerBytes(value, std::numeric_limits<std::int16_t>::min(),
                                std::numeric_limits<std::int16_t>::max(), 2);
        case ColumnType::LongInteger:
            return integerBytes(value, std::numeric_limits<std::int32_t>::min(),
                                std::numeric_limits<std::int32_t>::max(), 4);
        case ColumnType::Double:
            return doubleBytes(doubleOf(value));
        case ColumnType::Currency: {
            std::string bytes;
            appendLittleEndian(bytes, static_cast<std::uint64_t>(currencyOf(value)), 8);
            return bytes;
        }
        case ColumnType::DateTime:
            return dateBytes(value);
        // YesNo and the variable-length types give no bytes here.
        default:
            return {};
    }
}

bool yesNoValue(const db::Value& value) {
    if (value.isNull()) {
        throw ValueRejected(msg::mdbYesNoNull());
    }
    const std::int64_t number = wholeNumber(value);
    // -1 is accepted as Yes alongside 1. Any other number, such as 2, is refused rather than read
    // as Yes.
    if (number != 0 && number != 1 && number != -1) {
        throw ValueRejected(msg::mdbOutOfRange("-1", "1"));
    }
    return number != 0;
}

std::string variableValueBytes(const Column& column, const db::Value& value) {
    switch (column.type) {
        case ColumnType::Text:
            // A Text column's limit is its textLength in characters. For Binary, the same field
            // limits bytes.
            return textBytes(value, static_cast<std::size_t>(column.textLength));
        case ColumnType::Memo:
            return textBytes(value, kMostMemoCharacters);
        case ColumnType::Binary:
            return rawBytes(value, static_cast<std::size_t>(column.textLength));
        case ColumnType::OleObject:
            return rawBytes(value, kMostLongValueBytes);
        default:
            return {};
    }
}

std::string shownValue(const db::Value& value) {
    if (value.kind() == Kind::Text) {
        return msg::mdbShownText(value.asText());
    }
    // Texts go through the message formatter; other values show as their text form, and Null shows
    // as "Null".
    return value.isNull() ? "Null" : value.toText();
}

}  // namespace planora::jet
