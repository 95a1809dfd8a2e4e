#pragma once
// What the mkv rows share: a job's steps read off its time-stamped log lines, the text of a
// failed run, and the writes that put the machine's memory in the same state before every run.

#include "MeasuredRuns.h"
#include "MkvFeature.h"

#include <optional>
#include <string>
#include <vector>

namespace korvath::bench {

// The job's log lines, read in order: when each next line that starts with a prefix (and ends
// with a suffix) arrived, seconds after the start.
class LogSteps {
public:
    explicit LogSteps(const ProcessResult& run);
    std::optional<double> next(const std::string& prefix, const std::string& suffix = "");

private:
    std::vector<std::string> Lines;
    std::vector<double> Times;
    std::size_t At = 0;
};

// "WHAT ended with exit status 1: its last error lines".
std::string problemOf(const char* what, const ProcessResult& run);
// What is wrong with a job's run that should have left output and nothing beside it: its failure,
// no file (bytes <= 0), or leftOver (what it left, when it did); empty when nothing is.
std::string jobRunProblem(const std::string& what, const ProcessResult& run, std::int64_t bytes,
                          const std::string& output, const char* leftOver);
// The folder emptied of everything, for the next run.
void renewFolder(const std::string& folder);
// "1.23 s", or "-".
std::string secondsText(const std::optional<double>& value);

// A run writes up to about twice the feature (its streams, then the Matroska file): two copies
// side by side are written into folder and deleted, so all of that lands on memory the machine
// has just used, as in every later round (one copy left the second half of each run, and all of
// the first round's, to memory the host had taken back).
void primeMkvWrites(const MkvFeature& feature, const std::string& folder);
// Their names, for the clean-up after an interrupted run.
std::vector<std::string> mkvPrimingCopies(const std::string& folder);

} // namespace korvath::bench
