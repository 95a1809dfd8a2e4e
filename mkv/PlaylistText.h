#pragma once
// A playlist's texts (titles, descriptions, the EVO names they lead to) as mkvmerge and the file
// system take them. A disc may hold any bytes: mkvmerge reads its options file as UTF-8 (bytes
// that are no UTF-8 would become U+FFFD there, and a path would no longer name its file), and a
// file system refuses "/", control characters and names past 255 bytes.

#include <cstddef>
#include <string>
#include <string_view>

namespace korvath::mkv {

// The single-byte character set a byte that is no UTF-8 is read in.
enum class ByteEncoding { Latin1, Windows1252 };

// The encoding an XML declaration names (`<?xml ... encoding="windows-1252"?>`): Windows-1252 for
// windows-1252/cp1252, else Latin-1.
ByteEncoding declaredEncoding(std::string_view xmlDeclaration);

// Valid UTF-8: every byte that is not part of a well-formed UTF-8 sequence becomes the character
// it is in `encoding`; valid text is returned as it is.
std::string validUtf8(std::string_view text, ByteEncoding encoding = ByteEncoding::Latin1);

// Names past this many bytes are cut: a name with ".mkv.partial" or ".mkv.work" after it stays
// well under the 255 bytes of a file name.
inline constexpr std::size_t FileNameBytes = 200;

// A file name from a text: valid UTF-8 (as validUtf8), control characters, "/" and what Windows
// refuses (\ : * ? " < > |) as "_", no blanks or dots at its end, cut to FileNameBytes on a
// character boundary with its extension (from its last ".") kept.
std::string safeFileName(std::string_view name, ByteEncoding encoding = ByteEncoding::Latin1);

} // namespace korvath::mkv
