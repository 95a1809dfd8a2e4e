// Writes a small sample disc folder: HVDVD_TS/FEATURE_1.EVO and FEATURE_2.EVO, a feature split
// over two files, made of streams that ffmpeg encodes on the spot (H.264 video, E-AC-3, AC-3 and
// LPCM audio) and subpicture units built here, and ADV_OBJ/VPLST000.XPL, the playlist whose
// title plays them.
//   korvath-make-sample FOLDER

#include "EncodedStreams.h"
#include "EvoPacker.h"
#include "SpuBuilder.h"

#include <cstdio>
#include <exception>
#include <filesystem>

namespace {

using namespace korvath::test;

// Packs one file of the feature. Both files carry the same encoded streams from their first byte,
// so only startPts tells them apart: the units of each stream count from zero and the packer adds
// the layout's start. Every track brings its Units, so Seconds keeps its default and plays no
// part.
Bytes featurePart(const EncodedStreams& streams, std::uint64_t startPts) {
    AudioTrack lpcm{.SubStreamId = 0xA2, .Data = streams.Lpcm, .Units = streams.Units.Lpcm};
    // The format byte has to agree with how the samples were made, because the packer stores it in
    // the packet headers and never looks into the data.
    lpcm.Header.LpcmFormat = lpcmFormatByte(16, EncodedStreams::LpcmRate, EncodedStreams::LpcmChannels);
    // One sample frame is 2 bytes for each channel, 4 bytes for stereo. Payloads are cut in
    // multiples of it, so no packet ends in the middle of a sample frame.
    lpcm.Alignment = 2 * EncodedStreams::LpcmChannels;
    EvoLayout layout;
    layout.StartPts = startPts;
    layout.Video.push_back({.StreamId = 0xE2, .Data = streams.H264, .Units = streams.Units.H264});
    layout.Audio.push_back({.SubStreamId = 0xC0, .Data = streams.Eac3, .Units = streams.Units.Eac3});
    layout.Audio.push_back({.SubStreamId = 0x81, .Data = streams.Ac3, .Units = streams.Units.Ac3});
    layout.Audio.push_back(lpcm);
    // A subpicture unit's Pts is absolute, unlike the times of the other tracks, so startPts is
    // added by hand. The unit shows 9000 ticks (100 ms) into the file: 99000 in the first, 243000
    // in the second.
    layout.Subpictures.push_back(
        {.SubStreamId = 0x20, .Units = {{startPts + 9000, buildSubpictureUnit(SpuBitmap::pattern(320, 48), {.Y = 180})}}});
    return packEvo(layout);
}

// The title of the two files: its tracks in the streams' slots, with descriptions, and a
// chapter at the start of each file. The time base counts 25 frames per second, as the video runs.
constexpr const char* SamplePlaylist = R"(<?xml version="1.0" encoding="UTF-8"?>
<Playlist xmlns="http://www.dvdforum.org/2005/HDDVDVideo/Playlist"
 displayName="Korvath sample disc" majorVersion="1" minorVersion="0">
	<MediaAttributeList>
		<VideoAttributeItem codec="H.264" index="1"/>
		<AudioAttributeItem codec="DD+" index="1" channels="2"/>
		<AudioAttributeItem codec="DD" index="2" channels="2"/>
		<AudioAttributeItem codec="LPCM" index="3" channels="2"/>
		<SubpictureAttributeItem codec="2bitRLC" index="1"/>
	</MediaAttributeList>
	<TitleSet tickBase="25fps" timeBase="25fps" defaultLanguage="en">
		<Title displayName="Sample feature" id="feature" titleNumber="1" titleDuration="00:00:03:05" onEnd="black">
			<PrimaryAudioVideoClip src="file:///dvddisc/HVDVD_TS/FEATURE_1.MAP"
				titleTimeBegin="00:00:00:00" titleTimeEnd="00:00:01:15" dataSource="Disc">
				<Video mediaAttr="1" track="1"/>
				<Audio mediaAttr="1" track="1" description="English" streamNumber="1"/>
				<Audio mediaAttr="2" track="2" description="Commentary" streamNumber="2"/>
				<Audio mediaAttr="3" track="3" description="Uncompressed" streamNumber="3"/>
				<Subtitle mediaAttr="1" track="1" description="English" streamNumber="1"/>
			</PrimaryAudioVideoClip>
			<PrimaryAudioVideoClip src="file:///dvddisc/HVDVD_TS/FEATURE_2.MAP"
				titleTimeBegin="00:00:01:15" titleTimeEnd="00:00:03:05" dataSource="Disc" seamless="true">
				<Video mediaAttr="1" track="1"/>
				<Audio mediaAttr="1" track="1" description="English" streamNumber="1"/>
				<Audio mediaAttr="2" track="2" description="Commentary" streamNumber="2"/>
				<Audio mediaAttr="3" track="3" description="Uncompressed" streamNumber="3"/>
				<Subtitle mediaAttr="1" track="1" description="English" streamNumber="1"/>
			</PrimaryAudioVideoClip>
			<ChapterList>
				<Chapter displayName="Opening" titleTimeBegin="00:00:00:00"/>
				<Chapter displayName="Second file" titleTimeBegin="00:00:01:15"/>
			</ChapterList>
		</Title>
	</TitleSet>
</Playlist>
)";

} // namespace

int main(int argc, char** argv) {
    // Wrong usage ends with 2 and a failure while writing with 1, so a calling script can tell
    // them apart.
    if (argc != 2) {
        std::fprintf(stderr, "usage: korvath-make-sample FOLDER\n");
        return 2;
    }
    try {
        const std::filesystem::path folder = std::filesystem::path(argv[1]) / "HVDVD_TS";
        const std::filesystem::path playlists = std::filesystem::path(argv[1]) / "ADV_OBJ";
        std::filesystem::create_directories(folder);
        std::filesystem::create_directories(playlists);
        // A string gives the begin and end that the conversion to Bytes needs, and leaves out the
        // literal's closing zero.
        const std::string playlist = SamplePlaylist;
        // The playlist is written before anything is encoded. When encoding fails, the folder is
        // left with a playlist whose clips have no files.
        writeFile(playlists / "VPLST000.XPL", Bytes(playlist.begin(), playlist.end()));
        const EncodedStreams& streams = encodedStreams();
        writeFile(folder / "FEATURE_1.EVO", featurePart(streams, 90000));
        // 144000 ticks are 1.6 s at 90 kHz, or 40 frames at 25 frames a second. That is the
        // 00:00:01:15 at which the playlist starts the second clip and chapter, so change them
        // together.
        writeFile(folder / "FEATURE_2.EVO", featurePart(streams, 90000 + 144000));
        // Standard output carries nothing but the path of the first file, and messages go to
        // standard error, so a script can take the output as the path.
        std::printf("%s\n", (folder / "FEATURE_1.EVO").c_str());
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "korvath-make-sample: %s\n", error.what());
        return 1;
    }
}
