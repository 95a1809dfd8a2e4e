#pragma once
// Windows only: UTF-8 (the core's text) to and from UTF-16 (the system's), and a Win32 error as
// the words the POSIX build uses for it, so both systems tell of a missing file alike.

#include <optional>
#include <string>
#include <string_view>

namespace korvath {

// Empty when the bytes are not valid UTF-8.
std::optional<std::wstring> utf16FromUtf8(std::string_view utf8);
std::string utf8FromUtf16(std::wstring_view utf16);
// A GetLastError() code as a reason: the POSIX wording for the errors users meet with files,
// else the system's own message, in English where Windows has it.
std::string win32Reason(unsigned long error);
// The path made absolute against the current folder (GetFullPathNameW); empty when it cannot be.
std::wstring win32FullPath(const std::wstring& path);

} // namespace korvath
