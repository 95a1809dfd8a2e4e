// What is read from mkvmerge: its version, its progress lines and the identification of the
// finished file, checked against the plan.
#include "MkvmergeOutput.h"

#include <gtest/gtest.h>

namespace korvath::mkv {
namespace {

using nlohmann::json;

// Both parsers return an optional, so unusable text gives nullopt rather than a zero that could
// pass for a real version or percentage. The major number ends at the first dot and may have one
// digit or more: v74.0.0 gives 74, v9.8.0 gives 9. A progress line counts only with the
// #GUI#progress prefix and a value of at most 100: 101% is refused, not clamped.
TEST(MkvmergeOutput, VersionAndProgressLines) {
    EXPECT_EQ(mkvmergeMajor("mkvmerge v74.0.0 ('You Oughta Know') 64-bit\n"), 74);
    EXPECT_EQ(mkvmergeMajor("mkvmerge v9.8.0 ('Kuglblitz') 64bit"), 9);
    EXPECT_EQ(mkvmergeMajor("mkvmerge: command not found"), std::nullopt);
    EXPECT_EQ(guiProgress("#GUI#progress 45%"), 45);
    EXPECT_EQ(guiProgress("#GUI#progress 100%"), 100);
    EXPECT_EQ(guiProgress("#GUI#progress 101%"), std::nullopt);
    EXPECT_EQ(guiProgress("Progress: 45%"), std::nullopt);
    EXPECT_EQ(guiProgress("#GUI#warning something"), std::nullopt);
}

// Builds one entry of the "tracks" array in the shape mkvmerge -J gives it. A null name leaves
// track_name out altogether, as for a track without a name, instead of storing an empty string.
json identifiedTrack(const char* type, const char* language, const char* name, json extra = json::object()) {
    json properties{{"language_ietf", language}, {"default_track", false}, {"forced_track", false}};
    if (name) properties["track_name"] = name;
    // Merged last because update() overwrites keys already there: the video passes default_track
    // true this way and replaces the false set above.
    properties.update(extra);
    return {{"type", type}, {"properties", properties}};
}

TEST(MkvmergeOutput, TheCheckNamesEachDifference) {
    MuxPlan plan;
    // The video gets neither a name nor a language here. The file's "und" is accepted for it, and
    // a complaint about it uses its path instead of a name: "track 0 (v)".
    MuxTrack video{.Kind = TrackKind::Video, .Path = "v"};
    video.Default = true;
    MuxTrack audio{.Kind = TrackKind::Audio, .Path = "a", .Name = "Commentary", .Language = "en"};
    audio.Flags.Commentary = true;
    audio.StartMs = 1800; // it begins in a later part
    MuxTrack subs{.Kind = TrackKind::Subtitle, .Path = "s", .Name = "English SDH", .Language = "en"};
    subs.Flags.HearingImpaired = true;
    plan.Tracks = {video, audio, subs};
    json good = {{"tracks",
                        {identifiedTrack("video", "und", nullptr, {{"default_track", true}}),
                         identifiedTrack("audio", "en", "Commentary", {{"flag_commentary", true}}),
                         identifiedTrack("subtitles", "en", "English SDH", {{"flag_hearing_impaired", true}})}},
                       {"chapters", {{{"num_entries", 3}}}}};
    good["tracks"][0]["properties"]["minimum_timestamp"] = 80000000; // not placed: not checked
    // Timestamps are in nanoseconds: 1801500000 is 1801.5 ms, 1.5 ms after the planned 1800 ms,
    // and that small difference must pass.
    good["tracks"][1]["properties"]["minimum_timestamp"] = 1801500000;
    // This baseline has to be without problems, since the cases below each change one thing in it
    // and expect just the one message which that change causes.
    EXPECT_TRUE(checkIdentified(good, plan, 3).empty());

    // The lambdas run at once and edit a copy, so good stays intact for the next case. The first
    // case leaves the file alone and raises the expected chapter count instead: num_entries says
    // 3, the caller asks for 4. With the chapters key erased the count reads as 0. A lost track is
    // reported by the count alone, with no further message about the missing subtitles.
    struct Case {
        const char* What;
        json File;
        std::size_t Chapters;
        std::vector<std::string> Problems;
    } cases[] = {
        {"a chapter lost", good, 4, {"the file has 3 chapters, not 4"}},
        {"no chapters", [&] { json f = good; f.erase("chapters"); return f; }(), 3, {"the file has 0 chapters, not 3"}},
        {"a track lost", {{"tracks", {good["tracks"][0], good["tracks"][1]}}, {"chapters", good["chapters"]}}, 3,
         {"the file has 2 tracks, not 3"}},
        {"another language", [&] { json f = good; f["tracks"][1]["properties"]["language_ietf"] = "und"; return f; }(), 3,
         {"track 1 (Commentary): the language is \"und\", not \"en\""}},
        {"a flag missing", [&] { json f = good; f["tracks"][2]["properties"].erase("flag_hearing_impaired"); return f; }(), 3,
         {"track 2 (English SDH): flag_hearing_impaired is off"}},
        {"a second default", [&] { json f = good; f["tracks"][1]["properties"]["default_track"] = true; return f; }(), 3,
         {"track 1 (Commentary): default_track is on"}},
        {"placed too early", [&] { json f = good; f["tracks"][1]["properties"]["minimum_timestamp"] = 200000000; return f; }(), 3,
         {"track 1 (Commentary): it begins at 200 ms, not 1800 ms"}},
        {"the kind", [&] { json f = good; f["tracks"][0]["type"] = "audio"; return f; }(), 3,
         {"track 0 (v): the kind is \"audio\", not \"video\""}},
    };
    // Comparing the whole list also catches surplus messages, not just a missing one.
    for (const Case& c : cases) EXPECT_EQ(checkIdentified(c.File, plan, c.Chapters), c.Problems) << c.What;
}

// The file's length against the title's: a second short is within what mkvmerge's frame timing
// and the playlist's frames leave; more fails, naming both lengths and each chapter past the
// end (the planned ones and those passed over); --accept-short takes it with a line instead.
TEST(MkvmergeOutput, AFileShorterThanItsTitleFails) {
    // Makes a file description with nothing but a container length. The length is written in
    // nanoseconds, hence the factor 1e9; without a value the duration key is absent, which is how
    // a file that states no length looks.
    const auto identified = [](std::optional<double> seconds) {
        json file = {{"container", {{"properties", json::object()}}}};
        if (seconds) file["container"]["properties"]["duration"] = *seconds * 1e9;
        return file;
    };
    // The two short files lie on either side of the limit: 4.80 - 3.81 = 0.99 s passes, 4.80 -
    // 3.24 = 1.56 s fails. A missing length on either side, file or title, turns the comparison
    // off. When the shortness is accepted, the chapter messages go as well as the length message,
    // so Problems is empty.
    struct Case {
        std::optional<double> FileSeconds;
        std::optional<std::int64_t> TitleMs;
        bool Accept;
        std::vector<std::string> Problems;
        bool Accepted;
    } cases[] = {
        {4.8, 4800, false, {}, false},
        {3.81, 4800, false, {}, false}, // 0.99 s short
        {5.5, 4800, false, {}, false},  // longer: not this check's business
        {3.24, 4800, false,
         {"the file lasts 3.24 s, the title 4.80 s: 1.56 s short (--accept-short takes it)",
          "the chapter at 3.48 s lies past the file's end", "the chapter at 4.00 s (\"End\") lies past the file's end"},
         false},
        {3.24, 4800, true, {}, true},
        {std::nullopt, 4800, false, {}, false}, // no length said: nothing to compare
        {3.24, std::nullopt, false, {}, false},
    };
    for (const Case& c : cases) {
        MuxPlan plan;
        plan.TitleMs = c.TitleMs;
        plan.AcceptShort = c.Accept;
        // The chapter at 0 lies inside every file and is never named. Those at 3480 and 4000 ms
        // lie past an end at 3.24 s; the messages list the planned chapter first, then the one
        // passed over, and quote a name only where there is one.
        plan.Chapters = {{0, ""}, {3480, ""}};
        plan.ChaptersPastEnd = {{4000, "End"}};
        const LengthCheck check = checkLength(identified(c.FileSeconds), plan);
        // A case without a file length is labelled -1 if it fails.
        EXPECT_EQ(check.Problems, c.Problems) << c.FileSeconds.value_or(-1);
        // Only the presence of the line is compared here; its wording is checked once, after the
        // loop.
        EXPECT_EQ(check.Accepted.has_value(), c.Accepted);
    }
    MuxPlan plan;
    plan.TitleMs = 4800;
    plan.AcceptShort = true;
    // The accepted line repeats the length sentence of the failure but drops the hint about the
    // option, which has already been given.
    EXPECT_EQ(checkLength(identified(3.24), plan).Accepted,
              "Shorter than the title, accepted (--accept-short): the file lasts 3.24 s, the title 4.80 s: 1.56 s short");
}

} // namespace
} // namespace korvath::mkv
