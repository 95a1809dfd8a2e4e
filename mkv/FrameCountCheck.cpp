/*
 * Runs ffprobe over a finished file, collects one packet count per output line and compares the
 * counts by position with the writer's own; an empty result means they all match.
 */
#include "FrameCountCheck.h"

#include "ChildProcess.h"

#include <charconv>
#include <stdexcept>

namespace korvath::mkv {

std::vector<std::string> frameCountProblems(const std::string& path, const std::vector<std::uint64_t>& written,
                                            const std::function<bool()>& stop) {
    std::vector<std::uint64_t> counted;
    ChildRequest request;
    request.Argv = {"ffprobe", "-v", "error", "-count_packets", "-show_entries", "stream=nb_read_packets", "-of", "csv=p=0",
                    path};
    request.OnLine = [&counted](const std::string& line) {
        if (line.empty()) return;
        // "N/A": a track without a block.
        std::uint64_t frames = 0;
        // Without leading digits from_chars leaves frames at 0, and the entry is still pushed, so
        // later tracks keep their positions.
        std::from_chars(line.data(), line.data() + line.size(), frames);
        counted.push_back(frames);
    };
    request.Stop = stop;
    ChildResult run;
    try {
        run = runChild(request);
    } catch (const std::exception& error) {
        // Returned as a problem, not thrown: MkvJob's check then fails and the file isn't renamed.
        return {std::string("the frames could not be counted: ") + error.what()};
    }
    if (run.Stopped || run.Interrupted) return {"ffprobe -count_packets was interrupted"};
    // Equal sizes are what lets the loop below index both vectors with i.
    if (run.ExitCode != 0 || counted.size() != written.size())
        return {"ffprobe counted " + std::to_string(counted.size()) + " tracks where " + std::to_string(written.size()) +
                " were written"};
    std::vector<std::string> problems;
    // Written {100, 50} against counted {100, 0} gives one line, for track 2.
    for (std::size_t i = 0; i < written.size(); ++i)
        if (counted[i] != written[i])
            problems.push_back("track " + std::to_string(i + 1) + " holds " + std::to_string(counted[i]) + " frames where " +
                               std::to_string(written[i]) + " were written");
    return problems;
}

} // namespace korvath::mkv
