/*
 * Runs external tools for the tests. The availability check and the ffprobe query share one
 * runner, which throws when the program cannot be started but hands back a failing exit code for
 * its caller to judge.
 */
#include "RunTool.h"

#include "ChildProcess.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace korvath::test {

ToolRun runTool(const std::vector<std::string>& argv) {
    if (argv.empty()) throw std::invalid_argument("runTool: no program given");
    ChildResult ran;
    try {
        ran = runChild(ChildRequest{.Argv = argv});
    } catch (const std::runtime_error& error) {
        throw std::runtime_error(std::string(error.what()) + " (is it installed and on the PATH?)");
    }
    return {ran.ExitCode, std::move(ran.Output), std::move(ran.Errors)};
}

bool toolAvailable(const std::string& name, const std::string& versionOption) {
    try {
        // A tool that starts but exits with a non-zero code counts as unavailable too.
        return runTool({name, versionOption}).ok();
    } catch (const std::runtime_error&) {
        return false;
    }
}

std::vector<double> packetTimes(const std::string& file, int stream) {
    const ToolRun probed = runTool({"ffprobe", "-v", "error", "-select_streams", std::to_string(stream), "-show_entries",
                                    "packet=pts_time", "-of", "csv=p=0", file});
    if (!probed.ok()) throw std::runtime_error("ffprobe: " + probed.Errors);
    std::vector<double> times;
    std::istringstream lines(probed.Output);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) times.push_back(std::stod(line));
    // ffprobe lists packets in stored order, where B-frames put presentation times out of
    // sequence.
    std::sort(times.begin(), times.end());
    return times;
}

} // namespace korvath::test
