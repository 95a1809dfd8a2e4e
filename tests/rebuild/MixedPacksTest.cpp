// Packs that hold packets of two streams, one kept and one left out (or both left out), with
// and without a padding packet after them: the packets left out become padding, so demuxing
// the copy gives, for every kept stream, the very bytes that demuxing the source gives.
#include "EvoFixture.h"
#include "RunHarness.h"
#ifndef _WIN32
#include "RunTool.h"
#endif
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <set>

namespace korvath::test {
namespace {

namespace fs = std::filesystem;
using enum StreamGroup;

// The streams of the fixtures: MPEG-2 video 0xE0 and AC-3 0x80 are kept, AC-3 0x81 and LPCM
// 0xA2 left out.
enum Stream { Video0, Ac3Kept, Ac3Dropped, LpcmDropped };

// A payload without start codes, different per pack.
Bytes payloadFor(std::size_t n, int seed) {
    Bytes bytes(n);
    for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(0x40 + (i * 7 + seed) % 0x80);
    return bytes;
}

void addPacket(PsBuilder& b, Stream stream, std::size_t payload, int seed) {
    const Bytes data = payloadFor(payload, seed);
    switch (stream) {
    case Video0: b.pes(0xE0, data, Pts{0x10000u + 3000u * seed}); break;
    case Ac3Kept: b.privateAudio(0x80, data, Pts{0x10000u + 2880u * seed}); break;
    case Ac3Dropped: b.privateAudio(0x81, data, Pts{0x10000u + 2880u * seed}); break;
    case LpcmDropped: b.privateAudio(0xA2, data, Pts{0x10000u + 1500u * seed}); break;
    }
}

// Bytes a packet of the stream takes besides its payload: PES header with a PTS, and for
// private stream 1 the sub-stream id and its header.
std::size_t overhead(Stream stream) {
    PsBuilder b;
    addPacket(b, stream, 0, 0);
    return b.size();
}

// One pack: first, then second; filled by a padding packet, or by second's payload exactly.
Bytes mixedPack(Stream first, Stream second, bool padded, int seed) {
    PsBuilder b;
    b.packHeader();
    addPacket(b, first, 700 + seed % 50, seed);
    const std::size_t left = PackSize - b.size() - overhead(second);
    addPacket(b, second, padded ? left - 200 : left, seed + 1);
    if (padded) b.fillPack();
    return b.take();
}

TEST(MixedPacks, PacketsLeftOutBecomePaddingAndKeptStreamsLoseNoByte) {
    struct Case {
        const char* Name;
        Stream First, Second;
        bool Padded;
        bool PackKept;
    };
    const Case cases[] = {
        {"kept + dropped", Video0, Ac3Dropped, false, true},
        {"kept + dropped + padding", Ac3Kept, LpcmDropped, true, true},
        {"dropped + kept", Ac3Dropped, Video0, false, true},
        {"dropped + kept + padding", LpcmDropped, Ac3Kept, true, true},
        {"dropped + dropped", Ac3Dropped, LpcmDropped, false, false},
        {"dropped + dropped + padding", LpcmDropped, Ac3Dropped, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TempFolder folder;
        // Single-stream packs of all four streams, so each is found whatever the case, then
        // the mixed packs.
        Bytes source;
        for (Stream s : {Video0, Ac3Kept, Ac3Dropped, LpcmDropped}) {
            PsBuilder b;
            b.packHeader();
            addPacket(b, s, 500, 0);
            b.fillPack();
            source.insert(source.end(), b.bytes().begin(), b.bytes().end());
        }
        constexpr int MixedPacks = 6;
        for (int i = 1; i <= MixedPacks; ++i) {
            const Bytes pack = mixedPack(c.First, c.Second, c.Padded, i);
            ASSERT_EQ(pack.size(), PackSize);
            source.insert(source.end(), pack.begin(), pack.end());
        }
        const fs::path path = folder.file("MIXED.VOB");
        writeFile(path, source);

        RunHarness harness(path.string());
        harness.Options.OutputFolder = folder.path().string();
        harness.Options.FastCheck = false;
        harness.Run.runDetection();
        harness.Run.Panel.setTicked(Audio, 1, false);
        harness.Run.Panel.setTicked(Audio, 2, false);
        harness.Run.runRebuild();
        const fs::path copy = folder.file("MIXED.rebuilt.EVO");
        ASSERT_TRUE(fs::exists(copy)) << "written as " << harness.Log.Lines[2];
        EXPECT_EQ(fs::file_size(copy), PackSize * (2 + (c.PackKept ? MixedPacks : 0)));

        const auto before = demuxEveryStream(path, folder.file("source"));
        const auto after = demuxEveryStream(copy, folder.file("copy"));
        EXPECT_EQ(after.size(), 2u) << "the copy holds the kept streams only";
        for (const auto& kept : {std::pair{Video, 0}, std::pair{Audio, 0}}) { // 0xE0, 0x80
            SCOPED_TRACE(kept.second);
            ASSERT_TRUE(before.contains(kept) && after.contains(kept));
            EXPECT_TRUE(before.at(kept) == after.at(kept)) << before.at(kept).size() << " bytes, then " << after.at(kept).size();
        }

#ifndef _WIN32 // ffprobe runs on the build machine only
        if (!toolAvailable("ffprobe")) continue;
        const ToolRun probe = runTool({"ffprobe", "-v", "error", "-show_streams", "-of", "json", copy.string()});
        ASSERT_TRUE(probe.ok()) << probe.Errors;
        std::set<std::string> ids;
        const nlohmann::json report = nlohmann::json::parse(probe.Output);
        for (const auto& stream : report["streams"]) ids.insert(stream["id"].get<std::string>());
        EXPECT_EQ(ids, (std::set<std::string>{"0x1e0", "0x80"}));
#endif
    }
}

} // namespace
} // namespace korvath::test
