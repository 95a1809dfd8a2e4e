/*
 * Converts text between UTF-8 and UTF-16, words Win32 error codes and makes paths absolute. The
 * conversions ask the system for the length first, then fill a string of that size in a second
 * call. win32Reason() looks in its own table before it asks Windows, whose answer goes through
 * utf8FromUtf16().
 */
#include "Win32Text.h"

#include <windows.h>

#include <algorithm>

namespace korvath {

namespace {

// Win32 errors a user meets with files, in the words the POSIX build uses for them, so both
// builds tell of a missing folder or a full disk alike.
struct ErrorText {
    DWORD Error;
    const char* Text;
};
constexpr ErrorText ErrorTexts[] = {
    {ERROR_FILE_NOT_FOUND, "No such file or directory"},
    {ERROR_PATH_NOT_FOUND, "No such file or directory"},
    {ERROR_INVALID_DRIVE, "No such file or directory"},
    {ERROR_BAD_NETPATH, "No such file or directory"},
    {ERROR_BAD_NET_NAME, "No such file or directory"},
    {ERROR_ACCESS_DENIED, "Permission denied"},
    {ERROR_WRITE_PROTECT, "Read-only file system"},
    {ERROR_DISK_FULL, "No space left on device"},
    {ERROR_HANDLE_DISK_FULL, "No space left on device"},
    {ERROR_FILENAME_EXCED_RANGE, "File name too long"},
    {ERROR_INVALID_NAME, "Invalid argument"},
    {ERROR_DIRECTORY, "Not a directory"},
    {ERROR_NO_UNICODE_TRANSLATION, "Invalid or incomplete multibyte or wide character"},
    {ERROR_TOO_MANY_OPEN_FILES, "Too many open files"},
    {ERROR_NOT_ENOUGH_MEMORY, "Cannot allocate memory"},
    {ERROR_INVALID_HANDLE, "Bad file descriptor"},
    {ERROR_CRC, "Input/output error"},
    {ERROR_READ_FAULT, "Input/output error"},
    {ERROR_WRITE_FAULT, "Input/output error"},
    {ERROR_GEN_FAILURE, "Input/output error"},
    {ERROR_NOT_READY, "No medium found"},
    {ERROR_SHARING_VIOLATION, "Device or resource busy"},
    {ERROR_LOCK_VIOLATION, "Device or resource busy"},
};

} // namespace

std::optional<std::wstring> utf16FromUtf8(std::string_view utf8) {
    // MultiByteToWideChar fails on a length of 0, which would make empty text look like invalid
    // text.
    if (utf8.empty()) return std::wstring();
    // With MB_ERR_INVALID_CHARS a malformed byte sequence gives length 0 instead of a replacement
    // character.
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    if (length == 0) return std::nullopt;
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
    return wide;
}

std::string utf8FromUtf16(std::wstring_view utf16) {
    if (utf16.empty()) return {};
    const int length = static_cast<int>(utf16.size());
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), length, nullptr, 0, nullptr, nullptr);
    // A failed size query leaves an empty string.
    std::string text(static_cast<std::size_t>(std::max(bytes, 0)), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), length, text.data(), bytes, nullptr, nullptr);
    return text;
}

std::string win32Reason(unsigned long error) {
    for (const ErrorText& known : ErrorTexts)
        if (known.Error == error) return known.Text;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system stores a pointer to its own buffer here,
    // hence the cast of the address below; LocalFree must release it.
    wchar_t* message = nullptr;
    const DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    DWORD length = FormatMessageW(flags, nullptr, error, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
                                  reinterpret_cast<wchar_t*>(&message), 0, nullptr);
    // Without an English message, language 0 lets Windows pick one it has.
    if (length == 0)
        length = FormatMessageW(flags, nullptr, error, 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
    std::string text = length > 0 ? utf8FromUtf16(std::wstring_view(message, length)) : std::string();
    if (message) LocalFree(message);
    // System messages end in a full stop and a line break, which would spoil a sentence built
    // around the reason.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '.' || text.back() == ' '))
        text.pop_back();
    return text.empty() ? "Windows error " + std::to_string(error) : text;
}

std::wstring win32FullPath(const std::wstring& path) {
    const DWORD length = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (length == 0) return {};
    // The size query counts the terminating NUL, the second call does not: for C:\a they return 5
    // and 4, so the string is cut to 4 below.
    std::wstring full(length, L'\0');
    const DWORD written = GetFullPathNameW(path.c_str(), length, full.data(), nullptr);
    // A result of length or more means the path no longer fits, as when the current folder changed
    // between the calls.
    if (written == 0 || written >= length) return {};
    full.resize(written);
    return full;
}

} // namespace korvath
