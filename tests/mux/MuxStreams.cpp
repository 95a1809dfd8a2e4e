/*
 * Runs ffmpeg once per process to encode short synthetic streams, and reads finished files back
 * through ffprobe and ffmpeg. Each recipe becomes one transport stream in a shared temporary
 * folder, which is then split into payload chunks and kept in a map by coding. Encoding and
 * probing throw when their tool fails, whereas the decoding check returns the failure as text for
 * the caller to compare with an empty string.
 */
#include "MuxStreams.h"

#include "RunTool.h"
#include "TempFolder.h"

#include <sstream>
#include <stdexcept>

namespace korvath::test {

namespace {

using mux::StreamCoding;

// Name serves as the file's stem and as the label in the error message. Arguments run from the
// input to the codec options and go between ffmpeg's global options and the output.
struct Recipe {
    StreamCoding Coding;
    const char* Name;
    std::vector<std::string> Arguments;
};

std::vector<Recipe> recipes() {
    const std::vector<std::string> tone{"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=2.4", "-ac", "2"};
    // 60 frames at 25 per second last 2.4 s, the same as the tone.
    const std::vector<std::string> picture{"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25", "-frames:v", "60",
                                           "-pix_fmt", "yuv420p"};
    // Takes its input by value, so tone and picture stay unchanged for the next recipe. The codec
    // options must follow the input, as ffmpeg applies options to the file named after them.
    auto with = [](std::vector<std::string> input, std::vector<std::string> codec) {
        input.insert(input.end(), codec.begin(), codec.end());
        return input;
    };
    return {
        {StreamCoding::Mpeg2Video, "mpeg2", with(picture, {"-c:v", "mpeg2video", "-bf", "2", "-g", "12", "-b:v", "2M"})},
        {StreamCoding::H264, "h264", with(picture, {"-c:v", "libx264", "-preset", "veryfast", "-threads", "1", "-g", "25"})},
        {StreamCoding::Ac3, "ac3", with(tone, {"-c:a", "ac3", "-b:a", "192k"})},
        {StreamCoding::Eac3, "eac3", with(tone, {"-c:a", "eac3", "-b:a", "192k"})},
        {StreamCoding::Dts, "dts", with(tone, {"-c:a", "dca", "-strict", "-2"})},
        {StreamCoding::TrueHd, "truehd", with(tone, {"-c:a", "truehd", "-strict", "-2"})},
    };
}

std::map<StreamCoding, EncodedTs> encodeAll() {
    // Static because the returned entries keep paths into this folder, which callers open long
    // after this call.
    static TempFolder folder("korvath-mux-streams");
    std::map<StreamCoding, EncodedTs> streams;
    for (const Recipe& recipe : recipes()) {
        const std::filesystem::path file = folder.file(std::string(recipe.Name) + ".ts");
        std::vector<std::string> argv{"ffmpeg", "-nostdin", "-hide_banner", "-v", "error", "-y"};
        argv.insert(argv.end(), recipe.Arguments.begin(), recipe.Arguments.end());
        argv.insert(argv.end(), {"-f", "mpegts", file.string()});
        const ToolRun run = runTool(argv);
        if (!run.ok()) throw std::runtime_error(std::string("ffmpeg could not make ") + recipe.Name + ": " + run.Errors);
        streams[recipe.Coding] = {recipe.Coding, file, tsPayloads(file, 1000)};
    }
    return streams;
}

} // namespace

const std::map<StreamCoding, EncodedTs>& encodedTs() {
    // If encoding throws, the static stays uninitialised and the next call encodes again.
    static const std::map<StreamCoding, EncodedTs> streams = encodeAll();
    return streams;
}

std::vector<ProbedPacket> probePackets(const std::filesystem::path& file, int stream) {
    const ToolRun run = runTool({"ffprobe", "-v", "error", "-select_streams", std::to_string(stream), "-show_entries",
                                 "packet=pts_time,flags", "-of", "csv=p=0", file.string()});
    if (!run.ok()) throw std::runtime_error("ffprobe failed on " + file.string() + ": " + run.Errors);
    std::vector<ProbedPacket> packets;
    std::istringstream lines(run.Output);
    std::string line;
    while (std::getline(lines, line)) {
        // A line such as "1.400000,K__" gives Pts 1.4 and Key true. Each packet needs a time,
        // since stod throws on text that is not a number.
        const std::size_t comma = line.find(',');
        if (comma == std::string::npos) continue;
        packets.push_back({std::stod(line.substr(0, comma)), line.find('K', comma) != std::string::npos});
    }
    return packets;
}

std::string decodeErrors(const std::filesystem::path& file) {
    // Subtitles have no encoder for the null output: ffprobe decodes them.
    const ToolRun run = runTool({"ffmpeg", "-nostdin", "-v", "error", "-i", file.string(), "-map", "0", "-c:s", "copy",
                                 "-f", "null", "-"});
    const ToolRun subtitles = runTool({"ffprobe", "-v", "error", "-select_streams", "s", "-show_frames", file.string()});
    // The exit code goes in front so that a failed run never yields an empty string, even if the
    // tool printed nothing.
    std::string errors = run.ok() ? run.Errors : "exit " + std::to_string(run.ExitCode) + ": " + run.Errors;
    return errors + (subtitles.ok() ? subtitles.Errors : "ffprobe exit " + std::to_string(subtitles.ExitCode) + ": " + subtitles.Errors);
}

} // namespace korvath::test
