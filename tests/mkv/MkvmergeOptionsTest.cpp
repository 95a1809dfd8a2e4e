// The options file's words, the delays, the flags from descriptions, the languages and default
// tracks, and the chapters' XML: each a table of cases.
#include "ChaptersXml.h"
#include "MkvmergeOptions.h"
#include "TrackFlags.h"
#include "TrackLanguage.h"
#include "TrackSync.h"

#include <gtest/gtest.h>

namespace korvath::mkv {
namespace {

using nlohmann::json;

// Only the kind, path, language and flags are set here. The other fields keep their defaults, so a
// track counts as not default and has no name, delay or appended parts until a test sets them on
// the returned copy.
MuxTrack track(TrackKind kind, std::string path, std::string language = {}, TrackFlags flags = {}) {
    MuxTrack t;
    t.Kind = kind;
    t.Path = std::move(path);
    t.Language = std::move(language);
    t.Flags = flags;
    return t;
}

// The whole word list is compared, so a missing, extra or misplaced word fails. Order matters
// because mkvmerge applies track options to the next file named: each track's words must stand
// before its own path, with the words for the whole output around them.
TEST(MkvmergeOptions, EachTrackGetsItsOptionsBeforeItsFile) {
    MuxPlan plan;
    plan.Output = "out.mkv.partial";
    plan.Title = "Café 日本";
    MuxTrack video = track(TrackKind::Video, "v.mpv");
    video.DefaultDuration = "24000/1001p";
    video.Default = true;
    MuxTrack audio = track(TrackKind::Audio, "a.mpa", "de", {.Commentary = true});
    audio.Name = "Deutsch – für Kommentar";
    audio.SyncMs = -40;
    MuxTrack subs = track(TrackKind::Subtitle, "s.sup", "en", {.HearingImpaired = true, .Forced = true, .Original = true});
    plan.Tracks = {video, audio, subs};
    plan.ChaptersFile = "chapters.xml";
    // The 0 in "0:de" or "0:-40" is the track's number within its own file, so it is 0 for all
    // three. --default-track is written even when it is off ("0:0"), while the language, name,
    // delay and other flags appear only where the plan sets them: the video has no --language and
    // no --sync.
    const json expected = {
        "--output", "./out.mkv.partial", "--title", "Café 日本",
        "--default-duration", "0:24000/1001p", "--default-track", "0:1", "./v.mpv",
        "--language", "0:de", "--track-name", "0:Deutsch – für Kommentar", "--sync", "0:-40", "--default-track", "0:0",
        "--commentary-flag", "0:1", "./a.mpa",
        "--language", "0:en", "--default-track", "0:0", "--forced-track", "0:1", "--hearing-impaired-flag", "0:1",
        "--original-flag", "0:1", "./s.sup",
        "--chapters", "./chapters.xml"};
    EXPECT_EQ(mkvmergeOptions(plan), expected);
}

TEST(MkvmergeOptions, LaterPartsAreAppendedTrackByTrack) {
    MuxPlan plan;
    plan.Output = "o.mkv";
    MuxTrack video = track(TrackKind::Video, "1/v.mpv");
    video.Appended = {{"2/v.mpv"}, {"3/v.mpv"}};
    MuxTrack audio = track(TrackKind::Audio, "1/a.mpa");
    // The second value is a delay in milliseconds for that part alone. It comes out as "--sync",
    // "0:1600" after the "+" and before that part's path; a part without one gets just "+" and its
    // path.
    audio.Appended = {{"2/a.mpa"}, {"4/a.mpa", 1600}};
    plan.Tracks = {video, audio};
    // Parts follow their own track's first file, so the video's three files are all named before
    // the audio's first. "--append-mode track" comes once at the end; the plan in the test above
    // appends nothing and its list has no such words.
    const json expected = {"--output", "./o.mkv", "--default-track", "0:0", "./1/v.mpv", "+", "./2/v.mpv", "+", "./3/v.mpv",
                           "--default-track", "0:0", "./1/a.mpa", "+", "./2/a.mpa", "+", "--sync", "0:1600", "./4/a.mpa",
                           "--append-mode", "track"};
    EXPECT_EQ(mkvmergeOptions(plan), expected);
}

// No file name is read as mkvmerge's own syntax: "+" appends, "=" ends the options of a file and
// "@" reads an options file, each at the start of a word.
TEST(MkvmergeOptions, FileNamesAreAbsoluteOrFromTheCurrentFolder) {
    struct Case {
        const char* Path;
        const char* Word;
    } cases[] = {
        {"+plus.mkv", "./+plus.mkv"},
        {"=eq.mkv", "./=eq.mkv"},
        {"@at.mkv.partial", "./@at.mkv.partial"},
        {"@at.mkv.work/options.json", "./@at.mkv.work/options.json"},
        {"./already.mkv", "./already.mkv"},
        {"/abs/@at.mkv", "/abs/@at.mkv"},
    };
    // A relative path gets "./" in front, so its first character can no longer be the special one.
    // A path that already starts with "./" or "/" is left as it is.
    for (const Case& c : cases) EXPECT_EQ(fileWord(c.Path), c.Word) << c.Path;
}

TEST(TrackSync, WholeMillisecondsAgainstTheVideosFirstTimeStamp) {
    struct Case {
        // Both are 90 kHz time stamps, 90 ticks to the millisecond. Noted says whether a rounding
        // note is due: 44 ticks (0.489 ms off) and 136 ticks (0.489 ms off the 2 ms given) get
        // none, 45 ticks (exactly half a millisecond off) do.
        std::uint32_t Pts, Video;
        long Ms;
        bool Noted;
    } cases[] = {
        {90000 + 90 * 120, 90000, 120, false},   // exact
        {90000, 90000 + 3600, -40, false},        // before the video
        {90000 + 44, 90000, 0, false},            // 0.49 ms
        {90000 + 45, 90000, 1, true},             // half a millisecond: rounded away from zero
        {90000 + 136, 90000, 2, false},           // 1.511 ms
        {5, 0xFFFFFFFFu - 84, 1, false},          // across the wrap of 2^32: 90 ticks
    };
    for (const Case& c : cases) {
        // The difference must be signed and taken modulo 2^32. 90000 - 93600 gives -3600 ticks, or
        // -40 ms, and 5 - (2^32 - 85) gives 90 ticks, or 1 ms, not a huge negative delay.
        const TrackSync sync = trackSync(Pts32(c.Pts) - Pts32(c.Video));
        EXPECT_EQ(sync.Ms, c.Ms) << c.Pts;
        EXPECT_EQ(!roundingNote("DD", sync).empty(), c.Noted) << c.Pts;
    }
    EXPECT_EQ(roundingNote("English", trackSync(Pts32(90045) - Pts32(90000))), "English: its delay of 0.500 ms is rounded to 1 ms");
}

// A track before the video moves every track later by its lead instead of going before 0 (where
// mkvmerge drops its frames), the chapters with the video; the leading tracks must read back from
// where they now start. Nothing moves when no track leads.
TEST(TrackSync, ATrackBeforeTheVideoMovesEveryTrackAndTheChaptersLater) {
    // Track 0 is the video and the others are audio, each with the delay of the same index. Every
    // plan gets two chapters and one past the end, to show that both lists move together.
    const auto planWith = [](std::vector<std::int64_t> syncs) {
        MuxPlan plan;
        for (std::size_t i = 0; i < syncs.size(); ++i) {
            MuxTrack t = track(i == 0 ? TrackKind::Video : TrackKind::Audio, "t" + std::to_string(i));
            t.Name = "track" + std::to_string(i);
            t.SyncMs = syncs[i];
            plan.Tracks.push_back(t);
        }
        plan.Chapters = {{0, "One"}, {60000, "Two"}};
        plan.ChaptersPastEnd = {{90000, "Three"}};
        return plan;
    };
    MuxPlan plan = planWith({0, -5, -22, 80, 1800});
    // Set by hand to show that a start already known is moved along with its delay, not replaced
    // by it.
    plan.Tracks[4].StartMs = 1800.4; // begins in a later part
    std::vector<std::string> notes;
    // The largest lead decides the move: -22 beats -5, so 22 is added to every delay and the
    // earliest track lands exactly on 0.
    EXPECT_EQ(moveTracksPastLead(plan, notes), 22);
    // One note for the whole move, naming the track with the largest lead; track1, which leads by
    // only 5 ms, is not mentioned.
    EXPECT_EQ(notes, std::vector<std::string>{"track2 starts 22 ms before the video: every track is moved 22 ms later, the "
                                              "chapters with the video, so none loses its first frames"});
    std::vector<std::int64_t> syncs;
    std::vector<std::optional<double>> starts;
    for (const MuxTrack& t : plan.Tracks) {
        syncs.push_back(t.SyncMs);
        starts.push_back(t.StartMs);
    }
    EXPECT_EQ(syncs, (std::vector<std::int64_t>{22, 17, 0, 102, 1822}));
    // The two tracks that led gain a start equal to their new delay (17 and 0). The start set by
    // hand goes from 1800.4 to 1822.4, and tracks that neither led nor had a start stay without
    // one.
    EXPECT_EQ(starts, (std::vector<std::optional<double>>{std::nullopt, 17.0, 0.0, std::nullopt, 1822.4}));
    EXPECT_EQ(plan.Chapters[0].StartMs, 22);
    EXPECT_EQ(plan.Chapters[1].StartMs, 60022);
    EXPECT_EQ(plan.ChaptersPastEnd[0].StartMs, 90022);
    // The options file: a positive --sync on the video and on each track; none negative.
    const json words = mkvmergeOptions(plan);
    // A negative delay would be dumped as "0:-22", so the opening quote, 0, colon and minus are
    // enough to find one on any track.
    EXPECT_EQ(words.dump().find("\"0:-"), std::string::npos) << words.dump();
    // dump() without an indent puts no spaces between the words, so this one string also proves
    // that the four words stand next to each other.
    EXPECT_NE(words.dump().find("\"--track-name\",\"0:track0\",\"--sync\",\"0:22\""), std::string::npos) << words.dump();

    // A track that starts after the video is no lead, so the 40 ms delay stays and nothing is
    // moved.
    MuxPlan inPlace = planWith({0, 0, 40});
    // Emptied first, or the note from the first plan would make the check below fail.
    notes.clear();
    EXPECT_EQ(moveTracksPastLead(inPlace, notes), 0);
    EXPECT_TRUE(notes.empty());
    EXPECT_EQ(inPlace.Tracks[0].SyncMs, 0);
    EXPECT_EQ(inPlace.Chapters[1].StartMs, 60000);
}

TEST(TrackFlags, DescriptionsSayWhatTheTrackIsFor) {
    struct Case {
        const char* Description;
        TrackFlags Flags;
    } cases[] = {
        {"English", {}},
        {"Commentary", {.Commentary = true}},
        {"Director's commentary", {.Commentary = true}},
        {"Kommentar", {.Commentary = true}},
        {"English SDH", {.HearingImpaired = true}},
        {"Hearing Impaired", {.HearingImpaired = true}},
        {"English (CC)", {.HearingImpaired = true}},
        {"Forced", {.Forced = true}},
        {"English forced", {.Forced = true}},
        {"Original", {.Original = true}},
        {"Accidental", {}},        // "cc" inside a word is no closed caption
        {"Uncompressed", {}},
        {"SDH forced", {.HearingImpaired = true, .Forced = true}},
        {"English, visually impaired (AC-3 2.0)", {.VisuallyImpaired = true}}, // a DVD's name for its kind
        {"Visual", {}},
    };
    // Capitals do not matter, and one description can set several flags. "visually impaired" must
    // not set HearingImpaired, though it shares a word with "Hearing Impaired".
    for (const Case& c : cases) EXPECT_EQ(flagsFromDescription(c.Description), c.Flags) << c.Description;
}

TEST(TrackLanguage, TagsFromThePlaylistAndTheUser) {
    EXPECT_EQ(languageTag("en"), "en");
    EXPECT_EQ(languageTag("DE"), "de");
    EXPECT_EQ(languageTag("fra"), "fra");
    // Tags of two or three letters are kept in lower case; what cannot be used gives an empty
    // string, not an error.
    EXPECT_EQ(languageTag("*"), "");      // a wildcard, not a language: left out rather than refused by mkvmerge
    EXPECT_EQ(languageTag("en-US"), "");
    EXPECT_EQ(languageTag(""), "");
    // The older three-letter code is the bibliographic one, "ger" and not "deu". A code without a
    // match becomes "und", undetermined.
    EXPECT_EQ(legacyLanguage("de"), "ger");
    EXPECT_EQ(legacyLanguage("en"), "eng");
    EXPECT_EQ(legacyLanguage("spa"), "spa");
    EXPECT_EQ(legacyLanguage("xx"), "und");
    EXPECT_EQ(languagePreference("en, DE,fra"), (std::vector<std::string>{"en", "de", "fra"}));
    // Unlike languageTag, a list typed by the user is refused as a whole when one entry is empty
    // or no tag, so a typing error is not silently dropped.
    EXPECT_THROW(languagePreference("en,,de"), std::invalid_argument);
    EXPECT_THROW(languagePreference("english"), std::invalid_argument);
}

TEST(TrackLanguage, DefaultTracksFollowThePreference) {
    // A fresh list for every case, since chooseDefaultTracks changes the tracks it is given.
    const auto tracks = [] {
        return std::vector<MuxTrack>{
            track(TrackKind::Video, "v"),
            track(TrackKind::Audio, "en commentary", "en", {.Commentary = true}),
            track(TrackKind::Audio, "en", "en"),
            track(TrackKind::Audio, "de", "de"),
            track(TrackKind::Subtitle, "en", "en"),
            track(TrackKind::Subtitle, "de forced", "de", {.Forced = true}),
        };
    };
    struct Case {
        std::vector<std::string> Preference;
        // One value per track in the order of the list above: video, English commentary, English
        // and German audio, English subtitle, German forced subtitle. With "fr, en" no track is
        // French, so the English audio is chosen; the English subtitle stays off because it is not
        // forced. "ja" matches nothing and gives the same result as no preference.
        std::vector<bool> Defaults;
    } cases[] = {
        {{}, {true, false, true, false, false, false}},          // the first audio that is no commentary
        {{"de", "en"}, {true, false, false, true, false, true}}, // and its forced subtitle
        {{"fr", "en"}, {true, false, true, false, false, false}},
        {{"ja"}, {true, false, true, false, false, false}},
    };
    for (const Case& c : cases) {
        std::vector<MuxTrack> list = tracks();
        chooseDefaultTracks(list, c.Preference);
        std::vector<bool> defaults;
        for (const MuxTrack& t : list) defaults.push_back(t.Default);
        EXPECT_EQ(defaults, c.Defaults) << ::testing::PrintToString(c.Preference);
    }
    // A commentary is passed over only while there is other audio; alone, it still becomes the
    // default.
    std::vector<MuxTrack> onlyCommentary{track(TrackKind::Audio, "c", "en", {.Commentary = true})};
    chooseDefaultTracks(onlyCommentary, {});
    EXPECT_TRUE(onlyCommentary[0].Default);
}

TEST(ChaptersXml, NamesEscapedWithTheirLanguage) {
    // Times are in milliseconds: 149316 is 2 min 29.316 s, and 3723004 is 1 h 2 min 3.004 s. The
    // second chapter has no name, so it is named by its place in the list, "Chapter 02".
    const std::string xml = chaptersXml({{0, "Opening & <Titles>"}, {149316, ""}, {3723004, "Café"}}, "de");
    EXPECT_NE(xml.find("<ChapterTimeStart>00:00:00.000</ChapterTimeStart>"), std::string::npos);
    EXPECT_NE(xml.find("<ChapterTimeStart>00:02:29.316</ChapterTimeStart>"), std::string::npos);
    EXPECT_NE(xml.find("<ChapterTimeStart>01:02:03.004</ChapterTimeStart>"), std::string::npos);
    EXPECT_NE(xml.find("<ChapterString>Opening &amp; &lt;Titles&gt;</ChapterString>"), std::string::npos);
    EXPECT_NE(xml.find("<ChapterString>Chapter 02</ChapterString>"), std::string::npos);
    EXPECT_NE(xml.find("<ChapterString>Café</ChapterString>"), std::string::npos);
    // The language is written twice, as the older code and as the tag itself; without a language
    // the tag becomes "und".
    EXPECT_NE(xml.find("<ChapterLanguage>ger</ChapterLanguage>"), std::string::npos);
    EXPECT_NE(xml.find("<ChapLanguageIETF>de</ChapLanguageIETF>"), std::string::npos);
    EXPECT_NE(chaptersXml({{0, "x"}}, "").find("<ChapLanguageIETF>und</ChapLanguageIETF>"), std::string::npos);
}

} // namespace
} // namespace korvath::mkv
