// libFuzzer target: a DVD's IFO files read through libdvdread and checked into titles. The input
// is VIDEO_TS.IFO and VTS_01_0.IFO (the first two bytes, big-endian, give the first's length),
// written into a VIDEO_TS folder beside a VTS_01_1.VOB of 512 sectors; every title is read, each
// angle's cells taken, the default chosen. libdvdread reads in a child process (it aborts on
// some damaged files, which then are an error); when it comes through, it reads again in this one. Besides the sanitizers' findings, a cell range outside
// the VOB, a chapter outside its title or a stream code the demuxer does not name is a crash.

#include "DvdChains.h"
#include "DvdDisc.h"
#include "DvdIfoTables.h"
#include "DvdStreams.h"
#include "TempFolder.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace {

using namespace korvath;
using namespace korvath::disc;
namespace fs = std::filesystem;

constexpr std::uint64_t VobBytes = 512 * 2048;

const fs::path& videoTs() {
    static const test::TempFolder folder("korvath-dvd-fuzz");
    static const fs::path path = [] {
        const fs::path videoTsPath = folder.path() / "VIDEO_TS";
        fs::create_directories(videoTsPath);
        // Only its size is read: cells are mapped to byte ranges, not read.
        std::ofstream(videoTsPath / "VTS_01_1.VOB", std::ios::binary).close();
        fs::resize_file(videoTsPath / "VTS_01_1.VOB", VobBytes);
        return videoTsPath;
    }();
    return path;
}

void write(const fs::path& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

bool namedAudioCode(std::uint8_t code) {
    const std::uint8_t base = code & 0xF8;
    return base == 0x80 || base == 0x88 || base == 0xA0 || base == 0xC0;
}

void check(const DvdTitle& title) {
    if (!title.Problem.empty()) return;
    for (const DvdChapter& chapter : title.Chapters)
        if (chapter.Start < Ticks() || chapter.Start > title.Duration) std::abort();
    for (const DvdAudioTrack& track : title.Audio)
        if (!namedAudioCode(track.StreamCode)) std::abort();
    for (const DvdSubtitleTrack& track : title.Subtitles) {
        if (track.StreamCode < 0x20 || track.StreamCode > 0x3F) std::abort();
        otherShapesLine(track);
    }
    for (int angle = 1; angle <= title.Angles; ++angle) {
        try {
            for (const DvdCell& cell : cellsOfAngle(title, angle))
                for (const SourceRange& range : cell.Ranges)
                    if (!range.Bytes || *range.Bytes == 0 || range.First + *range.Bytes > VobBytes) std::abort();
        } catch (const std::runtime_error&) {
            // an angle block with fewer cells than the title's angles
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::size_t managerSize = std::min<std::size_t>(size - 2, static_cast<std::size_t>(data[0] << 8 | data[1]));
    write(videoTs() / "VIDEO_TS.IFO", data + 2, managerSize);
    write(videoTs() / "VTS_01_0.IFO", data + 2 + managerSize, size - 2 - managerSize);
    try {
        const DvdFolder folder = DvdFolder::locate(videoTs().string());
        const DvdIfoTables tables = readIfoTablesApart(folder);
        // The child came through, so libdvdread does on these files: the same reading in this
        // process puts our side of it under the sanitizers, and the tables must cross intact.
        if (ifoTablesJson(readIfoTables(folder)) != ifoTablesJson(tables)) std::abort();
        const DvdDisc disc = dvdDiscOf(folder, tables);
        for (const DvdTitle& title : disc.Titles) check(title);
        if (disc.DefaultTitle >= disc.Titles.size()) std::abort();
        chooseDvdTitle(disc, 1);
    } catch (const std::runtime_error&) {
        // a refused disc or title: the expected way out
    }
    return 0;
}
