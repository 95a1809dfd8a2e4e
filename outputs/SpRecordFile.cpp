/*
 * Compares a file's first bytes with "SP" and, when they differ, with a short table of other known
 * starts, so that a refusal can say what the file is.
 */
#include "SpRecordFile.h"

#include <array>
#include <string_view>

namespace korvath {

namespace {

struct KnownStart {
    // The length must be kept with the bytes: one start begins with zero bytes, and as a plain C
    // string it would be empty and match every file.
    std::string_view Bytes;
    const char* What;
};

// Files a user may take for demuxed subpictures: the converted outputs themselves, and a VOB.
constexpr std::array<KnownStart, 3> KnownStarts{{
    {"PG", "is a PGS subtitle file (.sup), not demuxed subpicture records"},
    {std::string_view("\x00\x00\x01\xBA", 4), "is a program stream (a VobSub .sub or a VOB): demux it instead"},
    {"# VobSub index file", "is a VobSub index (.idx), not demuxed subpicture records"},
}};

// Fewer than bytes.size() bytes are no match, so nothing past head + n is read.
bool startsWith(const std::uint8_t* head, std::size_t n, std::string_view bytes) {
    return n >= bytes.size() && std::string_view(reinterpret_cast<const char*>(head), bytes.size()) == bytes;
}

} // namespace

std::optional<std::string> notSpRecords(const std::uint8_t* head, std::size_t n) {
    if (startsWith(head, n, "SP")) return std::nullopt;
    if (n == 0) return "is empty: it holds no subpicture records";
    for (const KnownStart& known : KnownStarts)
        if (startsWith(head, n, known.Bytes)) return known.What;
    // A file that holds just "S" ends here too.
    return "holds no subpicture records (they begin with \"SP\")";
}

} // namespace korvath
