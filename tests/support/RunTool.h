#pragma once
// Runs an external tool (ffmpeg, ffprobe) with an argument list, no shell, and collects its
// exit code and both output streams.

#include <string>
#include <vector>

namespace korvath::test {

struct ToolRun {
    int ExitCode = -1; // -1 when the tool did not exit normally
    std::string Output;
    std::string Errors;
    bool ok() const { return ExitCode == 0; }
};

// argv[0] is looked up on the PATH. Throws std::runtime_error when it cannot be started
// (naming the tool, so a missing ffmpeg is plain in the test output).
ToolRun runTool(const std::vector<std::string>& argv);

// Whether the tool can be started at all: it says its version (ffmpeg's -version; MKVToolNix
// and x264 take --version).
bool toolAvailable(const std::string& name, const std::string& versionOption = "-version");

// The packets' times of a file's stream (ffprobe -show_packets), in seconds, in the order of
// time. Throws std::runtime_error with ffprobe's message when it fails.
std::vector<double> packetTimes(const std::string& file, int stream);

} // namespace korvath::test
