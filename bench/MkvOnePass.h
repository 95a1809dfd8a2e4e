#pragma once
// The one-pass rows of the mkv measurement: `korvath-cli mkv FEATURE -o OUT.mkv --muxer onepass`
// (the flag given, so the rows mean the same whichever muxer is the default) against the
// two-pass path by hand (MkvRounds' demux + mkvmerge of the same round) and against ffmpeg
// copying the feature's video and audio into Matroska itself (`ffmpeg -i concat:FEATURE -map 0:v
// -map 0:a -c copy`, LPCM re-coded as pcm_s16le: Matroska takes no pcm_dvd). Each run is
// checked; the one-pass job's peak disk use (its folder's blocks, sampled) is judged against the
// feature's size, and its peak memory (its own or a child's, from wait4) against 128 MiB.

#include "MkvFeature.h"
#include "ResultTable.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace korvath::bench {

inline constexpr double OnePassDiskLimit = 1.1; // times the feature

class MkvOnePass {
public:
    MkvOnePass(MkvFeature feature, const std::string& folder, std::string cli);

    // Finds how ffmpeg reads the feature's audio (its row is skipped when it cannot).
    void prepare();
    bool measuring() const { return AgainstTwoPass.Problem.empty() && AgainstFfmpeg.Problem.empty(); }
    // One measured run each; the text for the round's line.
    std::string onePassRun();
    std::string ffmpegRun();
    // The round's runs counted as pairs: with the two-pass path's run of the same round (none:
    // it failed) and with this round's ffmpeg run.
    void count(std::optional<double> twoPassSeconds, double twoPassCpuSeconds);
    // The two-pass path's file, which the one-pass file must match in size within 1%.
    void setTwoPassBytes(std::int64_t bytes) { TwoPassBytes = bytes; }
    void cleanUp();
    // Under the table: the job's steps (detection, demux and mux, the check), the check's share,
    // the read-back's tools on their own, the peak disk use and memory, what ffmpeg was given.
    void printNotes(std::FILE* out) const;

    Measurement AgainstTwoPass{"korvath-cli mkv --muxer onepass", "demux + mkvmerge by hand", 0.5};
    Measurement AgainstFfmpeg{"korvath-cli mkv --muxer onepass", "ffmpeg concat -c copy", 0.8};

private:
    struct Steps {
        double Detection = 0, Mux = 0, Check = 0, End = 0, Whole = 0;
    };
    struct Timed {
        double Seconds = 0, CpuSeconds = 0;
        long PeakRssKiB = 0;
    };

    MkvFeature Feature;
    std::string Folder;
    std::string Cli;
    std::string JobFolder, JobOutput, FfmpegFolder, FfmpegOutput;
    std::vector<std::string> FfmpegArguments; // after -i concat:FEATURE
    std::string FfmpegMapping;                // what those arguments take, for the notes
    std::int64_t TwoPassBytes = -1;

    std::optional<Timed> LastJob, LastFfmpeg; // this round's
    std::vector<Steps> JobSteps;
    std::vector<std::uint64_t> JobPeak;
    std::int64_t JobBytes = -1;
    long JobPeakRssKiB = 0, FfmpegPeakRssKiB = 0;
    std::optional<double> CountPacketsSeconds, IdentifySeconds; // the check's tools alone, once
};

} // namespace korvath::bench
