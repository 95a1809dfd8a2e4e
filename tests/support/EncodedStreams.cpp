#include "EncodedStreams.h"

#include "Pulldown.h"
#include "RunTool.h"
#include "TempFolder.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvath::test {

namespace {

const std::string Duration = "1.6";
const std::string Tone = "sine=frequency=440:sample_rate=48000:duration=" + Duration;
const std::string Picture = "testsrc=size=320x240:rate=25";
// Noise makes the film's pictures larger than a pack, so that each begins in a packet of its own.
const std::string Film = "testsrc=size=320x240:rate=24000/1001,noise=alls=30:allf=t";
const std::string FilmTone = "sine=frequency=440:sample_rate=48000:duration=3.4";

struct Recipe {
    Bytes EncodedStreams::*Target;
    AccessUnits* Units; // into the streams being made; null: LPCM, whose units are its sample groups
    const char* FileName;
    const char* Format; // the muxer of the elementary stream
    std::vector<std::string> Arguments; // between the input and the output
};

std::vector<Recipe> recipes(EncodedStreams& s) {
    const std::string frames = std::to_string(EncodedStreams::VideoFrames);
    const std::vector<std::string> tone{"-f", "lavfi", "-i", Tone, "-ac", "2", "-ar", "48000"};
    const std::vector<std::string> picture{"-f", "lavfi", "-i", Picture, "-frames:v", frames, "-pix_fmt", "yuv420p"};
    auto with = [](std::vector<std::string> input, std::vector<std::string> codec) {
        input.insert(input.end(), codec.begin(), codec.end());
        return input;
    };
    return {
        {&EncodedStreams::Eac3, &s.Units.Eac3, "tone.eac3", "eac3", with(tone, {"-c:a", "eac3", "-b:a", "192k"})},
        {&EncodedStreams::Ac3, &s.Units.Ac3, "tone.ac3", "ac3", with(tone, {"-c:a", "ac3", "-b:a", "192k"})},
        {&EncodedStreams::Dts, &s.Units.Dts, "tone.dts", "dts", with(tone, {"-c:a", "dca", "-strict", "-2"})},
        {&EncodedStreams::TrueHd, &s.Units.TrueHd, "tone.thd", "truehd", with(tone, {"-c:a", "truehd", "-strict", "-2"})},
        {&EncodedStreams::Lpcm, nullptr, "tone.pcm", "s16be", with(tone, {"-c:a", "pcm_s16be"})},
        {&EncodedStreams::Mpeg2, &s.Units.Mpeg2, "picture.m2v", "mpeg2video", with(picture, {"-c:v", "mpeg2video", "-b:v", "2M"})},
        {&EncodedStreams::H264, &s.Units.H264, "picture.h264", "h264",
         with(picture, {"-c:v", "libx264", "-preset", "veryfast", "-threads", "1", "-x264-params", "aud=1"})},
        // Without B-frames, so that its pictures come in the order they are shown (withPulldown).
        {&EncodedStreams::Film, &s.Units.Film, "film.m2v", "mpeg2video",
         {"-f", "lavfi", "-i", Film, "-frames:v", std::to_string(EncodedStreams::FilmFrames), "-pix_fmt", "yuv420p", "-c:v",
          "mpeg2video", "-bf", "0", "-b:v", "4M"}},
        {&EncodedStreams::FilmSound, &s.Units.FilmSound, "film.ac3", "ac3",
         {"-f", "lavfi", "-i", FilmTone, "-ac", "2", "-ar", "48000", "-c:a", "ac3", "-b:a", "192k"}},
    };
}

// Every sample group of 16-bit LPCM a unit of its own.
AccessUnits lpcmUnits(std::size_t bytes) {
    const std::size_t group = 2 * EncodedStreams::LpcmChannels;
    AccessUnits units;
    for (std::size_t n = 0; n * group < bytes; ++n) {
        const Ticks at(static_cast<std::int64_t>((n * TicksPerSecond * 2 + EncodedStreams::LpcmRate) / (2 * EncodedStreams::LpcmRate)));
        units.push_back({n * group, at, at});
    }
    return units;
}

// A time in units of num/den seconds on the 90 kHz clock, rounded to the nearest tick.
Ticks rescaled(std::int64_t value, std::int64_t num, std::int64_t den) {
    const std::int64_t scaled = value * num * TicksPerSecond;
    const std::int64_t half = den / 2;
    return Ticks(scaled >= 0 ? (scaled + half) / den : -((-scaled + half) / den));
}

// The access units of an encoded stream from ffmpeg's framecrc lines for it (`#tb 0: NUM/DEN`,
// then `stream, dts, pts, duration, size, ...` per packet), timed from its first shown unit.
AccessUnits unitsFromFramecrc(const std::string& framecrc, std::size_t bytes) {
    std::int64_t num = 0, den = 0;
    AccessUnits units;
    std::size_t offset = 0;
    std::istringstream lines(framecrc);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("#tb 0: ", 0) == 0) {
            std::istringstream base(line.substr(7));
            char slash = 0;
            base >> num >> slash >> den;
            continue;
        }
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::int64_t stream = 0, dts = 0, pts = 0, duration = 0;
        std::size_t size = 0;
        char comma = 0;
        if (!(fields >> stream >> comma >> dts >> comma >> pts >> comma >> duration >> comma >> size) || num <= 0 || den <= 0)
            throw std::runtime_error("not a framecrc line with its time base before it: " + line);
        units.push_back({offset, rescaled(pts, num, den), rescaled(dts, num, den)});
        offset += size;
    }
    if (units.empty() || offset != bytes)
        throw std::runtime_error("the framecrc packets hold " + std::to_string(offset) + " bytes of a stream of " + std::to_string(bytes));
    const Ticks first = std::min_element(units.begin(), units.end(), [](const AccessUnit& a, const AccessUnit& b) {
                            return a.Pts < b.Pts;
                        })->Pts;
    for (AccessUnit& unit : units) {
        unit.Pts -= first;
        unit.Dts -= first;
    }
    return units;
}

EncodedStreams encodeAll() {
    static TempFolder folder("korvath-encoded"); // removed when the test process ends
    EncodedStreams streams;
    streams.Folder = folder.path();
    for (const Recipe& recipe : recipes(streams)) {
        const std::filesystem::path file = folder.file(recipe.FileName);
        const std::filesystem::path crc = folder.file(std::string(recipe.FileName) + ".crc");
        std::vector<std::string> argv{"ffmpeg", "-nostdin", "-hide_banner", "-v", "error", "-y"};
        argv.insert(argv.end(), recipe.Arguments.begin(), recipe.Arguments.end());
        // One encode, written as the elementary stream and as its packets' times and sizes.
        if (recipe.Units)
            argv.insert(argv.end(), {"-map", "0", "-f", "tee", std::string("[f=") + recipe.Format + "]" + file.string() +
                                                                  "|[f=framecrc]" + crc.string()});
        else
            argv.insert(argv.end(), {"-f", recipe.Format, file.string()});
        const ToolRun run = runTool(argv);
        if (!run.ok()) throw std::runtime_error(std::string("ffmpeg could not make ") + recipe.FileName + ": " + run.Errors);
        Bytes& data = streams.*recipe.Target;
        data = readFile(file);
        if (data.empty()) throw std::runtime_error(std::string("ffmpeg made an empty ") + recipe.FileName);
        if (recipe.Units) {
            const Bytes lines = readFile(crc);
            *recipe.Units = unitsFromFramecrc(std::string(lines.begin(), lines.end()), data.size());
        }
    }
    streams.Units.Lpcm = lpcmUnits(streams.Lpcm.size());
    streams.Film = withPulldown(std::move(streams.Film));
    streams.Units.Film = pulldownUnits(streams.Units.Film);
    return streams;
}

} // namespace

const EncodedStreams& encodedStreams() {
    // If encodeAll throws, this stays uninitialized and the next call encodes again, with -y
    // overwriting the files already made.
    static const EncodedStreams streams = encodeAll();
    return streams;
}

} // namespace korvath::test
