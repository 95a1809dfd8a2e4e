/*
 * Writes small disc folders for tests: HD DVD features with a playlist, and DVD title sets split
 * into VOB files. The writers share one course: create the folders, take the streams from
 * encodedStreams(), describe each file as an EvoLayout, pack it with packEvo and write the result.
 * Where there is a playlist, its time codes and the files' start stamps are worked out separately
 * from the same frame counts, so a change to one side needs the same change to the other.
 * addSecondaryClips edits a playlist already on disk and so has to run after the writer that made
 * it.
 */
#include "MkvDisc.h"

#include "EvoPacker.h"
#include "HdSpuBuilder.h"
#include "SpuBuilder.h"

#include <algorithm>
#include <cstdio>

namespace korvath::test {

namespace {

namespace fs = std::filesystem;

// "HH:MM:SS:FF" at 25 frames a second.
std::string timeCode25(int frames) {
    char text[32];
    // An hour has 90000 frames and a minute 1500. For example, 40 frames give 00:00:01:15 and 80
    // give 00:00:03:05, the times written out in the playlist below.
    std::snprintf(text, sizeof text, "%02d:%02d:%02d:%02d", frames / 90000, frames / 1500 % 60, frames / 25 % 60, frames % 25);
    return text;
}

// Packs one file of the feature, the same streams each time with stamps moved by startPts.
// highSlots adds two subpicture streams and has to match the flag given to hdPlaylist, which names
// one of them.
Bytes hdFeaturePart(const EncodedStreams& streams, std::uint64_t startPts, bool highSlots) {
    const MkvDiscDelays delays;
    // The delays are the defaults of MkvDiscDelays, in milliseconds, while a track counts 90 kHz
    // ticks. Each is relative to startPts, so a late track is late by the same amount in both
    // files.
    AudioTrack lpcm{.SubStreamId = 0xA3, .Data = streams.Lpcm, .Delay = delays.Lpcm * TicksPerMs, .Units = streams.Units.Lpcm};
    lpcm.Header.LpcmFormat = lpcmFormatByte(16, EncodedStreams::LpcmRate, EncodedStreams::LpcmChannels);
    lpcm.Alignment = 2 * EncodedStreams::LpcmChannels;
    EvoLayout layout;
    layout.StartPts = startPts;
    layout.Video.push_back({.StreamId = 0xE2, .Data = streams.H264, .Units = streams.Units.H264});
    layout.Audio.push_back({.SubStreamId = 0xC0, .Data = streams.Eac3, .Units = streams.Units.Eac3});
    // The low three bits of the audio ids 0xC0, 0xB1, 0x8A and 0xA3 run 0, 1, 2, 3, one below the
    // playlist's stream numbers 1 to 4. A changed id has to keep its slot, or the playlist's name
    // and language fall on another track.
    layout.Audio.push_back({.SubStreamId = 0xB1, .Data = streams.TrueHd, .Delay = delays.TrueHd * TicksPerMs, .Units = streams.Units.TrueHd});
    layout.Audio.push_back({.SubStreamId = 0x8A, .Data = streams.Dts, .Delay = delays.Dts * TicksPerMs, .Units = streams.Units.Dts});
    layout.Audio.push_back(lpcm);
    layout.Subpictures.push_back(
        {.SubStreamId = 0x20, .Units = {{startPts + 9000, buildSubpictureUnit(SpuBitmap::pattern(320, 48), {.Y = 180})}}});
    // Every pixel has index 200, which the default contrast leaves opaque, since that clears entry
    // 0 only. The pixel count has to stay Width times Height.
    HdSpuBitmap hd{64, 16, std::vector<std::uint8_t>(64 * 16, 200)};
    layout.Subpictures.push_back({.SubStreamId = 0x21, .Units = {{startPts + 18000, buildHdSubpictureUnit(hd, {.X = 100, .Y = 900})}}});
    // The low five bits give the slots: 0x3F is 31 and 0x30 is 16. The unit in slot 31 is the
    // earliest of all, 4500 ticks (50 ms) into the file, though it is added after those at 100 and
    // 200 ms.
    if (highSlots) {
        layout.Subpictures.push_back({.SubStreamId = 0x3F, .Units = {{startPts + 4500, buildHdSubpictureUnit(hd, {.X = 300, .Y = 800})}}});
        layout.Subpictures.push_back(
            {.SubStreamId = 0x30, .Units = {{startPts + 13500, buildSubpictureUnit(SpuBitmap::pattern(160, 32), {.Y = 200})}}});
    }
    return packEvo(layout);
}

// Two titles: a short one, and the feature over both files with named tracks, languages and
// chapters (one name not ASCII, which mkvmerge must keep under LC_ALL=C).
constexpr const char* HdPlaylist = R"(<?xml version="1.0" encoding="UTF-8"?>
<Playlist xmlns="http://www.dvdforum.org/2005/HDDVDVideo/Playlist" majorVersion="1" minorVersion="0">
	<MediaAttributeList>
		<VideoAttributeItem codec="H.264" index="1"/>
		<AudioAttributeItem codec="DD+" index="1" channels="2"/>
		<AudioAttributeItem codec="MLP" index="2" channels="2"/>
		<AudioAttributeItem codec="DTS" index="3" channels="2"/>
		<AudioAttributeItem codec="LPCM" index="4" channels="2"/>
		<SubpictureAttributeItem codec="2bitRLC" index="1"/>
		<SubpictureAttributeItem codec="8bitRLC" index="2"/>
	</MediaAttributeList>
	<TitleSet timeBase="25fps">
		<Title displayName="Trailer" titleDuration="00:00:01:00">
			<PrimaryAudioVideoClip src="file:///dvddisc/HVDVD_TS/TRAILER.MAP" titleTimeBegin="00:00:00:00"/>
		</Title>
		<Title displayName="Feature" titleDuration="00:00:03:05">
			<PrimaryAudioVideoClip src="file:///dvddisc/HVDVD_TS/FEATURE_1.MAP" titleTimeBegin="00:00:00:00">
				<Video mediaAttr="1" track="1" description="Main video"/>
				<Audio mediaAttr="1" track="1" description="English" streamNumber="1"/>
				<Audio mediaAttr="2" track="2" description="Deutsch" streamNumber="2"/>
				<Audio mediaAttr="3" track="3" description="Original" streamNumber="3"/>
				<Audio mediaAttr="4" track="4" description="Commentary" streamNumber="4"/>
				<Subtitle mediaAttr="1" track="1" description="English" streamNumber="1"/>
				<Subtitle mediaAttr="2" track="2" description="English SDH" streamNumber="2"/>
%HIGH_SUBTITLE%			</PrimaryAudioVideoClip>
			<PrimaryAudioVideoClip src="file:///dvddisc/HVDVD_TS/FEATURE_2.MAP" titleTimeBegin="00:00:01:15"/>
			<ChapterList>
				<Chapter displayName="Opening" titleTimeBegin="00:00:00:00"/>
				<Chapter displayName="Café Teil 2" titleTimeBegin="00:00:01:15"/>
			</ChapterList>
			<TrackNavigationList>
				<AudioTrack track="1" langcode="en:01"/>
				<AudioTrack track="2" langcode="de:01"/>
				<AudioTrack track="3" langcode="en:01"/>
				<AudioTrack track="4" langcode="en:03"/>
				<SubtitleTrack track="1" langcode="en:01"/>
				<SubtitleTrack track="2" langcode="en:01"/>
%HIGH_SUBTITLE_TRACK%			</TrackNavigationList>
		</Title>
	</TitleSet>
</Playlist>
)";

// With the subpictures of slots 16 and 31, the playlist names the one of slot 31 (stream number
// 32, the last) and leaves slot 16 unnamed.
void replace(std::string& text, const std::string& mark, const std::string& by) {
    // Replaces the first occurrence only. The mark has to be in the text: without it find gives
    // npos and replace throws std::out_of_range.
    text.replace(text.find(mark), mark.size(), by);
}

// Fills in the playlist template. With no gap the clip times stay as written. With one, the loop
// moves every 00:00:01:15, and its test for a gap above zero is also what lets it end: at zero the
// new text would equal the old and be found again for ever.
std::string hdPlaylist(bool highSlots, int gapFrames) {
    std::string playlist = HdPlaylist;
    // A gap between the files moves the second file's clip and chapter, and lengthens the title.
    while (gapFrames > 0 && playlist.find("\"00:00:01:15\"") != std::string::npos)
        replace(playlist, "\"00:00:01:15\"", "\"" + timeCode25(EncodedStreams::VideoFrames + gapFrames) + "\"");
    // With 40 frames per file and a gap of 10, the duration becomes 90 frames, 00:00:03:15. A gap
    // of 40 frames would give the second clip the text 00:00:03:05 too, but the duration stands
    // earlier in the playlist, so the first match is still the right one.
    replace(playlist, "\"00:00:03:05\"", "\"" + timeCode25(2 * EncodedStreams::VideoFrames + gapFrames) + "\"");
    // The mark sits at the start of the closing tag's line. The inserted element therefore brings
    // its own tabs and line end, and an empty text leaves no blank line behind.
    replace(playlist, "%HIGH_SUBTITLE%",
            highSlots ? "\t\t\t\t<Subtitle mediaAttr=\"2\" track=\"3\" description=\"Deutsch SDH\" streamNumber=\"32\"/>\n" : "");
    replace(playlist, "%HIGH_SUBTITLE_TRACK%", highSlots ? "\t\t\t\t<SubtitleTrack track=\"3\" langcode=\"de:01\"/>\n" : "");
    return playlist;
}

} // namespace

fs::path writeMkvDisc(const fs::path& disc, bool highSlots) { return writeMkvDisc(disc, MkvDiscForm{.HighSlots = highSlots}); }

// Writes the playlist and both feature files, and returns the disc folder it was given. Folders
// that already exist are kept, and files of the same names are overwritten.
fs::path writeMkvDisc(const fs::path& disc, const MkvDiscForm& form) {
    fs::create_directories(disc / "HVDVD_TS");
    fs::create_directories(disc / "ADV_OBJ");
    const int frameTicks = static_cast<int>(TicksPerSecond / EncodedStreams::FrameRate);
    // The playlist counts whole frames, so a gap is rounded down here, while the second file's
    // stamps move by the exact ticks. At 3600 ticks a frame, a gap of 9000 is 2 frames in the
    // playlist but 9000 in the file.
    const std::string playlist = hdPlaylist(form.HighSlots, static_cast<int>(form.JoinGap.count() / frameTicks));
    writeFile(disc / "ADV_OBJ" / "VPLST000.XPL", Bytes(playlist.begin(), playlist.end()));
    const EncodedStreams& streams = encodedStreams();
    // The length of one file's video: 40 frames of 3600 ticks are 144000, so without a gap the
    // second file starts at 234000, just where the first one's pictures end.
    const auto partTicks = static_cast<std::uint64_t>(EncodedStreams::VideoFrames * frameTicks);
    writeFile(disc / "HVDVD_TS" / "FEATURE_1.EVO", hdFeaturePart(streams, 90000, form.HighSlots));
    writeFile(disc / "HVDVD_TS" / "FEATURE_2.EVO",
              hdFeaturePart(streams, 90000 + partTicks + static_cast<std::uint64_t>(form.JoinGap.count()), form.HighSlots));
    return disc;
}

namespace {

// Builds a playlist with one title whose clips, one for each file, follow each other without gaps.
// The form's strings go into the XML unchanged, so they have to be valid attribute text already.
std::string hdTitlePlaylist(const HdTitleDisc& form) {
    const int partFrames = static_cast<int>(HdTitlePartSeconds * 25);
    std::string clips;
    for (std::size_t i = 0; i < form.Files.size(); ++i) {
        // A playlist names its files in upper case, however the disc was copied.
        std::string base = form.Files[i].substr(0, form.Files[i].rfind('.'));
        // Only the letters a to z change, whatever the locale, and the bytes of a UTF-8 name stay
        // as they are. The extension is already gone: feature_1.evo is named as FEATURE_1.MAP.
        for (char& c : base) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        const int begin = static_cast<int>(i) * partFrames;
        clips += "\t\t\t<PrimaryAudioVideoClip src=\"file:///dvddisc/HVDVD_TS/" + base + ".MAP\" titleTimeBegin=\"" +
                 timeCode25(begin) + "\" titleTimeEnd=\"" + timeCode25(begin + partFrames) + "\">\n";
        // Only the first clip lists the tracks and their description; the later clips are left
        // empty.
        if (i == 0)
            clips += "\t\t\t\t<Video mediaAttr=\"1\" track=\"1\"/>\n\t\t\t\t<Audio mediaAttr=\"1\" track=\"1\" description=\"" +
                     form.Description + "\" streamNumber=\"1\"/>\n";
        clips += "\t\t\t</PrimaryAudioVideoClip>\n";
    }
    std::string chapters;
    for (const std::string& chapter : form.Chapters) chapters += "\t\t\t\t<Chapter titleTimeBegin=\"" + chapter + "\"/>\n";
    // The duration is the sum of the parts: three files of 40 frames give 120, written
    // 00:00:04:20.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<Playlist xmlns=\"http://www.dvdforum.org/2005/HDDVDVideo/Playlist\" majorVersion=\"1\" minorVersion=\"0\">\n"
           "\t<MediaAttributeList>\n\t\t<VideoAttributeItem codec=\"H.264\" index=\"1\"/>\n"
           "\t\t<AudioAttributeItem codec=\"DD+\" index=\"1\" channels=\"2\"/>\n\t</MediaAttributeList>\n"
           "\t<TitleSet timeBase=\"25fps\">\n\t\t<Title displayName=\"" +
           form.Name + "\" titleDuration=\"" + timeCode25(static_cast<int>(form.Files.size()) * partFrames) + "\">\n" + clips +
           "\t\t\t<ChapterList>\n" + chapters + "\t\t\t</ChapterList>\n"
           "\t\t\t<TrackNavigationList>\n\t\t\t\t<AudioTrack track=\"1\" langcode=\"" + form.Langcode +
           "\"/>\n\t\t\t</TrackNavigationList>\n\t\t</Title>\n\t</TitleSet>\n</Playlist>\n";
}

} // namespace

fs::path writeHdTitleDisc(const fs::path& disc, const HdTitleDisc& form) {
    fs::create_directories(disc / form.VideoFolder);
    // An empty name means a disc without a playlist, and then the playlist folder is not created
    // either.
    if (!form.PlaylistName.empty()) {
        fs::create_directories(disc / form.PlaylistFolder);
        const std::string playlist = hdTitlePlaylist(form);
        writeFile(disc / form.PlaylistFolder / form.PlaylistName, Bytes(playlist.begin(), playlist.end()));
    }
    const EncodedStreams& streams = encodedStreams();
    for (std::size_t i = 0; i < form.Files.size(); ++i) {
        EvoLayout layout;
        // Each file starts one part length after the one before, as the playlist's clips do. Parts
        // of 1.6 s start at 90000, 234000, 378000 and so on.
        layout.StartPts = 90000 + i * static_cast<std::uint64_t>(HdTitlePartSeconds * 90000);
        layout.Video.push_back({.StreamId = 0xE2, .Data = streams.H264, .Units = streams.Units.H264});
        layout.Audio.push_back({.SubStreamId = 0xC0, .Data = streams.Eac3, .Units = streams.Units.Eac3});
        Bytes bytes = packEvo(layout);
        // Cut holds a file's index and the share of it to keep. The division and multiplication
        // round down to whole 2048-byte packs: a quarter of 20480 bytes is 5120, cut to 4096. A
        // share above 1 would lengthen the file with zeros.
        if (form.Cut && form.Cut->first == i) bytes.resize(static_cast<std::size_t>(static_cast<double>(bytes.size()) * form.Cut->second) / 2048 * 2048);
        writeFile(disc / form.VideoFolder / form.Files[i], bytes);
    }
    return disc;
}

// Adds a second picture and sound to a disc whose ADV_OBJ/VPLST000.XPL exists already, as
// writeMkvDisc leaves it. A second call would insert the clips again.
void addSecondaryClips(const fs::path& disc) {
    const SecondaryClipTimes times;
    const EncodedStreams& streams = encodedStreams();
    EvoLayout layout;
    layout.StartPts = 5000000; // its own time line, not the feature's
    layout.Video.push_back({.StreamId = 0xE0, .Data = streams.Mpeg2, .Units = streams.Units.Mpeg2});
    layout.Audio.push_back({.SubStreamId = 0x80, .Data = streams.Ac3, .Delay = static_cast<std::uint64_t>(times.AudioMs) * TicksPerMs,
                            .Units = streams.Units.Ac3});
    writeFile(disc / "HVDVD_TS" / "COMMENT.EVO", packEvo(layout));
    const fs::path playlistPath = disc / "ADV_OBJ" / "VPLST000.XPL";
    const Bytes old = readFile(playlistPath);
    std::string playlist(old.begin(), old.end());
    // The first clip plays COMMENT.EVO from frame 15 of the title (0.6 s) and carries its language
    // on the track itself. No file is written here for GONE, and the last element is an
    // application, not a clip.
    const std::string clips =
        "\t\t\t<SecondaryAudioVideoClip src=\"file:///dvddisc/HVDVD_TS/COMMENT.MAP\" titleTimeBegin=\"00:00:00:15\" dataSource=\"Disc\">\n"
        "\t\t\t\t<SubVideo track=\"1\" mediaAttr=\"1\"/>\n"
        "\t\t\t\t<SubAudio track=\"1\" mediaAttr=\"1\" description=\"Director's commentary\" langcode=\"de:01\"/>\n"
        "\t\t\t</SecondaryAudioVideoClip>\n"
        "\t\t\t<SecondaryAudioVideoClip src=\"file:///dvddisc/HVDVD_TS/GONE.MAP\" titleTimeBegin=\"00:00:01:00\"/>\n"
        "\t\t\t<ApplicationSegment src=\"file:///dvddisc/ADV_OBJ/app.aca/segment.xmf\" titleTimeBegin=\"00:00:00:00\"/>\n";
    // A length of 0 makes this an insertion before the first chapter list. In the playlist of
    // writeMkvDisc the short title has no chapters, so that list belongs to the feature and the
    // clips land there.
    playlist.replace(playlist.find("\t\t\t<ChapterList>"), 0, clips);
    writeFile(playlistPath, Bytes(playlist.begin(), playlist.end()));
}

// Writes three parts of one title set. Without later, each part has the same video, AC-3 and DTS.
// With it, the first part is the same, the second swaps DTS for a second AC-3 track and a
// subtitle, and the third has DTS and both AC-3 tracks. A reader of the first part alone therefore
// misses streams.
fs::path writeDvdTitleSet(const fs::path& folder, bool later) {
    const EncodedStreams& streams = encodedStreams();
    const LaterStreamTimes times;
    fs::create_directories(folder);
    for (int part = 0; part < 3; ++part) {
        EvoLayout layout;
        // The parts start at 90000, 234000 and 378000, 1.6 s apart on one time line.
        layout.StartPts = 90000 + static_cast<std::uint64_t>(part) * 144000;
        layout.Video.push_back({.StreamId = 0xE0, .Data = streams.Mpeg2, .Units = streams.Units.Mpeg2});
        layout.Audio.push_back({.SubStreamId = 0x80, .Data = streams.Ac3, .Units = streams.Units.Ac3});
        // The same AC-3 bytes as the first track, so only the id and the delay tell the two apart.
        if (later && part > 0)
            layout.Audio.push_back({.SubStreamId = 0x82, .Data = streams.Ac3, .Delay = times.CommentaryMs * TicksPerMs,
                                    .Units = streams.Units.Ac3});
        if (!later || part != 1)
            layout.Audio.push_back({.SubStreamId = 0x89, .Data = streams.Dts, .Delay = times.DtsMs * TicksPerMs,
                                    .Units = streams.Units.Dts});
        if (later && part == 1)
            layout.Subpictures.push_back({.SubStreamId = 0x20,
                                          .Units = {{layout.StartPts + times.SubtitleMs * TicksPerMs,
                                                     buildSubpictureUnit(SpuBitmap::pattern(320, 48), {.Y = 180})}}});
        writeFile(folder / ("VTS_01_" + std::to_string(part + 1) + ".VOB"), packEvo(layout));
    }
    return folder / "VTS_01_1.VOB";
}

namespace {

// The audio frames of `units` that begin in [from, to) of the stream's time, as a track of their
// own whose first frame plays its distance after `from`.
AudioTrack audioBetween(std::uint8_t subStreamId, const Bytes& data, const AccessUnits& units, Ticks from, Ticks to) {
    // The range is half open: a frame that begins exactly at `to` belongs to the next part, so
    // adjoining ranges neither repeat nor lose a frame. Some frame has to begin at or after
    // `from`, since first is read without a check.
    const auto first = std::find_if(units.begin(), units.end(), [from](const AccessUnit& u) { return u.Pts >= from; });
    const auto last = std::find_if(first, units.end(), [to](const AccessUnit& u) { return u.Pts >= to; });
    // When no frame begins at or after `to`, the last one runs to the end of the data.
    const std::size_t begin = first->Offset, end = last == units.end() ? data.size() : last->Offset;
    // The delay keeps the sound in step across a cut that falls inside a frame. With frames of
    // 2880 ticks and a cut at 100000, the first whole frame begins at 100800, so the track starts
    // 800 ticks late.
    AudioTrack track{.SubStreamId = subStreamId,
                     .Data = Bytes(data.begin() + static_cast<std::ptrdiff_t>(begin), data.begin() + static_cast<std::ptrdiff_t>(end)),
                     .Delay = static_cast<std::uint64_t>((first->Pts - from).count())};
    // Offsets and times are made relative to the first frame kept, because a track's units count
    // from its own start and the delay already holds the rest.
    for (auto unit = first; unit != last; ++unit)
        track.Units.push_back({unit->Offset - begin, unit->Pts - first->Pts, unit->Dts - first->Pts});
    return track;
}

} // namespace

// Writes two parts that follow each other by FilmPartTicks. The film's pictures repeat in both,
// while the main sound runs on from one part to the next.
fs::path writeFilmTitleSet(const fs::path& folder) {
    const EncodedStreams& streams = encodedStreams();
    fs::create_directories(folder);
    for (int part = 0; part < 2; ++part) {
        EvoLayout layout;
        const Ticks start(part * FilmPartTicks.count());
        layout.StartPts = 90000 + static_cast<std::uint64_t>(start.count());
        layout.Video.push_back({.StreamId = 0xE0, .Data = streams.Film, .Units = streams.Units.Film});
        // One sound over both parts, each part holding the frames that begin in it.
        layout.Audio.push_back(audioBetween(0x80, streams.FilmSound, streams.Units.FilmSound, start, start + FilmPartTicks));
        // This track exists in the second part only, so it cannot be found by looking at the
        // first.
        if (part == 1) layout.Audio.push_back({.SubStreamId = 0x81, .Data = streams.Ac3, .Units = streams.Units.Ac3});
        writeFile(folder / ("VTS_01_" + std::to_string(part + 1) + ".VOB"), packEvo(layout));
    }
    return folder / "VTS_01_1.VOB";
}

// Writes two parts in which the sound begins before the pictures and ends after them when LongerMs
// is above LeadMs. With a lead of 100 ms, 300 ms longer and 1.6 s of video, the pictures span 100
// to 1700 ms and the sound 0 to 1900.
fs::path writeEarlyAudioTitleSet(const fs::path& folder) {
    const EncodedStreams& streams = encodedStreams();
    const EarlyAudioTimes times;
    fs::create_directories(folder);
    // Multiplying before dividing keeps whole ticks: 90000 * 40 / 25 is 144000.
    const Ticks video(TicksPerSecond * EncodedStreams::VideoFrames / EncodedStreams::FrameRate);
    for (int part = 0; part < 2; ++part) {
        EvoLayout layout;
        layout.StartPts = 90000 + static_cast<std::uint64_t>(part) * 9000; // each its own time line
        layout.Video.push_back({.StreamId = 0xE0, .Data = streams.Mpeg2, .Delay = times.LeadMs * TicksPerMs, .Units = streams.Units.Mpeg2});
        // Both parts take the sound from its beginning, unlike the film title set, where the
        // second part carries on.
        layout.Audio.push_back(audioBetween(0x80, streams.FilmSound, streams.Units.FilmSound, Ticks(), video + Ticks::fromMs(times.LongerMs)));
        writeFile(folder / ("VTS_01_" + std::to_string(part + 1) + ".VOB"), packEvo(layout));
    }
    return folder / "VTS_01_1.VOB";
}

} // namespace korvath::test
