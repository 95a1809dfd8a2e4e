/*
 * Makes the big EVO file that the mkv measurement reads, or takes over one already in the folder.
 * ffmpeg encodes a short clip's video and Dolby audio into a temporary folder, the LPCM tone and
 * the subpictures are computed here, and packEvo joins them into packs held in memory. Those packs
 * are then written over and over, their time stamps moved on in place between copies. The data
 * goes to a .partial file that takes the final name by a rename after fsync, so a file this code
 * leaves under the final name was written to its end.
 */
#include "MkvFeature.h"

#include "MeasuredRuns.h"
#include "EvoPacker.h"
#include "FileBytes.h"
#include "HdSpuBuilder.h"
#include "PackTimes.h"
#include "SpuBuilder.h"
#include "Workspace.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace korvath::bench {
namespace {

namespace fs = std::filesystem;
using test::Bytes;

// The clip's lengths depend on each other and have to change together: 48 / 25 = 1.92 s, 60 * 1536
// / 48000 = 1.92 s, and 1.92 * 90000 = 172800 ticks. If one stream were longer than ClipTicks, its
// end would overlap the start of the next copy.
constexpr int Frames = 48;        // video frames of the clip, 25 per second
constexpr int DolbyFrames = 60;   // 1536 samples each at 48 kHz
constexpr double ClipSeconds = 1.92;
constexpr std::uint64_t ClipTicks = 172800; // 1.92 s at 90 kHz
constexpr int LpcmRate = 48000;
constexpr std::uint64_t FirstPts = 90000;

// The source has no duration of its own, so an encode that uses it must end it with -frames:a.
const char* const Tone = "sine=frequency=440:sample_rate=48000";

// The output path is appended last because ffmpeg applies the options before a file name to that
// file; the caller therefore passes its inputs first and then the output options.
Bytes encode(const fs::path& folder, const char* name, std::vector<std::string> arguments) {
    const fs::path file = folder / name;
    std::vector<std::string> argv{"ffmpeg", "-nostdin", "-hide_banner", "-v", "error", "-y"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    argv.push_back(file.string());
    ProcessResult run;
    try {
        run = runProgram(argv, true);
    } catch (const std::runtime_error&) {
        // runProgram throws when the program cannot be started, which is read here as ffmpeg
        // missing; an ffmpeg that starts and fails is handled below with its own stderr.
        throw std::runtime_error("ffmpeg was not found; the mkv row's feature is encoded by it (Debian package ffmpeg)");
    }
    if (!run.succeeded()) throw std::runtime_error(std::string("ffmpeg could not make ") + name + ": " + run.Errors);
    Bytes data = test::readFile(file);
    if (data.empty()) throw std::runtime_error(std::string("ffmpeg made an empty ") + name);
    return data;
}

// 16-bit big-endian stereo, as the LPCM stream carries it: a 1 kHz tone, whole periods in the clip.
Bytes lpcmTone() {
    // 1.92 * 48000 gives 92160 samples, or 1920 periods of 48 samples, so the next copy picks the
    // wave up at the same phase.
    const int samples = static_cast<int>(ClipSeconds * LpcmRate);
    Bytes data;
    data.reserve(static_cast<std::size_t>(samples) * 4);
    for (int i = 0; i < samples; ++i) {
        const auto value = static_cast<std::int16_t>(std::lround(8000 * std::sin(2 * M_PI * 1000 * i / LpcmRate)));
        for (int channel = 0; channel < 2; ++channel) {
            // The high byte goes first. Going through uint16_t makes the shift work on the plain
            // bit pattern: -8000 is 0xE0C0 and is stored as E0 C0.
            data.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(value) >> 8));
            data.push_back(static_cast<std::uint8_t>(value));
        }
    }
    return data;
}

// The encoded streams are read into memory here, so the layout no longer needs the files in folder
// once this returns.
test::EvoLayout clipLayout(const fs::path& folder) {
    const std::string frames = std::to_string(Frames);
    const std::string dolbyFrames = std::to_string(DolbyFrames);
    // Noise keeps the encoder at the bit rate asked for; one IDR frame starts the clip.
    const Bytes video = encode(folder, "clip.h264",
                               {"-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=25,noise=alls=40:allf=t+u", "-frames:v",
                                frames, "-pix_fmt", "yuv420p", "-c:v", "libx264", "-preset", "ultrafast", "-b:v", "24M",
                                "-maxrate", "24M", "-bufsize", "24M", "-x264-params",
                                "aud=1:keyint=" + frames + ":min-keyint=" + frames + ":scenecut=0", "-f", "h264"});
    const Bytes eac3 = encode(folder, "clip.eac3",
                              {"-f", "lavfi", "-i", Tone, "-ac", "6", "-frames:a", dolbyFrames, "-c:a", "eac3", "-b:a",
                               "640k", "-f", "eac3"});
    const Bytes ac3 = encode(folder, "clip.ac3",
                             {"-f", "lavfi", "-i", Tone, "-ac", "6", "-frames:a", dolbyFrames, "-c:a", "ac3", "-b:a",
                              "448k", "-f", "ac3"});
    test::EvoLayout layout;
    layout.StartPts = FirstPts;
    layout.Video.push_back({.StreamId = 0xE2, .Data = video, .Seconds = ClipSeconds});
    layout.Audio.push_back({.SubStreamId = 0xC0, .Data = eac3, .Seconds = ClipSeconds});
    layout.Audio.push_back({.SubStreamId = 0x81, .Data = ac3, .Seconds = ClipSeconds});
    // The alignment of 4 bytes is one 16-bit sample for both channels, the unit that lpcmTone
    // writes.
    test::AudioTrack lpcm{.SubStreamId = 0xA2, .Data = lpcmTone(), .Seconds = ClipSeconds, .Alignment = 4};
    lpcm.Header.LpcmFormat = test::lpcmFormatByte(16, LpcmRate, 2);
    layout.Audio.push_back(lpcm);
    // The two subpictures start 0.5 s and 1 s after the first time stamp (45000 and 90000 ticks),
    // both inside the clip, so they come back in each copy.
    layout.Subpictures.push_back(
        {.SubStreamId = 0x20,
         .Units = {{FirstPts + 45000, test::buildSubpictureUnit(test::SpuBitmap::pattern(320, 48), {.Y = 400})}}});
    const test::HdSpuBitmap hd{400, 60, std::vector<std::uint8_t>(400 * 60, 200)};
    layout.Subpictures.push_back(
        {.SubStreamId = 0x21, .Units = {{FirstPts + 90000, test::buildHdSubpictureUnit(hd, {.X = 760, .Y = 900})}}});
    return layout;
}

// A full count from fwrite may still mean data waiting in stdio's buffer; the caller's fflush and
// fsync catch the errors that show up later.
void writeAll(std::FILE* file, const Bytes& data, const std::string& path) {
    if (std::fwrite(data.data(), 1, data.size(), file) != data.size())
        throw std::runtime_error("Cannot write \"" + path + "\"");
}

} // namespace

MkvFeature prepareMkvFeature(const std::string& folder, std::uint64_t sizeMiB) {
    char name[64];
    std::snprintf(name, sizeof name, "korvath-bench-mkv-%lluMiB.evo", static_cast<unsigned long long>(sizeMiB));
    MkvFeature feature{folder + "/" + name, 0};
    // The test for reuse is the name and a size above zero. Bytes takes the real size, which can
    // differ from sizeMiB because whole clips are written.
    if (const std::int64_t size = fileSize(feature.Path); size > 0) {
        std::printf("Reusing %s\n", feature.Path.c_str());
        feature.Bytes = static_cast<std::uint64_t>(size);
        return feature;
    }
    if (availableBytes(folder) < 3 * (sizeMiB << 20) + (256u << 20))
        throw std::runtime_error("Not enough free space in " + folder + " for the mkv row's feature, its streams and the Matroska file (" +
                                 std::to_string(3 * sizeMiB + 256) + " MiB)");
    std::printf("Generating %s ...", feature.Path.c_str());
    std::fflush(stdout);
    const auto start = std::chrono::steady_clock::now();
    const fs::path clipFolder = folder + "/korvath-bench-mkv-clip";
    fs::create_directories(clipFolder);
    Bytes clip;
    try {
        clip = test::packEvo(clipLayout(clipFolder));
    } catch (...) {
        // The encoded files go on failure as well as on success; after this point the clip exists
        // just in memory.
        fs::remove_all(clipFolder);
        throw;
    }
    fs::remove_all(clipFolder);
    // The division rounds down: 1024 MiB with a clip of 7,000,000 bytes gives 153 copies. A clip
    // larger than the size asked for is still written once.
    const std::uint64_t clips = std::max<std::uint64_t>(1, (sizeMiB << 20) / clip.size());

    const std::string partial = feature.Path + ".partial";
    std::FILE* file = std::fopen(partial.c_str(), "wb");
    if (!file) throw std::runtime_error("Cannot create \"" + partial + "\"");
    try {
        for (std::uint64_t i = 0; i < clips; ++i) {
            // The shift changes the clip itself, so it adds up: copy 0 starts at 90000, copy 1 at
            // 262800, copy 2 at 435600. Exactly one shift per copy keeps the time line without
            // gaps.
            if (i > 0) test::shiftPackTimes(clip.data(), clip.size(), ClipTicks);
            writeAll(file, clip, partial);
        }
        if (std::fflush(file) != 0 || ::fsync(::fileno(file)) != 0) throw std::runtime_error("Cannot write \"" + partial + "\"");
    } catch (...) {
        std::fclose(file);
        // Without this removal a failed run would leave its unfinished data on the disk.
        removeFile(partial);
        throw;
    }
    std::fclose(file);
    // Both names are in the same folder, so the rename replaces the name in one step and needs no
    // second copy of the data.
    fs::rename(partial, feature.Path);
    feature.Bytes = clips * clip.size();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf(" %.1f s: %llu copies of a %.1f MB clip of %.2f s (%.0f s of feature)\n", seconds,
                static_cast<unsigned long long>(clips), clip.size() / 1e6, ClipSeconds, clips * ClipSeconds);
    return feature;
}

} // namespace korvath::bench
