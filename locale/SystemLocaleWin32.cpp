/*
 * Builds the Formatter from the Windows user's locale settings, with "h:mm:ss" and "." standing in
 * for a missing one. The pattern must pass fromWindowsTimePattern first: withoutTimeZone drops
 * unquoted "t" and would take the "tt" marker along.
 */
#include "SystemLocale.h"

#include <windows.h>

#include <iterator>

namespace korvath {

namespace {

// One of the user's locale settings in UTF-8; empty when Windows has none to give.
std::string userLocaleInfo(LCTYPE item) {
    wchar_t wide[128];
    const int length = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, item, wide, static_cast<int>(std::size(wide)));
    // The length counts the closing null: 0 is a failure, 1 an empty setting.
    if (length <= 1) return {};
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, length - 1, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, length - 1, text.data(), bytes, nullptr, nullptr);
    return text;
}

} // namespace

Formatter systemFormatter() {
    const std::string pattern = userLocaleInfo(LOCALE_STIMEFORMAT);
    const std::string decimal = userLocaleInfo(LOCALE_SDECIMAL);
    return Formatter(pattern.empty() ? "h:mm:ss" : withoutTimeZone(fromWindowsTimePattern(pattern)),
                     decimal.empty() ? "." : decimal);
}

} // namespace korvath
