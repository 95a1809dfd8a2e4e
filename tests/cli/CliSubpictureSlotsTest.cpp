// Subpicture slots 16-31, which the window has no box for: korvath-cli demuxes them by default
// and by --streams, with the slots' usual names; a rebuild leaves them out unless listed, and
// the window's own runs never write them.
#include "CliProcess.h"
#include "EvoFixture.h"
#include "RebuildRig.h"
#include "RunHarness.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>

namespace korvath::test {
namespace {

namespace fs = std::filesystem;
using Labels = std::vector<std::string>;

constexpr std::uint8_t Codes[] = {0x20, 0x2F, 0x30, 0x3F}; // slots 0, 15, 16, 31

std::uint32_t ptsOf(std::uint8_t code) { return 0x10000u + code * 0x100u; }

EvoFixture fourSubpictures() {
    EvoFixture fixture;
    for (std::uint8_t code : Codes) fixture.subpicture(code, ptsOf(code), 200 + code);
    return fixture;
}

std::string outputName(std::uint8_t code) {
    const int slot = code - 0x20;
    return std::string("DISC.Subpicture.") + (slot < 10 ? "0" : "") + std::to_string(slot) + ".sup";
}

// The output of one packet with a PTS: an "SP" record, then the packet's data.
Bytes spRecord(std::uint32_t pts, const Bytes& data) {
    Bytes record{'S', 'P'};
    for (int shift = 0; shift < 32; shift += 8) record.push_back(static_cast<std::uint8_t>(pts >> shift));
    record.insert(record.end(), 4, 0);
    record.insert(record.end(), data.begin(), data.end());
    return record;
}

std::vector<std::string> filesIn(const fs::path& folder) {
    std::vector<std::string> names;
    if (fs::exists(folder))
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(CliSubpictureSlots, SlotsWithoutAWindowBoxAreDemuxedAndKeptOnlyWhenListed) {
    const EvoFixture fixture = fourSubpictures();
    struct Case {
        const char* Streams; // null: the default selection
        std::vector<std::uint8_t> Written;
        Labels Copy;
    };
    const Case cases[] = {
        {nullptr, {0x20, 0x2F, 0x30, 0x3F}, {"BD:20", "BD:21"}},
        {"sub16", {0x30}, {"BD:30"}},
        {"bd:30", {0x30}, {"BD:30"}},
        // A kept slot 16-31 stream keeps its id; those of 0-15 are renumbered below it.
        {"sub31,SUB15", {0x2F, 0x3F}, {"BD:20", "BD:3F"}},
        {"sub00, sub16", {0x20, 0x30}, {"BD:20", "BD:30"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Streams ? c.Streams : "default");
        TempFolder folder;
        const fs::path source = folder.file("DISC.EVO");
        fixture.write(source);
        const fs::path out = folder.file("out");
        std::vector<std::string> args{"demux", source.string(), "-o", out.string(), "--json"};
        if (c.Streams) args.insert(args.end(), {"--streams", c.Streams});
        const CliResult demux = runCli(args);
        ASSERT_EQ(demux.ExitCode, 0) << demux.Err;

        std::vector<std::string> expected;
        for (std::uint8_t code : c.Written) {
            expected.push_back(outputName(code));
            EXPECT_EQ(readFile(out / outputName(code)), spRecord(ptsOf(code), fixture.payload(EvoFixture::privateKey(code))))
                << outputName(code);
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(filesIn(out), expected);

        // The report names each stream's output and what it received; the others have none.
        const nlohmann::json report = nlohmann::json::parse(demux.Out);
        ASSERT_EQ(report["streams"].size(), std::size(Codes));
        for (const nlohmann::json& stream : report["streams"]) {
            const auto code = stream["code"].get<std::uint8_t>();
            SCOPED_TRACE(outputName(code));
            EXPECT_EQ(stream["slot"], code - 0x20);
            if (std::find(c.Written.begin(), c.Written.end(), code) == c.Written.end()) {
                EXPECT_TRUE(stream["output"].is_null());
                continue;
            }
            EXPECT_EQ(stream["output"], (out / outputName(code)).string());
            EXPECT_EQ(stream["bytes"], fs::file_size(out / outputName(code)));
        }

        const fs::path copyFolder = folder.file("copy");
        std::vector<std::string> rebuildArgs{"rebuild", source.string(), "-o", copyFolder.string()};
        if (c.Streams) rebuildArgs.insert(rebuildArgs.end(), {"--streams", c.Streams});
        const CliResult rebuild = runCli(rebuildArgs);
        ASSERT_EQ(rebuild.ExitCode, 0) << rebuild.Err;
        EXPECT_EQ(packLabels(readFile(copyFolder / "DISC.rebuilt.EVO")), c.Copy);
    }
}

// A playlist naming subtitle stream numbers 1 and 32 names the outputs and report captions of
// slots 0 and 31; slots 15 and 16, which it does not name, keep their usual names. A rebuild
// read with the same playlist still leaves slots 16-31 out.
TEST(CliSubpictureSlots, ThePlaylistNamesSlotsWithoutAWindowBox) {
    TempFolder folder;
    const fs::path source = folder.file("DISC.EVO"), playlist = folder.file("VPLST000.XPL"), out = folder.file("out");
    fourSubpictures().write(source);
    const std::string xpl =
        "<Playlist><MediaAttributeList><SubpictureAttributeItem codec='8bitRLC' index='1'/></MediaAttributeList>"
        "<TitleSet><Title displayName='F'><PrimaryAudioVideoClip src='DISC.MAP'>"
        "<Subtitle mediaAttr='1' streamNumber='1' description='English'/>"
        "<Subtitle mediaAttr='1' streamNumber='32' description='Deutsch'/>"
        "</PrimaryAudioVideoClip></Title></TitleSet></Playlist>";
    writeFile(playlist, Bytes(xpl.begin(), xpl.end()));
    const CliResult demux = runCli({"demux", source.string(), "--xpl", playlist.string(), "-o", out.string(), "--json"});
    ASSERT_EQ(demux.ExitCode, 0) << demux.Err;
    const std::map<int, std::string> captions = {{0, "8bitRLC.stream.00.English"}, {15, "Subpicture.15"},
                                                 {16, "Subpicture.16"}, {31, "8bitRLC.stream.31.Deutsch"}};
    std::vector<std::string> expected;
    for (const auto& [slot, caption] : captions) expected.push_back("DISC." + caption + ".sup");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(filesIn(out), expected);
    const nlohmann::json report = nlohmann::json::parse(demux.Out);
    ASSERT_EQ(report["streams"].size(), captions.size());
    for (const nlohmann::json& stream : report["streams"]) {
        const std::string& caption = captions.at(stream["slot"].get<int>());
        EXPECT_EQ(stream["caption"], caption);
        EXPECT_EQ(stream["output"], (out / ("DISC." + caption + ".sup")).string());
    }

    const fs::path copyFolder = folder.file("copy");
    const CliResult rebuild = runCli({"rebuild", source.string(), "--xpl", playlist.string(), "-o", copyFolder.string()});
    ASSERT_EQ(rebuild.ExitCode, 0) << rebuild.Err;
    EXPECT_EQ(packLabels(readFile(copyFolder / "DISC.rebuilt.EVO")), (Labels{"BD:20", "BD:21"}));
}

// The window cannot show boxes for slots 16-31: its runs find those streams and write only 0-15.
TEST(CliSubpictureSlots, TheWindowsRunsLeaveSlotsWithoutABoxUnticked) {
    TempFolder folder;
    const fs::path source = folder.file("DISC.EVO");
    fourSubpictures().write(source);
    RunHarness harness(source.string());
    harness.Options.OutputFolder = folder.file("out").string();
    harness.Run.runDetection();
    for (int slot : {16, 31}) {
        EXPECT_TRUE(harness.Run.Panel.box(StreamGroup::Subpicture, slot).Enabled);
        EXPECT_FALSE(harness.Run.Panel.box(StreamGroup::Subpicture, slot).Ticked);
    }
    harness.Run.runDemux();
    EXPECT_EQ(filesIn(folder.file("out")), (std::vector<std::string>{outputName(0x20), outputName(0x2F)}));
}

} // namespace
} // namespace korvath::test
