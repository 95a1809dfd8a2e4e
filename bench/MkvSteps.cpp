/*
 * Turns a finished job's output into step times and an error text, and prepares folder and memory
 * for the next run. LogSteps keeps one cursor over the lines, so steps must be asked for in the
 * order they were logged. The priming copies go through runDd, which throws when dd fails or an
 * interrupt came.
 */
#include "MkvSteps.h"

#include "Rounds.h"
#include "Workspace.h"

#include <cstdio>
#include <filesystem>

namespace korvath::bench {

LogSteps::LogSteps(const ProcessResult& run) : Lines(linesOf(run.Output)), Times(run.LineTimes) {}

std::optional<double> LogSteps::next(const std::string& prefix, const std::string& suffix) {
    // The cursor moves past a match, so the same prefix asked again finds the next such line; a
    // miss uses up the rest, and later calls return nothing too.
    for (; At < Lines.size() && At < Times.size(); ++At)
        if (Lines[At].starts_with(prefix) && Lines[At].ends_with(suffix)) return Times[At++];
    return std::nullopt;
}

std::string problemOf(const char* what, const ProcessResult& run) {
    std::string errors = run.Errors;
    // With no error text the last 400 bytes of output stand in: 1000 bytes are quoted from byte
    // 600.
    if (errors.empty() && !run.Output.empty()) errors = run.Output.substr(run.Output.size() > 400 ? run.Output.size() - 400 : 0);
    while (!errors.empty() && errors.back() == '\n') errors.pop_back();
    return std::string(what) + " ended with " + run.statusText() + (errors.empty() ? "" : ": " + errors);
}

std::string jobRunProblem(const std::string& what, const ProcessResult& run, std::int64_t bytes,
                          const std::string& output, const char* leftOver) {
    if (!run.succeeded()) return problemOf(what.c_str(), run);
    if (bytes <= 0) return what + " made no " + output;
    if (leftOver) return what + " left " + leftOver;
    return "";
}

void renewFolder(const std::string& folder) {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
}

std::string secondsText(const std::optional<double>& value) {
    char text[32] = "-";
    if (value) std::snprintf(text, sizeof text, "%.2f s", *value);
    return text;
}

std::vector<std::string> mkvPrimingCopies(const std::string& folder) {
    return {folder + "/korvath-bench-mkv-copy1.evo", folder + "/korvath-bench-mkv-copy2.evo"};
}

void primeMkvWrites(const MkvFeature& feature, const std::string& folder) {
    const std::vector<std::string> copies = mkvPrimingCopies(folder);
    // Both copies must exist together before either is removed, or the second could reuse the
    // first one's memory.
    for (const std::string& copy : copies) runDd(feature.Path, copy);
    for (const std::string& copy : copies) removeFile(copy);
}

} // namespace korvath::bench
