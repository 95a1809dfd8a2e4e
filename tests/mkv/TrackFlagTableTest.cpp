// The track flags' table against mkvmerge itself: each row's option, given alone, sets exactly
// the property its row names in mkvmerge -J, and the check of the plan finds nothing amiss.
#include "MkvmergeOptions.h"
#include "MkvmergeOutput.h"
#include "RunTool.h"
#include "TempFolder.h"
#include "TrackFlags.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

namespace korvath::mkv {
namespace {

using nlohmann::json;

// Muxes a one-cue subtitle file once for each row of the table and once more with no flag, then
// reads every result back with mkvmerge -J, so the expected keys are held against the installed
// tool.
TEST(TrackFlagTable, EachRowsOptionSetsTheKeyMkvmergeReports) {
    if (!test::toolAvailable("mkvmerge", "--version")) GTEST_SKIP() << "mkvmerge is not installed";
    // Sets drop duplicates, so a set as large as the table proves that column has no value twice.
    // The passes below rely on this for the keys, since a key picks the one flag to switch on.
    std::set<std::string> options, names, keys;
    for (const TrackFlagInfo& flag : TrackFlagTable) {
        options.insert(flag.Option);
        names.insert(flag.ReportName);
        keys.insert(flag.IdentifiedKey);
    }
    ASSERT_EQ(options.size(), std::size(TrackFlagTable));
    ASSERT_EQ(names.size(), std::size(TrackFlagTable));
    ASSERT_EQ(keys.size(), std::size(TrackFlagTable));

    const test::TempFolder folder("korvath-flags");
    const std::string subtitles = folder.file("s.srt").string();
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before mkvmerge opens it.
    std::ofstream(subtitles) << "1\n00:00:01,000 --> 00:00:02,000\nHello\n";
    // Each flag alone, then none: a track with every flag off says so too.
    for (std::size_t row = 0; row <= std::size(TrackFlagTable); ++row) {
        // The last pass has row equal to the table's size, one past its end, so the table is
        // indexed only after this check, here and for the key below.
        SCOPED_TRACE(row < std::size(TrackFlagTable) ? TrackFlagTable[row].IdentifiedKey : "none");
        MuxTrack track{.Kind = TrackKind::Subtitle, .Path = subtitles, .Language = "en"};
        const std::string flag = row < std::size(TrackFlagTable) ? TrackFlagTable[row].IdentifiedKey : "";
        // At most one of these comparisons holds, and none on the last pass, where flag is empty.
        // A row whose key is not compared here leaves the track without its flag and stops at the
        // assertion below.
        track.Default = flag == "default_track";
        track.Flags = {.Commentary = flag == "flag_commentary",
                       .HearingImpaired = flag == "flag_hearing_impaired",
                       .Forced = flag == "forced_track",
                       .Original = flag == "flag_original",
                       .VisuallyImpaired = flag == "flag_visual_impaired"};
        if (!flag.empty()) {
            ASSERT_TRUE(TrackFlagTable[row].Of(track)) << "the row reads the flag it names";
        }
        MuxPlan plan{.Output = folder.file("out" + std::to_string(row) + ".mkv").string(), .Tracks = {track}};
        std::vector<std::string> argv{"mkvmerge"};
        for (const json& word : mkvmergeOptions(plan)) argv.push_back(word.get<std::string>());
        const test::ToolRun mux = test::runTool(argv);
        ASSERT_TRUE(mux.ok()) << mux.Output << mux.Errors;
        const test::ToolRun identify = test::runTool({"mkvmerge", "-J", plan.Output});
        ASSERT_TRUE(identify.ok()) << identify.Errors;
        const json identified = json::parse(identify.Output);
        EXPECT_EQ(checkIdentified(identified, plan, 0), std::vector<std::string>{});
        const json& properties = identified["tracks"][0]["properties"];
        // A property mkvmerge does not report counts as false. Going through the whole table in
        // each pass also catches an option that sets another row's property besides its own.
        for (const TrackFlagInfo& each : TrackFlagTable)
            EXPECT_EQ(properties.value(each.IdentifiedKey, false), each.IdentifiedKey == flag) << each.IdentifiedKey;
    }
}

} // namespace
} // namespace korvath::mkv
