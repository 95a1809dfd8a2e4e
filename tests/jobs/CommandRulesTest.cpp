// Which commands the runs leave available, whatever ended them, and what a new source or
// playlist does to them: "Read EVO" while there is a source, "Read XPL" while the playlist file
// exists, "Demux" while a box is ticked, "Rebuild" once the source was read.
#include "EvoFixture.h"
#include "RunHarness.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

namespace korvath::test {
namespace {

using enum StreamGroup;
namespace fs = std::filesystem;

struct Commands {
    bool ReadEvo, ReadXpl, Demux, Rebuild;
    bool operator==(const Commands&) const = default;
};

void PrintTo(const Commands& c, std::ostream* out) {
    *out << "ReadEvo " << c.ReadEvo << ", ReadXpl " << c.ReadXpl << ", Demux " << c.Demux << ", Rebuild " << c.Rebuild;
}

Commands commandsOf(const Jobs& run) {
    return {run.readEvoEnabled(), run.readXplEnabled(), run.Panel.demuxEnabled(), run.rebuildEnabled()};
}

class CommandRulesTest : public ::testing::Test {
protected:
    TempFolder Folder;
};

// A box ticked for the DD+ of one disc must not write the AC-3 of the next into a file named
// DD+: a new source resets and unticks every box, and Demux and Rebuild wait for its Read EVO.
TEST_F(CommandRulesTest, NewSourceWaitsForItsReadEvo) {
    const fs::path first = Folder.file("FIRST.EVO"), second = Folder.file("SECOND.EVO");
    EvoFixture().vc1(0x55, 3, 0x10000).audio(0xC0, 0x10400).audio(0xC1, 0x10400).write(first);
    EvoFixture().vc1(0x55, 3, 0x10000).audio(0x80, 0x10400).audio(0x89, 0x10400).write(second);
    RunHarness harness(first.string());
    harness.Run.runDetection();
    harness.Run.Panel.setHint(Audio, 0, "English"); // as the playlist names a box
    ASSERT_EQ(commandsOf(harness.Run), (Commands{true, false, true, true}));

    for (const fs::path& next : {second, second}) { // the same path again may be another disc
        SCOPED_TRACE(next.string());
        harness.Run.setSource(next.string());
        EXPECT_EQ(commandsOf(harness.Run), (Commands{true, false, false, false}));
        for (const StreamGroupInfo& group : StreamGroups) {
            for (int box = 0; box < group.Boxes; ++box) {
                const StreamBox& state = harness.Run.Panel.box(group.Group, box);
                EXPECT_FALSE(state.Enabled || state.Ticked) << StreamPanel::boxName(group.Group, box);
                EXPECT_EQ(state.Caption, group.ResetCaption);
                EXPECT_EQ(state.Hint, "");
            }
            for (int slot = 0; slot < group.Slots; ++slot) EXPECT_EQ(harness.Run.state().slotTable(group.Group)[slot], std::nullopt);
        }
        harness.Run.runDetection();
        EXPECT_EQ(harness.Run.Panel.box(Audio, 0).Caption, "DD.stream.00");
        EXPECT_EQ(harness.Run.Panel.box(Audio, 1).Caption, "DTSHD.stream.01");
        EXPECT_EQ(commandsOf(harness.Run), (Commands{true, false, true, true}));
    }
}

// However a run ends, each command follows its own rule again, "Cancel" is off and the status
// reads "Ready"; a failed Read EVO leaves nothing for Rebuild.
TEST_F(CommandRulesTest, FailedRunsLeaveEveryCommandToItsRule) {
    const fs::path source = Folder.file("MOVIE.EVO"), playlist = Folder.file("VPLST000.XPL");
    const fs::path out = Folder.file("out");
    struct Case {
        const char* Name;
        std::function<void(RunHarness&)> Arrange;
        std::function<void(Jobs&)> Run;
        Commands After;
    };
    const Case cases[] = {
        {"Read EVO of a source gone", [&](RunHarness&) { fs::remove(source); }, [](Jobs& run) { run.runDetection(); },
         {true, true, true, false}},
        {"Demux into a folder that is a file", [&](RunHarness&) { writeFile(out, {}); },
         [](Jobs& run) { run.runDemux(); }, {true, true, true, true}},
        {"Demux of a source gone", [&](RunHarness&) { fs::remove(source); }, [](Jobs& run) { run.runDemux(); },
         {true, true, true, true}},
        {"Read XPL of a playlist gone", [&](RunHarness&) { fs::remove(playlist); },
         [](Jobs& run) { run.runReadXpl(); }, {true, false, true, true}},
        {"Rebuild of a source gone", [&](RunHarness&) { fs::remove(source); }, [](Jobs& run) { run.runRebuild(); },
         {true, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        fs::remove_all(out);
        EvoFixture().vc1(0x55, 3, 0x10000).audio(0xC0, 0x10400).write(source);
        writeFile(playlist, {'<'});
        RunHarness harness(source.string());
        harness.Options.OutputFolder = out.string();
        harness.Run.setPlaylist(playlist.string());
        harness.Run.runDetection();
        harness.takeLines();
        harness.Control.CancelStates.clear();
        c.Arrange(harness);
        EXPECT_ANY_THROW(c.Run(harness.Run));
        EXPECT_EQ(commandsOf(harness.Run), c.After);
        EXPECT_EQ(harness.stateWord(), "Ready");
        EXPECT_TRUE(harness.Control.CancelStates.empty() || !harness.Control.CancelStates.back());
        EXPECT_FALSE(harness.logged("Done."));
    }
}

// "Read XPL" is offered for a playlist file that exists, not for a bare or missing name.
TEST_F(CommandRulesTest, ReadXplNeedsAPlaylistFile) {
    fs::create_directory(Folder.file("ADV_OBJ"));
    writeFile(Folder.file("ADV_OBJ/VPLST000.XPL"), {'<'});
    RunHarness harness;
    const std::pair<std::string, bool> cases[] = {
        {Folder.file("ADV_OBJ/VPLST000.XPL").string(), true},
        {"VPLST000.XPL", false}, // the field of a source outside a disc folder
        {Folder.file("OTHER/VPLST000.XPL").string(), false},
        {Folder.file("ADV_OBJ").string(), false},
        {"", false},
    };
    for (const auto& [path, enabled] : cases) {
        harness.Run.setPlaylist(path);
        EXPECT_EQ(harness.Run.readXplEnabled(), enabled) << path;
    }
}

} // namespace
} // namespace korvath::test
