// Reading "SP" records back into units, and the converting output built on it: units found by
// their own size whatever the pieces they arrive in, a unit without a header of its own (no time
// stamp), damage passed over and reported, a damaged unit skipped with its time, and the times
// of units without a header: after the unit before, or left out before the first.
#include "FileBytes.h"
#include "HdSpuBuilder.h"
#include "SpRecordReader.h"
#include "SpRecordWriter.h"
#include "SpUnitBounds.h"
#include "SpuBuilder.h"
#include "SubpictureConverter.h"
#include "TempFolder.h"
#include "TestHost.h"

#include <gtest/gtest.h>

namespace korvath::test {
namespace {

struct Collect final : SpRecordHandler {
    std::vector<std::string> Events;
    void unit(const SpUnit& unit) override {
        Events.push_back("unit " + (unit.Pts ? std::to_string(unit.Pts->value()) : "-") + " " + std::to_string(unit.Size) + " @" + std::to_string(unit.Offset));
    }
    void skipped(std::uint64_t offset, std::uint64_t bytes, std::uint32_t pts, const std::string& why) override {
        Events.push_back("skip " + std::to_string(bytes) + " @" + std::to_string(offset) + " pts " + std::to_string(pts) + ": " + why);
    }
};

Bytes header(std::uint32_t pts) {
    struct Into final : ByteSink {
        Bytes Data;
        void write(const std::uint8_t* data, std::size_t n) override { Data.insert(Data.end(), data, data + n); }
    } sink;
    writeSpRecordHeader(sink, pts);
    return sink.Data;
}

// An 8-bit unit whose palette holds the bytes "SP": only stepping by the unit's size passes them.
Bytes hdUnitWithMarkerBytes() {
    HdSpuDisplay display;
    display.Palette[5] = {'S', 'P', 0};
    return buildHdSubpictureUnit({4, 2, std::vector<std::uint8_t>(8, 5)}, display);
}

TEST(SpRecords, UnitsFoundByTheirSizeInPiecesOfAnySize) {
    const Bytes dvd = buildSubpictureUnit(SpuBitmap::pattern(20, 6));
    const Bytes hd = hdUnitWithMarkerBytes();
    const Bytes junk = {0x00, 0x01, 0x02}; // a size of 1: no unit
    const Bytes cut(dvd.begin(), dvd.end() - 5);
    const Bytes stream = join({header(0x1000), dvd, header(0x2000), hd, dvd /* no header: no time stamp */, junk, header(0x3000), cut});

    const std::size_t hdAt = 10 + dvd.size() + 10, bareAt = hdAt + hd.size(), junkAt = bareAt + dvd.size();
    const std::vector<std::string> expected = {
        "unit 4096 " + std::to_string(dvd.size()) + " @10",
        "unit 8192 " + std::to_string(hd.size()) + " @" + std::to_string(hdAt),
        "unit - " + std::to_string(dvd.size()) + " @" + std::to_string(bareAt),
        "skip 3 @" + std::to_string(junkAt) + " pts 0: no subpicture unit starts there",
        "skip " + std::to_string(cut.size()) + " @" + std::to_string(junkAt + 3 + 10) + " pts 12288: the last unit is cut short",
    };
    // Whole, split once at every byte, and byte by byte.
    for (std::size_t split = 0; split <= stream.size() + 1; ++split) {
        Collect events;
        SpRecordReader reader(events);
        if (split > stream.size()) {
            for (const std::uint8_t b : stream) reader.feed(&b, 1);
        } else {
            reader.feed(stream.data(), split);
            reader.feed(stream.data() + split, stream.size() - split);
        }
        reader.finish();
        ASSERT_EQ(events.Events, expected) << "split at " << split;
    }
}

TEST(SpRecords, ConverterSkipsADamagedUnitWithItsTimeAndKeepsTheOthers) {
    TempFolder folder;
    RecordingLog log;
    const std::string stem = folder.file("out.Subpicture.03").string();
    const Bytes good = buildSubpictureUnit(SpuBitmap::pattern(20, 6));
    const Bytes wraps = buildSubpictureUnit(4, 2, {0x15}, {0x41}); // a run of 5 in a line of 4
    const Bytes stream = join({header(0x1000 + 90000), good, header(0x1000 + 2 * 90000), wraps, good});
    {
        SubpictureConverter converter({stem, "Subpicture.03", SubtitleForm::Convert, 3, Pts32(0x1000)}, log);
        converter.write(stream.data(), stream.size());
        converter.close();
        EXPECT_EQ(converter.subtitles(), 2);
    }
    const std::vector<std::string> expected = {
        "Creating " + stem + ".idx", "Creating " + stem + ".sub",
        "Subpicture.03: the unit at PTS = 0002CF20 is skipped: a run crosses the end of line 0",
        "Subpicture.03: 1 unit without a time stamp of its own, shown when the unit before ends"};
    EXPECT_EQ(log.Lines, expected);
    const Bytes idx = readFile(stem + ".idx");
    const std::string text(idx.begin(), idx.end());
    // Rebased to the time base; the unit after the damaged one had no header: it follows the
    // damaged unit, whose stop is unknown, at that one's time.
    EXPECT_NE(text.find("id: --, index: 3\ntimestamp: 00:00:01:000, filepos: 000000000\n"
                        "timestamp: 00:00:02:000, filepos: 000000800\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(readFile(stem + ".sub").size(), 2u * 2048);
}

// Each stream's times in its .sup: a unit without a header shows when the one before it stops;
// one before the stream's first time stamp has no time and is left out, not put at 0. Each is
// said once, with its count.
TEST(SpRecords, UnitsWithoutATimeStampFollowTheUnitBefore) {
    TempFolder folder;
    RecordingLog log;
    const std::string stem = folder.file("out.Ext.Subpicture.01").string();
    const Bytes hd = buildHdSubpictureUnit({4, 2, std::vector<std::uint8_t>(8, 5)}); // stops 88 x 1024 ticks on
    constexpr std::uint32_t base = 0x1000, shown = 88 * 1024;
    const Bytes stream = join({hd, header(base + 90000), hd, hd, hd});
    {
        SubpictureConverter converter({stem, "Ext.Subpicture.01", SubtitleForm::Convert, 1, Pts32(base)}, log);
        converter.write(stream.data(), stream.size());
        converter.close();
        EXPECT_EQ(converter.subtitles(), 3);
    }
    const std::vector<std::string> expected = {
        "Creating " + stem + ".sup",
        "Ext.Subpicture.01: 2 units without a time stamp of their own, shown when the unit before ends",
        "Ext.Subpicture.01: 1 unit before the stream's first time stamp, left out (no time to show it at)"};
    EXPECT_EQ(log.Lines, expected);
    // The composition segments' times: each subtitle's start and its clearing set, which the
    // next one starts at.
    const Bytes sup = readFile(stem + ".sup");
    std::vector<std::uint32_t> compositions;
    for (std::size_t at = 0; at + 13 <= sup.size(); at += 13 + (std::size_t{sup[at + 11]} << 8 | sup[at + 12]))
        if (sup[at + 10] == 0x16)
            compositions.push_back(std::uint32_t{sup[at + 2]} << 24 | std::uint32_t{sup[at + 3]} << 16 |
                                   std::uint32_t{sup[at + 4]} << 8 | sup[at + 5]);
    constexpr std::uint32_t first = 90000;
    EXPECT_EQ(compositions, (std::vector<std::uint32_t>{first, first + shown, first + shown, first + 2 * shown,
                                                        first + 2 * shown, first + 3 * shown}));
}

// Where a unit begins is found by the units' own sizes whatever the pieces the packets come in:
// a size field split over two packets or two chunks, a DVD unit before an HD DVD one and the
// other way round. The second packet ends the first unit and begins the next: its PTS goes there.
TEST(SpUnitBounds, AUnitBeginsWhereTheOneBeforeEndsInPiecesOfAnySize) {
    const Bytes dvd = buildSubpictureUnit(SpuBitmap::pattern(20, 6));
    const Bytes hd = hdUnitWithMarkerBytes();
    for (const auto& [first, second] : {std::pair(dvd, hd), std::pair(hd, dvd)})
        for (const std::size_t firstPacket : {std::size_t{1}, std::size_t{3}, std::size_t{7}, first.size() - 1}) {
            const Bytes packet(first.begin() + static_cast<std::ptrdiff_t>(firstPacket), first.end());
            const Bytes rest = join({packet, second});
            for (std::size_t split = 0; split <= rest.size(); ++split) {
                SpUnitBounds bounds;
                EXPECT_EQ(bounds.headerAt(first.data(), firstPacket, true), std::optional<std::size_t>(0));
                // The chunks of the second packet: its PTS is there until a unit takes it.
                std::optional<std::size_t> at = bounds.headerAt(rest.data(), split, true);
                if (!at) {
                    at = bounds.headerAt(rest.data() + split, rest.size() - split, true);
                    if (at) *at += split;
                } else {
                    EXPECT_EQ(bounds.headerAt(rest.data() + split, rest.size() - split, false), std::nullopt);
                }
                EXPECT_EQ(at, std::optional<std::size_t>(packet.size())) << firstPacket << " / " << split;
                // A third packet with a PTS that continues nothing begins a unit at its start.
                EXPECT_EQ(bounds.headerAt(second.data(), second.size(), true), std::optional<std::size_t>(0));
            }
        }
}

} // namespace
} // namespace korvath::test
