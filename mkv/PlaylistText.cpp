/*
 * Turns arbitrary bytes into valid UTF-8 and into file names. validUtf8 walks the text, copies
 * each well-formed sequence that sequenceLength finds and converts any other byte as a single
 * character of the chosen encoding. safeFileName builds on its result, replacing characters and
 * cutting the length. declaredEncoding picks the encoding to pass to them.
 */
#include "PlaylistText.h"

#include <cctype>
#include <cstdint>

namespace korvath::mkv {

namespace {

// Windows-1252's characters for 0x80-0x9F (0: none, read as Latin-1's control character).
constexpr char32_t Windows1252High[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};

// Writes one to three bytes and has no four-byte form, so c must not exceed U+FFFF. The callers'
// values stay far below: a raw byte or an entry of Windows1252High. U+20AC takes the last branch
// and gives E2 82 AC.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The length of the well-formed UTF-8 sequence at `at` (1 for ASCII); 0 when there is none.
std::size_t sequenceLength(std::string_view text, std::size_t at) {
    // char may be signed, so each byte is made unsigned before the range checks.
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(at);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    std::uint8_t low = 0x80, high = 0xBF; // the allowed range of the second byte
    // C0 and C1 are left out because they could only begin overlong forms.
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;  // no overlong forms
        if (lead == 0xED) high = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F; // up to U+10FFFF
    } else {
        return 0;
    }
    // Tested before any later byte is read, so a sequence cut short by the end of the text gives 0
    // instead of a read past it.
    if (at + length > text.size()) return 0;
    if (byte(at + 1) < low || byte(at + 1) > high) return 0;
    // The second byte has passed its narrower range above; the remaining ones need only be
    // continuation bytes.
    for (std::size_t i = 2; i < length; ++i)
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
    return length;
}

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

} // namespace

ByteEncoding declaredEncoding(std::string_view xmlDeclaration) {
    const std::string text = lower(xmlDeclaration);
    // The text is already in lower case, so names added to this list must be too. Both kinds of
    // XML quotes are tried.
    for (const std::string_view name : {"windows-1252", "cp1252"})
        if (text.find("encoding=\"" + std::string(name) + "\"") != std::string::npos ||
            text.find("encoding='" + std::string(name) + "'") != std::string::npos)
            return ByteEncoding::Windows1252;
    return ByteEncoding::Latin1;
}

std::string validUtf8(std::string_view text, ByteEncoding encoding) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        if (const std::size_t length = sequenceLength(text, at)) {
            out.append(text.substr(at, length));
            at += length;
            continue;
        }
        // Only one byte is used up, so the scan resumes right after it. In Latin-1, the bytes E9
        // 41 are no sequence: E9 becomes C3 A9, then 41 is copied as ASCII.
        const std::uint8_t byte = static_cast<std::uint8_t>(text[at++]);
        // A 0 means there is no Windows-1252 character, and the byte's own value is used. Byte 80
        // becomes U+20AC in Windows-1252 but U+0080 in Latin-1.
        const char32_t windows = byte >= 0x80 && byte < 0xA0 ? Windows1252High[byte - 0x80] : 0;
        appendUtf8(out, encoding == ByteEncoding::Windows1252 && windows ? windows : byte);
    }
    return out;
}

std::string safeFileName(std::string_view name, ByteEncoding encoding) {
    std::string out;
    // Going byte by byte cannot break a character: those replaced are ASCII, and the bytes of a
    // multi-byte sequence are 80 or above.
    for (const char c : validUtf8(name, encoding)) {
        const auto byte = static_cast<unsigned char>(c);
        out += byte < 0x20 || byte == 0x7F || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos ? '_' : c;
    }
    while (!out.empty() && (out.back() == ' ' || out.back() == '.')) out.pop_back();
    // A name made only of blanks and dots is empty by now and is returned so.
    if (out.size() <= FileNameBytes) return out;
    const std::size_t dot = out.rfind('.');
    // The extension includes its dot and may have at most 16 bytes; a longer one, or a dot at the
    // very start, counts as part of the stem. With 250 bytes ending in ".evo", the extension takes
    // 4 and the stem is cut to at most 196, 200 together.
    const std::string extension = dot == std::string::npos || dot == 0 || out.size() - dot > 16 ? std::string() : out.substr(dot);
    std::size_t cut = FileNameBytes - extension.size();
    // Back to the start of a character: never inside a UTF-8 sequence.
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
    std::string stem = out.substr(0, cut);
    while (!stem.empty() && (stem.back() == ' ' || stem.back() == '.')) stem.pop_back();
    return stem + extension;
}

} // namespace korvath::mkv
