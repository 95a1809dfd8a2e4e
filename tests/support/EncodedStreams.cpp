/*
 * Runs ffmpeg once for each entry in a table of recipes and loads the output file into the
 * EncodedStreams member the entry points to. The result is a local static, so the first call to
 * encodedStreams pays for all the encodes and later calls return the same object. The files stay
 * in a temporary folder that lasts as long as the process, because the result hands out its path.
 */
#include "EncodedStreams.h"

#include "RunTool.h"
#include "TempFolder.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvath::test {

namespace {

// Has to agree with EncodedStreams::Seconds and with the picture's length: 40 frames at 25 a
// second are 1.6 s. It stands before Tone, which is built from it during static initialization.
const std::string Duration = "1.6";
const std::string Tone = "sine=frequency=440:sample_rate=48000:duration=" + Duration;
// This source has no end of its own; -frames:v in recipes() stops it.
const std::string Picture = "testsrc=size=320x240:rate=25";

struct Recipe {
    Bytes EncodedStreams::*Target;
    const char* FileName;
    std::vector<std::string> Arguments; // between the input and the output file
};

std::vector<Recipe> recipes() {
    const std::string frames = std::to_string(EncodedStreams::VideoFrames);
    const std::vector<std::string> tone{"-f", "lavfi", "-i", Tone, "-ac", "2", "-ar", "48000"};
    const std::vector<std::string> picture{"-f", "lavfi", "-i", Picture, "-frames:v", frames, "-pix_fmt", "yuv420p"};
    // Takes both lists by value, so tone and picture stay intact for the next recipe.
    auto with = [](std::vector<std::string> input, std::vector<std::string> codec) {
        input.insert(input.end(), codec.begin(), codec.end());
        return input;
    };
    return {
        {&EncodedStreams::Eac3, "tone.eac3", with(tone, {"-c:a", "eac3", "-b:a", "192k", "-f", "eac3"})},
        {&EncodedStreams::Ac3, "tone.ac3", with(tone, {"-c:a", "ac3", "-b:a", "192k", "-f", "ac3"})},
        {&EncodedStreams::Dts, "tone.dts", with(tone, {"-c:a", "dca", "-strict", "-2", "-f", "dts"})},
        {&EncodedStreams::TrueHd, "tone.thd", with(tone, {"-c:a", "truehd", "-strict", "-2", "-f", "truehd"})},
        {&EncodedStreams::Lpcm, "tone.pcm", with(tone, {"-c:a", "pcm_s16be", "-f", "s16be"})},
        {&EncodedStreams::Mpeg2, "picture.m2v", with(picture, {"-c:v", "mpeg2video", "-b:v", "2M", "-f", "mpeg2video"})},
        {&EncodedStreams::H264, "picture.h264",
         with(picture, {"-c:v", "libx264", "-preset", "veryfast", "-threads", "1", "-x264-params", "aud=1", "-f", "h264"})},
    };
}

EncodedStreams encodeAll() {
    static TempFolder folder("korvath-encoded"); // removed when the test process ends
    EncodedStreams streams;
    streams.Folder = folder.path();
    for (const Recipe& recipe : recipes()) {
        const std::filesystem::path file = folder.file(recipe.FileName);
        std::vector<std::string> argv{"ffmpeg", "-nostdin", "-hide_banner", "-v", "error", "-y"};
        argv.insert(argv.end(), recipe.Arguments.begin(), recipe.Arguments.end());
        argv.push_back(file.string());
        const ToolRun run = runTool(argv);
        if (!run.ok()) throw std::runtime_error(std::string("ffmpeg could not make ") + recipe.FileName + ": " + run.Errors);
        streams.*recipe.Target = readFile(file);
        if ((streams.*recipe.Target).empty()) throw std::runtime_error(std::string("ffmpeg made an empty ") + recipe.FileName);
    }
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
