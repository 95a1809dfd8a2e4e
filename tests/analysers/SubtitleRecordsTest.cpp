// Reading "SP" records back into units, and the converting output built on it: units found by
// their own size whatever the pieces they arrive in, a unit without a header of its own (PTS 0),
// damage passed over and reported, and a damaged unit skipped with its time.
#include "FileBytes.h"
#include "HdSpuBuilder.h"
#include "SpRecordReader.h"
#include "SpRecordWriter.h"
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
        Events.push_back("unit " + std::to_string(unit.Pts) + " " + std::to_string(unit.Size) + " @" + std::to_string(unit.Offset));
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
    const Bytes stream = join({header(0x1000), dvd, header(0x2000), hd, dvd /* PTS 0: no header */, junk, header(0x3000), cut});

    const std::size_t hdAt = 10 + dvd.size() + 10, bareAt = hdAt + hd.size(), junkAt = bareAt + dvd.size();
    const std::vector<std::string> expected = {
        "unit 4096 " + std::to_string(dvd.size()) + " @10",
        "unit 8192 " + std::to_string(hd.size()) + " @" + std::to_string(hdAt),
        "unit 0 " + std::to_string(dvd.size()) + " @" + std::to_string(bareAt),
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
        "Subpicture.03: the unit at PTS = 0002CF20 is skipped: a run crosses the end of line 0"};
    EXPECT_EQ(log.Lines, expected);
    const Bytes idx = readFile(stem + ".idx");
    const std::string text(idx.begin(), idx.end());
    // Rebased to the time base; the unit after the damaged one had no header: PTS 0, before the
    // video's start, shown from 0.
    EXPECT_NE(text.find("id: --, index: 3\ntimestamp: 00:00:01:000, filepos: 000000000\n"
                        "timestamp: 00:00:00:000, filepos: 000000800\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(readFile(stem + ".sub").size(), 2u * 2048);
}

} // namespace
} // namespace korvath::test
