// Writes a small sample disc folder: HVDVD_TS/FEATURE_1.EVO and FEATURE_2.EVO, a feature split
// over two files, made of streams that ffmpeg encodes on the spot (H.264 video, E-AC-3, AC-3 and
// LPCM audio) and subpicture units built here.
//   korvath-make-sample FOLDER

#include "EncodedStreams.h"
#include "EvoPacker.h"
#include "SpuBuilder.h"

#include <cstdio>
#include <exception>
#include <filesystem>

namespace {

using namespace korvath::test;

Bytes featurePart(const EncodedStreams& streams, std::uint64_t startPts) {
    AudioTrack lpcm{.SubStreamId = 0xA2, .Data = streams.Lpcm, .Seconds = EncodedStreams::Seconds};
    lpcm.Header.LpcmFormat = lpcmFormatByte(16, EncodedStreams::LpcmRate, EncodedStreams::LpcmChannels);
    lpcm.Alignment = 2 * EncodedStreams::LpcmChannels;
    EvoLayout layout;
    layout.StartPts = startPts;
    layout.Video.push_back({.StreamId = 0xE2, .Data = streams.H264, .Seconds = EncodedStreams::Seconds});
    layout.Audio.push_back({.SubStreamId = 0xC0, .Data = streams.Eac3, .Seconds = EncodedStreams::Seconds});
    layout.Audio.push_back({.SubStreamId = 0x81, .Data = streams.Ac3, .Seconds = EncodedStreams::Seconds});
    layout.Audio.push_back(lpcm);
    layout.Subpictures.push_back(
        {.SubStreamId = 0x20, .Units = {{startPts + 9000, buildSubpictureUnit(SpuBitmap::pattern(320, 48), {.Y = 180})}}});
    return packEvo(layout);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: korvath-make-sample FOLDER\n");
        return 2;
    }
    try {
        const std::filesystem::path folder = std::filesystem::path(argv[1]) / "HVDVD_TS";
        std::filesystem::create_directories(folder);
        const EncodedStreams& streams = encodedStreams();
        writeFile(folder / "FEATURE_1.EVO", featurePart(streams, 90000));
        writeFile(folder / "FEATURE_2.EVO", featurePart(streams, 90000 + 144000));
        std::printf("%s\n", (folder / "FEATURE_1.EVO").c_str());
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "korvath-make-sample: %s\n", error.what());
        return 1;
    }
}
