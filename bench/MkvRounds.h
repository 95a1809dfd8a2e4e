#pragma once
// The `korvath-cli mkv` rows: the whole command through mkvmerge (`--muxer mkvmerge`) against
// what a user would type instead, in the same round: `korvath-cli demux` with the options the job
// uses (LPCM as WAV, subpictures converted) into a folder, then `mkvmerge @options.json` with the
// options file the job writes (made once by `korvath-cli mkv --muxer mkvmerge --dry-run`); and in
// the same rounds the one-pass job against those by-hand runs and against ffmpeg (MkvOnePass).
// Every run is checked, and the disk space each takes at its peak is measured beside the time.

#include "MkvFeature.h"
#include "MkvOnePass.h"
#include "ResultTable.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace korvath::bench {

// Whether mkvmerge runs (the rows are skipped without it).
bool mkvmergeFound();

// The row, before it is measured: judged against the by-hand runs, at most 1.05x.
inline Measurement mkvRow() {
    return {"korvath-cli mkv: whole command", "demux + mkvmerge by hand", 1.05};
}

class MkvRounds {
public:
    MkvRounds(MkvFeature feature, const std::string& folder, std::optional<std::string> cli);

    // Warms the cache and writes the options file with a dry run.
    void prepare();
    bool measuring() const { return Row.Skipped.empty() && Row.Problem.empty() && OnePass.measuring(); }
    // The by-hand runs, the mkvmerge job, ffmpeg and the one-pass job; in every second round
    // in the reverse order.
    std::string runRound(int round);
    void cleanUp();
    // Under the table: the peak disk use of both against the feature's size, where the time of
    // each went, and the memory of the job with mkvmerge.
    void printNotes(std::FILE* out) const;

    Measurement Row = mkvRow();
    // Reported: the job until its "Checking " line, against the same by-hand runs.
    Measurement UpToCheckRow{"korvath-cli mkv: up to the check", "demux + mkvmerge by hand", std::nullopt};
    MkvOnePass OnePass;

private:
    struct JobTimes {
        double Demux = 0, Mux = 0, CheckAndRemoval = 0, End = 0;
    };
    struct Timed {
        double Seconds = 0, CpuSeconds = 0;
        std::optional<double> UpToCheck; // the job's "Checking " line
    };
    std::string jobRun();
    std::string handRun();
    std::vector<std::string> demuxedFiles() const;

    MkvFeature Feature;
    std::string Folder;
    std::optional<std::string> Cli;
    std::string JobFolder, JobOutput;
    std::string HandFolder, HandOutput, HandWork, OptionsFile;
    std::vector<std::string> Demuxed; // the names the dry run demuxed into the work folder
    std::int64_t HandMkvBytes = -1;

    std::optional<Timed> LastJob, LastHand; // this round's
    std::vector<JobTimes> Job;
    std::vector<double> HandDemux, HandMux, Removal;
    std::vector<std::uint64_t> JobPeak, HandPeak;
    long JobPeakRssKiB = 0;
    std::optional<double> IdentifySeconds; // one mkvmerge -J of the result, timed on its own
    std::optional<double> VersionSeconds;  // one mkvmerge --version, the job's first step, on its own
};

} // namespace korvath::bench
