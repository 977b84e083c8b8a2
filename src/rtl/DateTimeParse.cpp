/*
 * Turns text into an OLE date by trying two readings in turn: a date with an optional time after
 * it, then the whole text as a time. One Scanner carries the position through ScanDate and
 * ScanTime, whose day number and milliseconds EncodeDateTime joins. Seconds and milliseconds are
 * tried from a saved position, so that an incomplete part is left unread.
 */
#include "rtl/DateTimeParse.h"

#include <array>

#include "rtl/DateTime.h"

namespace rtl {
namespace {

enum class Designator { None, AM, PM };

struct Number {
  // At most 9999, since the last digit is taken while the value is still 999 or less; however many
  // digits follow, it cannot overflow.
  int value = 0;
  int length = 0;  // digits taken, leading zeros included
};

// A cursor over the text. Every Scan* skips blanks first; on failure the position is
// unspecified and callers that go on elsewhere restore it.
class Scanner {
 public:
  Scanner(std::string_view text, const FormatSettings& settings, SameTextFn sameText)
      : text_(text), settings_(settings), sameText_(sameText) {}

  size_t Position() const { return pos_; }
  void Restore(size_t pos) { pos_ = pos; }
  bool AtEnd() const { return pos_ == text_.size(); }

  bool SkipBlanks() {
    const size_t start = pos_;
    while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
    return pos_ != start;
  }

  // Digits are taken while the value so far is below 1000, so a further digit is left for
  // the next item.
  bool ScanNumber(Number& number) {
    SkipBlanks();
    number = {};
    while (pos_ < text_.size() && IsDigit(text_[pos_]) && number.value < 1000) {
      number.value = number.value * 10 + (text_[pos_++] - '0');
      ++number.length;
    }
    return number.length > 0;
  }

  bool ScanChar(char c) {
    const bool skipped = SkipBlanks();
    if (c == ' ') return skipped;  // a blank separator is the blanks themselves
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }

  // The longest designator at the position; an empty one of the settings never matches.
  Designator ScanDesignator() {
    SkipBlanks();
    const std::array<std::pair<std::string_view, Designator>, 4> candidates = {{
        {settings_.amDesignator, Designator::AM},
        {settings_.pmDesignator, Designator::PM},
        {"AM", Designator::AM},
        {"PM", Designator::PM},
    }};
    Designator found = Designator::None;
    size_t foundLength = 0;
    for (const auto& [name, designator] : candidates) {
      // Being longer than the best match so far is required, so an empty name fails at once and,
      // between equal lengths, the settings' text wins over the built-in one. The second test
      // keeps the comparison inside the text.
      if (name.size() <= foundLength || name.size() > text_.size() - pos_) continue;
      if (sameText_(text_.substr(pos_, name.size()), name)) {
        found = designator;
        foundLength = name.size();
      }
    }
    pos_ += foundLength;
    return found;
  }

 private:
  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

  std::string_view text_;
  // Held by reference, so the settings must outlive the scanner.
  const FormatSettings& settings_;
  SameTextFn sameText_;
  size_t pos_ = 0;
};

// With currentYear 2024 and a window of 50 the threshold is 1974: 74 becomes 1974, while 73 first
// gives 1973, lies below the threshold and moves to 2073. A window of 0 or less keeps the current
// century.
int WindowedYear(int twoDigits, int currentYear, int window) {
  if (window <= 0) return currentYear / 100 * 100 + twoDigits;
  const int threshold = currentYear - window;
  int year = threshold / 100 * 100 + twoDigits;
  if (year < threshold) year += 100;
  return year;
}

// A valid date's day number; blanks after it are skipped.
std::optional<int64_t> ScanDate(Scanner& in, const FormatSettings& settings, int currentYear) {
  const char separator = settings.dateSeparator;
  Number first, second, third;
  if (!in.ScanNumber(first) || !in.ScanChar(separator) || !in.ScanNumber(second)) return std::nullopt;
  const DateOrder order = DateOrderOf(settings.shortDateFormat);
  CalendarDate date;
  if (in.ScanChar(separator)) {
    // Once a second separator is read, the third number is required: "1/2/" is no date, not 2
    // January.
    if (!in.ScanNumber(third)) return std::nullopt;
    Number year;
    switch (order) {
      case DateOrder::YearMonthDay:
        year = first;
        date.month = second.value;
        date.day = third.value;
        break;
      case DateOrder::MonthDayYear:
        date.month = first.value;
        date.day = second.value;
        year = third;
        break;
      case DateOrder::DayMonthYear:
        date.day = first.value;
        date.month = second.value;
        year = third;
        break;
    }
    // The digits typed decide, not the value: "24" goes through the window, but "0024" is the year
    // 24.
    date.year = year.length <= 2 ? WindowedYear(year.value, currentYear, settings.twoDigitYearWindow)
                                 : year.value;
    const size_t afterDate = in.Position();
    if (!in.ScanChar(separator)) in.Restore(afterDate);
  } else {
    // Year-month-day order also reads two numbers as month and day, because no year is given.
    const bool dayFirst = order == DateOrder::DayMonthYear;
    date.year = currentYear;
    date.month = dayFirst ? second.value : first.value;
    date.day = dayFirst ? first.value : second.value;
  }
  in.SkipBlanks();
  // Without a year, 29 February passes only when currentYear is a leap year.
  if (!IsValidDate(date)) return std::nullopt;
  return DayNumber(date);
}

// Milliseconds since midnight of a valid time; blanks after it are skipped. Each optional
// part is taken only when complete.
std::optional<int64_t> ScanTime(Scanner& in, const FormatSettings& settings) {
  Designator designator = in.ScanDesignator();
  Number hours, minutes, seconds, milliseconds;
  if (!in.ScanNumber(hours) || !in.ScanChar(settings.timeSeparator) || !in.ScanNumber(minutes))
    return std::nullopt;
  // For "10:30:" the second separator has no number after it, so the cursor returns to this point
  // and the separator stays unread; a time standing alone then fails the end-of-text test.
  const size_t afterMinutes = in.Position();
  if (in.ScanChar(settings.timeSeparator) && in.ScanNumber(seconds)) {
    const size_t afterSeconds = in.Position();
    // The digits are a count of milliseconds, not a decimal fraction: ".5" adds 5 milliseconds.
    if (!in.ScanChar(settings.decimalSeparator) || !in.ScanNumber(milliseconds)) {
      milliseconds = {};
      in.Restore(afterSeconds);
    }
  } else {
    seconds = {};
    in.Restore(afterMinutes);
  }
  if (designator == Designator::None) designator = in.ScanDesignator();
  in.SkipBlanks();

  int hour = hours.value;
  if (designator != Designator::None) {
    // On the 12-hour clock 12 counts as 0 before the PM shift: 12 AM gives hour 0, 12 PM gives 12
    // and 1 PM gives 13. Hours 0 and 13 are refused beside a designator.
    if (hour < 1 || hour > 12) return std::nullopt;
    if (hour == 12) hour = 0;
    if (designator == Designator::PM) hour += 12;
  }
  if (hour > 23 || minutes.value > 59 || seconds.value > 59 || milliseconds.value > 999) return std::nullopt;
  return MillisecondsOfDay({hour, minutes.value, seconds.value, milliseconds.value});
}

}  // namespace

DateOrder DateOrderOf(std::string_view shortDateFormat) {
  char quote = 0;
  for (const char c : shortDateFormat) {
    // Letters inside quotes are literal text and do not count, and a quote left open hides the
    // rest of the picture.
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == 'y' || c == 'Y') {
      return DateOrder::YearMonthDay;
    } else if (c == 'm' || c == 'M') {
      return DateOrder::MonthDayYear;
    } else if (c == 'd' || c == 'D') {
      return DateOrder::DayMonthYear;
    }
  }
  return DateOrder::MonthDayYear;
}

std::optional<double> ParseDateTime(std::string_view text, const FormatSettings& settings,
                                    int currentYear, SameTextFn sameText) {
  Scanner in(text, settings, sameText);
  if (const auto day = ScanDate(in, settings, currentYear)) {
    if (in.AtEnd()) return EncodeDateTime(*day, 0);
    if (const auto time = ScanTime(in, settings)) return EncodeDateTime(*day, *time);
  }
  // Reached when the date reading fails or is followed by an unreadable time. With ":" as both
  // separators and month first, "13:45" fails as month 13 and is read here as a quarter to two.
  in.Restore(0);
  if (const auto time = ScanTime(in, settings); time && in.AtEnd()) return EncodeDateTime(0, *time);
  return std::nullopt;
}

}  // namespace rtl
