#pragma once
// mkvmerge as the job runs it, a separate program: the check that it is there and new enough,
// the files it reads (the options file and the chapters' XML), the mux with its progress shown
// as a pass, and the identification of the finished file (mkvmerge -J).

#include "EngineHost.h"
#include "Formatter.h"
#include "MuxPlan.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>

namespace korvath::mkv {

// Throws std::runtime_error naming the package to install when mkvmerge is missing or older than
// the options need; false when mkvmerge was interrupted, or stopped by `stop`, before it could
// say its version.
bool requireMkvmerge(const std::function<bool()>& stop = {});

// Whether an mkvmerge can be started (the one-pass path's check uses it when it can).
bool mkvmergeInstalled();

// Writes what mkvmerge reads for the plan: its chapters' XML (when it has chapters; their names
// in the default audio track's language) and then the options file.
void writeMkvmergeFiles(const MuxPlan& plan, const std::string& optionsFile);

// How a mux ended. Failure: why mkvmerge failed ("mkvmerge failed (exit status 2): ...",
// "mkvmerge failed (killed by SIGKILL)"); an exit status of 1 is its warnings, the file is whole.
struct MuxOutcome {
    bool Stopped = false;
    std::optional<std::string> Failure;
};

// Runs "mkvmerge --gui-mode @optionsFile": its progress shown as a Muxing pass over `inputBytes`
// named `shownName`, its warnings and errors logged. `stop` is asked while it runs (the Cancel
// command, with the host's messages taken first); Cancel is enabled only while mkvmerge runs.
MuxOutcome runMkvmerge(const std::string& optionsFile, const std::string& shownName, std::uint64_t inputBytes,
                       MessageLog& log, PassControl& control, const Formatter& format, const std::function<bool()>& stop);

// The language codes mkvmerge knows (`mkvmerge --list-languages`); nullopt when it would not say
// (or was stopped by `stop`).
std::optional<std::set<std::string>> knownLanguages(const std::function<bool()>& stop = {});

// What "mkvmerge -J" says of a file: nullopt when it could not identify it, or when it was
// interrupted or stopped by `stop` (Interrupted) before it could.
struct Identification {
    std::optional<nlohmann::json> File;
    bool Interrupted = false;
};
Identification identifyFile(const std::string& path, const std::function<bool()>& stop = {});

} // namespace korvath::mkv
