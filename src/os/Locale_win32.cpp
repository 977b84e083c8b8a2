// Windows side: the user's locale through GetLocaleInfoW, its texts turned into the ANSI
// code page; case folding through CompareStringA.
#include <windows.h>

#include <array>
#include <string>

#include "os/CodePage.h"
#include "os/Locale.h"

namespace os {
namespace {

std::string LocaleText(LCTYPE type) {
  std::array<wchar_t, 256> buffer{};
  const int length = GetLocaleInfoW(LOCALE_USER_DEFAULT, type, buffer.data(), static_cast<int>(buffer.size()));
  if (length <= 1) return {};  // the count includes the terminating zero
  const auto* wide = reinterpret_cast<const char16_t*>(buffer.data());
  return SystemCodePage().FromUtf16(std::u16string_view(wide, static_cast<size_t>(length - 1)));
}

char LocaleChar(LCTYPE type, char fallback) {
  const std::string text = LocaleText(type);
  return text.empty() ? fallback : text[0];
}

bool LocaleFlag(LCTYPE type) { return LocaleText(type) == "1"; }

// A Windows date picture in the settings' notation: month letters lowered, the date
// separator written as "/"; quoted literals are kept as they stand.
std::string DatePicture(const std::string& windowsPicture, char separator) {
  std::string picture;
  bool quoted = false;
  for (const char c : windowsPicture) {
    if (c == '\'') quoted = !quoted;
    if (quoted || c == '\'') {
      picture += c;
    } else if (c == 'M') {
      picture += 'm';
    } else if (c == separator) {
      picture += '/';
    } else {
      picture += c;
    }
  }
  return picture;
}

// Hours with or without a leading zero, ":" for the time separator, minutes, and the
// designator before or after them when the locale counts 12 hours.
std::string TimePicture() {
  std::string picture = LocaleFlag(LOCALE_ITLZERO) ? "hh:mm" : "h:mm";
  if (!LocaleFlag(LOCALE_ITIME)) picture = LocaleFlag(LOCALE_ITIMEMARKPOSN) ? "AMPM " + picture : picture + " AMPM";
  return picture;
}

}  // namespace

rtl::FormatSettings UserFormatSettings() {
  rtl::FormatSettings settings;
  settings.dateSeparator = LocaleChar(LOCALE_SDATE, settings.dateSeparator);
  if (std::string picture = LocaleText(LOCALE_SSHORTDATE); !picture.empty())
    settings.shortDateFormat = DatePicture(picture, settings.dateSeparator);
  settings.timeSeparator = LocaleChar(LOCALE_STIME, settings.timeSeparator);
  settings.shortTimeFormat = TimePicture();
  settings.decimalSeparator = LocaleChar(LOCALE_SDECIMAL, settings.decimalSeparator);
  settings.amDesignator = LocaleText(LOCALE_S1159);
  settings.pmDesignator = LocaleText(LOCALE_S2359);
  return settings;
}

bool SameTextInUserLocale(std::string_view a, std::string_view b) {
  if (a.empty() || b.empty()) return a.empty() && b.empty();
  return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()), b.data(),
                        static_cast<int>(b.size())) == CSTR_EQUAL;
}

}  // namespace os
