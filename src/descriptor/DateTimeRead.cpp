#include "descriptor/DateTimeRead.h"

#include <string>

#include "os/Clock.h"
#include "os/Locale.h"
#include "rtl/DateTime.h"
#include "rtl/DateTimeParse.h"
#include "rtl/FormatSettings.h"

namespace descriptor {
namespace {

// Switches the four settings in the read's order and restores them in its order. The
// switch cannot fail half-way: the new texts are built first and then swapped in.
class DateTimeReadSettings {
 public:
  DateTimeReadSettings(rtl::FormatSettings& settings, bool yearFirst)
      : settings_(settings),
        timeSeparator_(settings.timeSeparator),
        dateSeparator_(settings.dateSeparator),
        shortTimeFormat_("hh:mm:ss"),
        shortDateFormat_(yearFirst ? "yyyy-mm-dd" : "mm/dd/yy") {
    settings_.timeSeparator = ':';
    settings_.shortTimeFormat.swap(shortTimeFormat_);
    settings_.shortDateFormat.swap(shortDateFormat_);
    settings_.dateSeparator = yearFirst ? '-' : '/';
  }
  ~DateTimeReadSettings() {
    settings_.dateSeparator = dateSeparator_;
    settings_.timeSeparator = timeSeparator_;
    settings_.shortDateFormat.swap(shortDateFormat_);
    settings_.shortTimeFormat.swap(shortTimeFormat_);
  }
  DateTimeReadSettings(const DateTimeReadSettings&) = delete;
  DateTimeReadSettings& operator=(const DateTimeReadSettings&) = delete;

 private:
  rtl::FormatSettings& settings_;
  const char timeSeparator_;
  const char dateSeparator_;
  std::string shortTimeFormat_;  // the read's format while switched, the saved one after
  std::string shortDateFormat_;
};

}  // namespace

bool ReadDateTimeText(std::string_view text, double& value) {
  rtl::FormatSettings& settings = rtl::ProcessFormatSettings();
  const DateTimeReadSettings switched(settings, text.find('-') != std::string_view::npos);
  const double now = os::LocalNow();
  const auto parsed = rtl::ParseDateTime(text, settings, rtl::DecodeDate(now).year, os::SameTextInUserLocale);
  value = parsed.value_or(now);
  return parsed.has_value();
}

}  // namespace descriptor
