// Hostile subpicture streams cost bounded memory and time: a unit claiming more than a 1920x1080
// screen can use is refused at once, the converters of every stream together wait for at most
// SubpictureMemory::Limit bytes, and a display area larger than the screen is refused before a
// pixel is drawn, for the pictures as for the conversion.
#include "HdSpuBuilder.h"
#include "SpRecordReader.h"
#include "SpRecordWriter.h"
#include "SpuBuilder.h"
#include "SubpictureConverter.h"
#include "SubpictureMemory.h"
#include "TempFolder.h"
#include "TestHost.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace korvath::test {
namespace {

struct Collect final : SpRecordHandler {
    std::vector<std::string> Events;
    void unit(const SpUnit& unit) override { Events.push_back("unit " + std::to_string(unit.Size)); }
    void skipped(std::uint64_t offset, std::uint64_t bytes, std::uint32_t, const std::string& why) override {
        Events.push_back("skip " + std::to_string(bytes) + " @" + std::to_string(offset) + ": " + why);
    }
};

Bytes record(std::uint32_t pts, const Bytes& unit) {
    struct Into final : ByteSink {
        Bytes Data;
        void write(const std::uint8_t* data, std::size_t n) override { Data.insert(Data.end(), data, data + n); }
    } sink;
    writeSpRecordHeader(sink, pts);
    sink.write(unit.data(), unit.size());
    return sink.Data;
}

// The start of an 8-bit unit that claims claimed bytes, and then some of its bytes.
Bytes claimingUnit(std::uint32_t claimed, std::size_t given = 2000) {
    Bytes unit(given, 0);
    for (int i = 0; i < 4; ++i) unit[2 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(claimed >> (24 - 8 * i));
    return unit;
}

static_assert(MaxSubpictureUnitSize == 10 + 1080 * 2400 + 65536, "1920 pixels of 10 bits, a line a byte-aligned 2400 bytes");

TEST(SubpictureBounds, AUnitClaimingMoreThanTheScreenCanUseIsRefusedAtOnce) {
    const Bytes good = buildHdSubpictureUnit({4, 2, std::vector<std::uint8_t>(8, 1)});
    const std::string goodUnit = "unit " + std::to_string(good.size());
    const struct {
        std::uint32_t Claim;
        bool Refused;
    } cases[] = {
        {MaxSubpictureUnitSize + 1, true},
        {16u << 20, true},
        {0xFFFFFFFFu, true},
        {MaxSubpictureUnitSize, false}, // waited for: the good unit after it is taken as its bytes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Claim);
        Collect events;
        SpRecordReader reader(events);
        const Bytes hostile = record(0x1000, claimingUnit(c.Claim)), after = record(0x2000, good);
        reader.feed(hostile.data(), hostile.size());
        reader.feed(after.data(), after.size());
        if (c.Refused) {
            EXPECT_EQ(events.Events, (std::vector<std::string>{
                                         "skip 2000 @10: the unit claims " + std::to_string(c.Claim) +
                                             " bytes, more than the 2657546 a 1920x1080 screen can use",
                                         goodUnit}));
        } else {
            EXPECT_TRUE(events.Events.empty());
            EXPECT_EQ(SubpictureMemory::taken(), c.Claim);
        }
        reader.finish();
        EXPECT_EQ(SubpictureMemory::taken(), 0u);
    }
}

// 64 streams, each waiting for a unit as large as the screen allows: those there is room for
// wait, the others are refused, and the room is given back when they end.
TEST(SubpictureBounds, TheReadersOfAllStreamsWaitForAtMostTheLimit) {
    constexpr std::size_t Streams = 64;
    const Bytes hostile = record(0x1000, claimingUnit(MaxSubpictureUnitSize));
    std::vector<Collect> events(Streams);
    std::vector<std::unique_ptr<SpRecordReader>> readers;
    for (Collect& stream : events) {
        readers.push_back(std::make_unique<SpRecordReader>(stream));
        readers.back()->feed(hostile.data(), hostile.size());
    }
    const std::size_t room = SubpictureMemory::Limit / MaxSubpictureUnitSize;
    EXPECT_EQ(SubpictureMemory::taken(), room * MaxSubpictureUnitSize);
    const Bytes good = buildHdSubpictureUnit({4, 2, std::vector<std::uint8_t>(8, 1)});
    const Bytes after = record(0x2000, good);
    for (std::size_t i = 0; i < Streams; ++i) {
        SCOPED_TRACE(i);
        readers[i]->feed(after.data(), after.size()); // bytes of the unit waited for, or a unit of its own
        if (i < room) {
            EXPECT_TRUE(events[i].Events.empty());
        } else {
            EXPECT_EQ(events[i].Events, (std::vector<std::string>{"skip 2000 @10: the unit claims 2657546 bytes, more than "
                                                                  "is left of the 64 MiB the conversions of all streams hold",
                                                                  "unit " + std::to_string(good.size())}));
        }
    }
    readers.resize(room / 2); // streams that end give their room back
    EXPECT_EQ(SubpictureMemory::taken(), (room / 2) * MaxSubpictureUnitSize);
    readers.clear();
    EXPECT_EQ(SubpictureMemory::taken(), 0u);
}

// Fill codes make a unit of a few kilobytes that would draw 4096 x 4096 pixels.
Bytes hugeAreaUnit(int width, int height) {
    HdRleWriter top, bottom;
    for (int y = 0; y < height; ++y) {
        HdRleWriter& field = y % 2 == 0 ? top : bottom;
        field.fill(1);
        field.endLine();
    }
    return buildHdSubpictureUnit(width, height, top.take(), bottom.take());
}

TEST(SubpictureBounds, AnAreaLargerThanTheScreenIsRefusedBeforeItIsDrawn) {
    const struct {
        int Width;
        int Height;
        bool TwoBit;
        const char* Fault; // empty: decoded
    } cases[] = {
        {4096, 4096, false, "the display area (4096x4096) is larger than a 1920x1080 screen"},
        {1921, 2, false, "the display area (1921x2) is larger than a 1920x1080 screen"},
        {4, 1081, false, "the display area (4x1081) is larger than a 1920x1080 screen"},
        {1920, 1080, false, ""},
        {1921, 2, true, "the display area (1921x2) is larger than a 1920x1080 screen"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Width) + "x" + std::to_string(c.Height) + (c.TwoBit ? " 2-bit" : " 8-bit"));
        const Bytes unit = c.TwoBit ? buildSubpictureUnit({c.Width, c.Height, std::vector<std::uint8_t>(std::size_t(c.Width) * c.Height, 1)})
                                    : hugeAreaUnit(c.Width, c.Height);
        const SubpictureDecoded decoded = decodeSubpictureUnit(unit.data(), unit.size());
        EXPECT_EQ(decoded.Fault, c.Fault);
        EXPECT_EQ(decoded.Image.has_value(), std::string(c.Fault).empty());
    }
}

// In both forms the converter says which unit it skipped and why, and makes no file of it.
TEST(SubpictureBounds, TheConverterSkipsAnAreaLargerThanTheScreenInEitherForm) {
    const Bytes stream = record(0x1000, hugeAreaUnit(4096, 4096));
    for (const SubtitleForm form : {SubtitleForm::Convert, SubtitleForm::Png}) {
        TempFolder folder;
        RecordingLog log;
        const std::string stem = folder.file("out.8bitRLC.stream.00").string();
        {
            SubpictureConverter converter({stem, "8bitRLC.00", form, 0, std::nullopt}, log);
            converter.write(stream.data(), stream.size());
            converter.close();
            EXPECT_EQ(converter.subtitles(), 0);
            EXPECT_TRUE(converter.files().empty());
        }
        EXPECT_EQ(log.Lines, std::vector<std::string>{"8bitRLC.00: the unit at PTS = 00001000 is skipped: the display "
                                                      "area (4096x4096) is larger than a 1920x1080 screen"});
        EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
    }
}

} // namespace
} // namespace korvath::test
