// The tracks taken from a demux run's summary: every output with data becomes a track, in
// kind and slot order; a stream that shared its slot is a track of its own, named as its box
// would be, with its own delay.
#include "TrackPlan.h"

#include "PartTimes.h"
#include "StreamCodes.h"

#include <optional>

#include <gtest/gtest.h>

namespace korvath::mkv {
namespace {

StreamSummary stream(CodeSpace space, std::uint8_t code, int slot, std::uint32_t firstPts, std::string output,
                     std::optional<std::string> caption, bool sharesSlot = false) {
    StreamSummary summary;
    summary.Record.Entry = findStreamCode(space, code);
    summary.Record.Code = code;
    summary.Record.Slot = slot;
    summary.Record.FirstPts = Pts32(firstPts);
    summary.Record.SharesSlot = sharesSlot;
    summary.Detected = true;
    summary.Caption = std::move(caption);
    summary.Output = std::move(output);
    return summary;
}

// The run's entry of a stream's output: a subpicture's converted to PGS, as the job has it.
WrittenOutput writtenFor(const StreamSummary& stream) {
    if (stream.Record.Entry->Group != StreamGroup::Subpicture) return {*stream.Output, 1000};
    return {*stream.Output, 1000, true, {{*stream.Output + ".sup", 500}}};
}

TEST(TrackPlan, AStreamSharingItsSlotIsATrackOfItsOwn) {
    RunSummary run;
    // Met in this order on the disc: the DTS track before the video.
    run.Streams = {
        stream(CodeSpace::SubStreamId, 0x80, 0, 90000 + 3600, "out/VTS_01_1.DD.stream.00.mpa", "DD.stream.00"),
        stream(CodeSpace::SubStreamId, 0x88, 0, 90000 + 7200, "out/VTS_01_1.DTSHD.stream.00.mpa", std::nullopt, true),
        stream(CodeSpace::StreamId, 0xE0, 0, 90000, "out/VTS_01_1.MPEG-2.stream.0.mpv", "MPEG-2.stream.0"),
    };
    for (const StreamSummary& s : run.Streams) run.Outputs.push_back(writtenFor(s));

    std::vector<std::string> notes;
    const std::vector<MuxTrack> tracks = planTracks({run}, nullptr, notes);
    ASSERT_EQ(tracks.size(), 3u);
    EXPECT_EQ(tracks[0].Kind, TrackKind::Video);
    EXPECT_EQ(tracks[1].Path, "out/VTS_01_1.DD.stream.00.mpa");
    EXPECT_EQ(tracks[1].Name, "AC-3") << "without a playlist, named by what it is";
    EXPECT_EQ(tracks[1].SyncMs, 40);
    EXPECT_EQ(tracks[2].Path, "out/VTS_01_1.DTSHD.stream.00.mpa");
    EXPECT_EQ(tracks[2].Name, "DTS");
    EXPECT_EQ(tracks[2].SyncMs, 80);
    EXPECT_TRUE(notes.empty());
}

// The file a track reads is the one the run's outputs list: an output that received data, and of
// a converted subpicture output the .sup, else the .idx, of the files its conversion made.
TEST(TrackPlan, TheMuxableFileIsTheOneTheRunListed) {
    const StreamSummary video = stream(CodeSpace::StreamId, 0xE0, 0, 90000, "w/V.mpv", "MPEG-2.stream.0");
    const StreamSummary sub = stream(CodeSpace::SubStreamId, 0x20, 0, 90000, "w/S", "Subpicture.00");
    struct Case {
        const char* What;
        const StreamSummary& Stream;
        std::vector<WrittenOutput> Outputs;
        std::string Expected;
    } cases[] = {
        {"an output with data", video, {{"w/V.mpv", 10}}, "w/V.mpv"},
        {"an output that received no data", video, {{"w/V.mpv", 0}}, ""},
        {"an output the run did not write", video, {{"w/other.mpv", 10}}, ""},
        {"VobSub", sub, {{"w/S", 10, true, {{"w/S.idx", 3}, {"w/S.sub", 7}}}}, "w/S.idx"},
        {"PGS", sub, {{"w/S", 10, true, {{"w/S.sup", 9}}}}, "w/S.sup"},
        {"both, PGS made last", sub, {{"w/S", 10, true, {{"w/S.idx", 3}, {"w/S.sub", 7}, {"w/S.sup", 9}}}}, "w/S.sup"},
        {"no whole subpicture: no file made", sub, {{"w/S", 10, true, {}}}, ""},
        {"pictures only", sub, {{"w/S", 10, true, {{"w/S.png.txt", 4}}}}, ""},
    };
    for (const Case& c : cases) {
        RunSummary run;
        run.Outputs = c.Outputs;
        EXPECT_EQ(muxableFile(c.Stream, run), c.Expected) << c.What;
    }
}


// Parts of a title: video at 25 frames per second (or another rate) and AC-3 in each, and the
// streams each part adds, with their delays against the part's video in milliseconds.
struct Extra {
    CodeSpace Space;
    std::uint8_t Code;
    int Slot;
    int DelayMs;
};

RunSummary titlePart(int number, std::uint32_t frames, Ratio rate, const std::vector<Extra>& extras) {
    RunSummary run;
    run.Source = "in/VTS_01_" + std::to_string(number) + ".VOB";
    const std::uint32_t videoPts = 90000 + static_cast<std::uint32_t>(number) * 1000000;
    const std::string stem = "p" + std::to_string(number) + "/";
    run.Streams.push_back(stream(CodeSpace::StreamId, 0xE0, 0, videoPts, stem + "v.mpv", "MPEG-2.stream.0"));
    run.Streams.back().Frames = frames;
    run.Streams.back().Record.Properties.FrameRate = rate;
    run.Streams.push_back(stream(CodeSpace::SubStreamId, 0x80, 0, videoPts, stem + "dd0.mpa", "DD.stream.00"));
    for (const Extra& extra : extras) {
        const std::string caption = extra.Space == CodeSpace::SubStreamId && extra.Code < 0x40
                                        ? "Subpicture." + std::string(extra.Slot < 10 ? "0" : "") + std::to_string(extra.Slot)
                                        : "DD.stream.0" + std::to_string(extra.Slot);
        run.Streams.push_back(stream(extra.Space, extra.Code, extra.Slot, videoPts + static_cast<std::uint32_t>(extra.DelayMs * 90),
                                     stem + caption, caption));
    }
    for (const StreamSummary& s : run.Streams) run.Outputs.push_back(writtenFor(s));
    return run;
}

// A stream missing from the first part is a track of its own, in its slot's place, synced to
// where its part begins as mkvmerge appends the video (frames at the frame rate), plus its own
// delay; a subtitle by its part's start alone (it is on its part's video time line). A part
// appended after parts the stream is missing from is moved on by their length.
TEST(TrackPlan, AStreamThatBeginsOrResumesInALaterPartIsPlacedWhereItsPartBegins) {
    const Ratio pal{25, 1}, ntsc{24000, 1001};
    const Extra dd1{CodeSpace::SubStreamId, 0x81, 1, 200}, dd2{CodeSpace::SubStreamId, 0x82, 2, -40},
        sub0{CodeSpace::SubStreamId, 0x20, 0, 500};
    struct Case {
        const char* What;
        Ratio Rate;
        std::vector<std::vector<Extra>> Parts; // the extra streams of each part
        std::vector<std::string> Files;        // every track's file, in order
        std::vector<long> Syncs;               // every track's --sync
        std::vector<std::vector<long>> AppendedSyncs; // every track's appended parts' --sync
        std::vector<std::optional<double>> StartMs;
        std::vector<std::string> Notes;
    } cases[] = {
        {"in every part", pal, {{dd1}, {dd1}, {dd1}},
         {"v.mpv", "dd0.mpa", "DD.stream.01"}, {0, 0, 200}, {{0, 0}, {0, 0}, {0, 0}},
         {std::nullopt, std::nullopt, std::nullopt}, {}},
        {"begins in part 2, goes on in part 3, and comes before a stream of a higher slot", pal, {{dd2}, {dd1, dd2}, {dd1, dd2}},
         {"v.mpv", "dd0.mpa", "DD.stream.01", "DD.stream.02"}, {0, 0, 1800, -40},
         {{0, 0}, {0, 0}, {0}, {0, 0}}, {std::nullopt, std::nullopt, 1800.0, std::nullopt},
         {"DD.stream.01 begins in part 2 (VTS_01_2.VOB): a track of its own from 00:00:01.800"}},
        {"a subtitle in part 3 alone, at 24000/1001 frames per second", ntsc, {{}, {}, {sub0}},
         {"v.mpv", "dd0.mpa", "Subpicture.00.sup"}, {0, 0, 3337}, {{0, 0}, {0, 0}, {}},
         {std::nullopt, std::nullopt, 40 * 2 * 1001 / 24.0 + 500},
         {"Subpicture.00 begins in part 3 (VTS_01_3.VOB): a track of its own from 00:00:03.837"}},
        {"begins before its part's video", pal, {{}, {dd2}},
         {"v.mpv", "dd0.mpa", "DD.stream.02"}, {0, 0, 1560}, {{0}, {0}, {}},
         {std::nullopt, std::nullopt, 1560.0},
         {"DD.stream.02 begins in part 2 (VTS_01_2.VOB): a track of its own from 00:00:01.560"}},
        {"missing from part 2", pal, {{dd1}, {}, {dd1}},
         {"v.mpv", "dd0.mpa", "DD.stream.01"}, {0, 0, 200}, {{0, 0}, {0, 0}, {1600}},
         {std::nullopt, std::nullopt, std::nullopt},
         {"DD.stream.01 is missing from part 2 (VTS_01_2.VOB): part 3 (VTS_01_3.VOB) is appended 1600 ms later, from "
          "00:00:03.400"}},
        {"missing from parts 2 to 3, at 24000/1001", ntsc, {{dd1}, {}, {}, {dd1}},
         {"v.mpv", "dd0.mpa", "DD.stream.01"}, {0, 0, 200}, {{0, 0, 0}, {0, 0, 0}, {3337}},
         {std::nullopt, std::nullopt, std::nullopt},
         {"DD.stream.01 is missing from parts 2 to 3 (VTS_01_2.VOB to VTS_01_3.VOB): part 4 (VTS_01_4.VOB) is appended "
          "3337 ms later, from 00:00:05.205"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        std::vector<RunSummary> parts;
        for (std::size_t i = 0; i < c.Parts.size(); ++i) parts.push_back(titlePart(static_cast<int>(i + 1), 40, c.Rate, c.Parts[i]));
        std::vector<std::string> notes;
        const std::vector<MuxTrack> tracks = planTracks(parts, nullptr, notes);
        ASSERT_EQ(tracks.size(), c.Files.size());
        for (std::size_t i = 0; i < tracks.size(); ++i) {
            SCOPED_TRACE(tracks[i].Path);
            EXPECT_EQ(tracks[i].Path.substr(tracks[i].Path.find('/') + 1), c.Files[i]);
            EXPECT_EQ(tracks[i].SyncMs, c.Syncs[i]);
            std::vector<long> appended;
            for (const AppendedPart& part : tracks[i].Appended) appended.push_back(part.SyncMs);
            EXPECT_EQ(appended, c.AppendedSyncs[i]);
            ASSERT_EQ(tracks[i].StartMs.has_value(), c.StartMs[i].has_value());
            if (c.StartMs[i]) {
                EXPECT_NEAR(*tracks[i].StartMs, *c.StartMs[i], 1e-6);
            }
        }
        EXPECT_EQ(notes, c.Notes);
    }
}

// Without a frame count, a part lasts its video's time stamps' span in each file plus a frame.
TEST(TrackPlan, APartWithoutAFrameCountLastsItsVideosTimeStamps) {
    std::vector<RunSummary> parts = {titlePart(1, 40, {25, 1}, {}), titlePart(2, 40, {25, 1}, {{CodeSpace::SubStreamId, 0x81, 1, 0}})};
    StreamSummary& video = parts[0].Streams[0];
    video.Frames.reset();
    // Two files (a FEATURE_1.EVO going on into its FEATURE_2.EVO): 30 and 20 frames.
    video.TimeLines = {{"A_1.EVO", Pts32(90000), Pts32(90000 + 29 * 3600), 30, Ticks(3600)},
                       {"A_2.EVO", Pts32(500000), Pts32(500000 + 19 * 3600), 20, Ticks(3600)}};
    std::vector<std::string> notes;
    const std::vector<MuxTrack> tracks = planTracks(parts, nullptr, notes);
    ASSERT_EQ(tracks.size(), 3u);
    EXPECT_EQ(tracks[2].SyncMs, 2000);
}

// A film flagged for 3:2 pulldown says 30000/1001 frames a second in its header while its 96
// pictures are shown over 120 periods (four frames as five, 24000/1001 a second), as its time
// stamps say. mkvmerge times MPEG-2 by its repeated fields itself, so no rate is forced on it and
// its part lasts what the time stamps say; H.264 and VC-1 are given the rate the time stamps show
// (mkvmerge would time them by the header's), with a note, and last their frames at it.
TEST(TrackPlan, VideoWithRepeatedFieldsIsTimedAsItIsShown) {
    const Ratio ntsc{30000, 1001};
    constexpr double Period = 3003, FilmPeriod = 3753.75; // ticks of a frame at 30000/1001, 24000/1001
    struct Case {
        const char* What;
        std::uint8_t VideoCode;    // in the stream id space (0xE0 MPEG-2, 0xE2 H.264) or 0x55 (VC-1)
        std::uint32_t SpanPeriods; // the video's time stamps from its earliest to its latest
        std::optional<std::string> DefaultDuration;
        double LengthTicks;
        std::vector<std::string> Notes;
    } cases[] = {
        {"MPEG-2 with 3:2 pulldown", 0xE0, 119, std::nullopt, 120 * Period, {}},
        {"MPEG-2 whose last frame has a late time stamp", 0xE0, 96, std::nullopt, 96 * Period, {}},
        {"MPEG-2 whose time stamps jump", 0xE0, 400, std::nullopt, 96 * Period, {}},
        {"H.264 with 3:2 pulldown", 0xE2, 119, "24000/1001p", 96 * FilmPeriod,
         {"H.264.stream.0: its time stamps show 24000/1001 frames a second where its header says 30000/1001 (repeated "
          "fields); it is muxed at 24000/1001"}},
        {"VC-1 with 3:2 pulldown", 0x55, 119, "24000/1001p", 96 * FilmPeriod,
         {"VC-1.stream.0: its time stamps show 24000/1001 frames a second where its header says 30000/1001 (repeated "
          "fields); it is muxed at 24000/1001"}},
        {"H.264 shown at its header's rate", 0xE2, 95, "30000/1001p", 96 * Period, {}},
        {"H.264 whose pictures are fields: twice as many as the rate", 0xE2, 47, "30000/1001p", 96 * Period, {}},
        {"H.264 whose time stamps show no rate of a disc", 0xE2, 105, "30000/1001p", 96 * Period, {}},
        {"H.264 whose time stamps show a disc's rate pulldown does not give", 0xE2, 114, "30000/1001p", 96 * Period, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        RunSummary part = titlePart(1, 96, ntsc, {});
        StreamSummary& video = part.Streams[0];
        const CodeSpace space = c.VideoCode == 0x55 ? CodeSpace::StreamIdExtension : CodeSpace::StreamId;
        video.Record.Entry = findStreamCode(space, c.VideoCode);
        video.Record.Code = c.VideoCode;
        video.Caption = video.Record.Entry->SlotName + std::string(".0");
        video.TimeLines = {{"VTS_01_1.VOB", Pts32(90000), Pts32(90000 + c.SpanPeriods * 3003), 96, Ticks(2 * 3003)}};
        EXPECT_NEAR(partLengthTicks(part), c.LengthTicks, 1e-6);
        std::vector<std::string> notes;
        const std::vector<MuxTrack> tracks = planTracks({part}, nullptr, notes);
        ASSERT_FALSE(tracks.empty());
        EXPECT_EQ(tracks[0].DefaultDuration, c.DefaultDuration);
        EXPECT_EQ(notes, c.Notes);
    }
}

// Repeated frames at 60 give the film rate too (two frames shown as five); at 25 frames a
// second nothing repeats to another disc's rate, so time stamps that say 24 are a jump in them.
TEST(TrackPlan, OnlyRepeatsOfTheHeadersRateAreTakenFromTheTimeStamps) {
    struct Case {
        Ratio Header;
        double ShownSeconds; // 96 frames shown over these
        std::string DefaultDuration;
    } cases[] = {
        {{60000, 1001}, 96 * 1001 / 24000.0, "24000/1001p"},
        {{50, 1}, 96 / 25.0, "25/1p"},
        {{25, 1}, 96 / 24.0, "25/1p"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.DefaultDuration);
        RunSummary part = titlePart(1, 96, c.Header, {});
        StreamSummary& video = part.Streams[0];
        video.Record.Entry = findStreamCode(CodeSpace::StreamId, 0xE2);
        video.Record.Code = 0xE2;
        const double period = 90000.0 * c.Header.Den / c.Header.Num;
        const auto latest = static_cast<std::uint32_t>(90000 + c.ShownSeconds * 90000 - period);
        video.TimeLines = {{"VTS_01_1.VOB", Pts32(90000), Pts32(latest), 96, Ticks(3 * 3754)}};
        std::vector<std::string> notes;
        const std::vector<MuxTrack> tracks = planTracks({part}, nullptr, notes);
        ASSERT_FALSE(tracks.empty());
        EXPECT_EQ(tracks[0].DefaultDuration, c.DefaultDuration);
    }
}

} // namespace
} // namespace korvath::mkv
