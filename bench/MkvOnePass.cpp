/*
 * Times the one-pass job and ffmpeg's own copy of the same feature, and pairs the figures for two
 * result rows. prepare comes first: it creates the output folders and turns ffprobe's stream list
 * into ffmpeg's arguments. A run that passes its checks leaves its figures in LastJob or
 * LastFfmpeg; count then pairs them and empties both for the next round. A Problem text in either
 * row makes measuring() false, while a Skipped text on the ffmpeg row turns ffmpegRun into a call
 * that does nothing.
 */
#include "MkvOnePass.h"

#include "FolderPeak.h"
#include "MeasuredRuns.h"
#include "MkvSteps.h"
#include "Rounds.h"
#include "Workspace.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace korvath::bench {
namespace {

namespace fs = std::filesystem;

constexpr double MiB = 1048576.0;

// Matroska takes none of the disc's own PCM layouts: ffmpeg has to re-code them.
bool discPcm(const std::string& codec) {
    // These are codec names as ffprobe prints them; audio under another name is copied as it is.
    return codec == "pcm_dvd" || codec == "pcm_bluray";
}

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    // The separator depends on text being empty, so the first name gets none: h264 and eac3 become
    // "h264, eac3".
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text.empty() ? "none" : text;
}

} // namespace

MkvOnePass::MkvOnePass(MkvFeature feature, const std::string& folder, std::string cli)
    : Feature(std::move(feature)), Folder(folder), Cli(std::move(cli)), JobFolder(folder + "/korvath-bench-mkv-onepass"),
      JobOutput(JobFolder + "/feature.mkv"), FfmpegFolder(folder + "/korvath-bench-mkv-ffmpeg"),
      FfmpegOutput(FfmpegFolder + "/feature.mkv") {
    // Both rows get the same limit because count feeds both with the same job's peak memory.
    AgainstTwoPass.PeakRssLimitKiB = AgainstFfmpeg.PeakRssLimitKiB = OnePassMkvLimitKiB;
}

void MkvOnePass::prepare() {
    // Clears what an earlier run may have left, so that old files count neither as output nor as
    // disk use.
    fs::remove_all(JobFolder);
    fs::remove_all(FfmpegFolder);
    fs::create_directories(JobFolder);
    fs::create_directories(FfmpegFolder);
    ProcessResult probe;
    try {
        probe = runProgram({"ffprobe", "-v", "error", "-show_entries", "stream=codec_type,codec_name", "-of", "csv=p=0",
                            Feature.Path},
                           true);
    } catch (const std::runtime_error&) {
        // This return leaves FfmpegArguments empty, which does no harm: ffmpegRun looks at Skipped
        // before it uses them.
        AgainstFfmpeg.Skipped = "skipped: ffprobe was not found (Debian package ffmpeg)";
        return;
    }
    if (!probe.succeeded()) {
        AgainstFfmpeg.Skipped = "skipped: " + problemOf("ffprobe of the feature", probe);
        return;
    }
    // "h264,video": the codec, then the kind.
    std::vector<std::string> copied, recoded, left;
    int audio = 0;
    // The general "-c copy" has to stand before the per-stream codecs added below, because ffmpeg
    // lets the last option that matches a stream decide.
    FfmpegArguments = {"-map", "0:v", "-map", "0:a", "-c", "copy"};
    for (const std::string& line : linesOf(probe.Output)) {
        const std::size_t comma = line.find(',');
        if (comma == std::string::npos) continue;
        // "h264,video" has its comma at 4 and splits into codec "h264" and kind "video".
        const std::string codec = line.substr(0, comma), kind = line.substr(comma + 1);
        if (kind == "audio" && discPcm(codec)) {
            // The index counts audio streams alone, in the order "-map 0:a" takes them. With the
            // audio lines eac3, ac3, pcm_dvd the third gets "-c:a:2 pcm_s16le".
            FfmpegArguments.insert(FfmpegArguments.end(), {"-c:a:" + std::to_string(audio), "pcm_s16le"});
            recoded.push_back(codec + " as pcm_s16le");
        } else if (kind == "video" || kind == "audio") {
            copied.push_back(codec);
        } else {
            left.push_back(codec);
        }
        // Copied audio has to be counted too, or the next re-coded stream would get the wrong
        // index.
        if (kind == "audio") ++audio;
    }
    FfmpegMapping = "copied: " + joined(copied) + "; re-coded (Matroska takes no disc PCM): " + joined(recoded) +
                    "; not mapped: " + joined(left);
}

std::string MkvOnePass::onePassRun() {
    primeMkvWrites(Feature, Folder);
    // The sampling has to span the whole program run, so it starts before the launch and stops
    // before the folder is renewed.
    FolderPeak peak(JobFolder);
    const ProcessResult run = runProgram({Cli, "mkv", Feature.Path, "-o", JobOutput, "--muxer", "onepass"}, true);
    const std::uint64_t peakBytes = peak.stop();
    stopIfInterrupted();
    // The size and the left-over paths must be read before renewFolder below, as must the two tool
    // runs that open the output.
    const std::int64_t bytes = fileSize(JobOutput);
    const bool leftOver = fs::exists(JobOutput + ".partial") || fs::exists(JobOutput + ".work");
    // The tools are timed on their own until one packet count succeeds, not in each round; they
    // run after the job has ended, so its time does not include them.
    if (run.succeeded() && bytes > 0 && !CountPacketsSeconds) {
        const ProcessResult count = runProgram(
            {"ffprobe", "-v", "error", "-count_packets", "-show_entries", "stream=nb_read_packets", "-of", "csv=p=0", JobOutput},
            true);
        if (count.succeeded()) CountPacketsSeconds = count.Seconds;
        if (const ProcessResult identify = runProgram({"mkvmerge", "-J", JobOutput}, true); identify.succeeded())
            IdentifySeconds = identify.Seconds;
    }
    renewFolder(JobFolder);
    AgainstTwoPass.Problem = jobRunProblem("korvath-cli mkv --muxer onepass", run, bytes, JobOutput,
                                           leftOver ? "a .partial file or a work folder" : nullptr);
    // Returning before LastJob is set keeps a failed run out of count's pairs.
    if (!AgainstTwoPass.Problem.empty()) return "  onepass failed";
    // The same streams as the two-pass file, muxed by another muxer: the same size within 1%.
    if (TwoPassBytes > 0 && std::llabs(bytes - TwoPassBytes) > TwoPassBytes / 100) {
        // TwoPassBytes starts at -1, which turns this comparison off, and MkvRounds sets it after
        // a round's runs; the size compared with is therefore from an earlier round. For
        // 5,000,000,000 bytes a difference of up to 50,000,000 passes.
        AgainstTwoPass.Problem = "korvath-cli mkv --muxer onepass made " + std::to_string(bytes) +
                                 " bytes, the two-pass path " + std::to_string(TwoPassBytes);
        return "  onepass differs";
    }
    if (peakBytes > OnePassDiskLimit * static_cast<double>(Feature.Bytes)) {
        char text[160];
        std::snprintf(text, sizeof text, "peak disk use %.0f MiB, %.2fx the feature (at most %.1fx)", peakBytes / MiB,
                      peakBytes / static_cast<double>(Feature.Bytes), OnePassDiskLimit);
        // Unlike the checks above, this one does not return: the line still shows the run's
        // figures, but the Problem text stops the measuring.
        AgainstTwoPass.Problem = text;
    }
    JobBytes = bytes;
    // Its log: the detection run, then "Muxing " (the demux pass into the writer), "Checking "
    // (the read-back) and "Done.".
    LogSteps lines(run);
    const auto muxing = lines.next("Muxing ");
    const auto checking = lines.next("Checking ");
    const auto done = lines.next("Done.");
    // The marks are seconds since the start, so their differences are the steps. Marks at 2, 30
    // and 38 s in a run of 38.5 s give detection 2, mux 28, check 8 and end 0.5. If a mark is
    // missing, no steps are stored, but the run still counts.
    if (muxing && checking && done)
        JobSteps.push_back({*muxing, *checking - *muxing, *done - *checking, run.Seconds - *done, run.Seconds});
    LastJob = Timed{run.Seconds, run.CpuSeconds, run.PeakMemoryKiB};
    JobPeakRssKiB = std::max(JobPeakRssKiB, run.PeakMemoryKiB);
    JobPeak.push_back(peakBytes);
    char text[160];
    const Steps steps = JobSteps.empty() ? Steps{} : JobSteps.back();
    std::snprintf(text, sizeof text, "  onepass %.2f s (detection %.2f, mux %.2f, check %.2f), peak %.0f MiB |",
                  run.Seconds, steps.Detection, steps.Mux, steps.Check, peakBytes / MiB);
    return text;
}

std::string MkvOnePass::ffmpegRun() {
    if (!AgainstFfmpeg.Skipped.empty()) return "";
    primeMkvWrites(Feature, Folder);
    std::vector<std::string> argv = {"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", "concat:" + Feature.Path};
    // The mapping and codec options belong to the output, so they go between the input and the
    // output path.
    argv.insert(argv.end(), FfmpegArguments.begin(), FfmpegArguments.end());
    argv.push_back(FfmpegOutput);
    const ProcessResult run = runProgram(argv, true);
    stopIfInterrupted();
    // The size is taken first because the file is removed at once, whether the run succeeded or
    // not.
    const std::int64_t bytes = fileSize(FfmpegOutput);
    removeFile(FfmpegOutput);
    if (!run.succeeded() || bytes <= 0) {
        AgainstFfmpeg.Problem = problemOf("ffmpeg", run);
        return "  ffmpeg failed";
    }
    LastFfmpeg = Timed{run.Seconds, run.CpuSeconds, run.PeakMemoryKiB};
    FfmpegPeakRssKiB = std::max(FfmpegPeakRssKiB, run.PeakMemoryKiB);
    char text[64];
    std::snprintf(text, sizeof text, "  ffmpeg %.2f s |", run.Seconds);
    return text;
}

// One job run can serve in two pairs, and each row gets a pair just when both of its halves exist;
// a failed or skipped partner leaves that row unchanged.
void MkvOnePass::count(std::optional<double> twoPassSeconds, double twoPassCpuSeconds) {
    if (LastJob && twoPassSeconds) {
        AgainstTwoPass.addRun(LastJob->Seconds, LastJob->CpuSeconds, LastJob->PeakRssKiB);
        AgainstTwoPass.addReference(*twoPassSeconds, twoPassCpuSeconds);
    }
    if (LastJob && LastFfmpeg) {
        AgainstFfmpeg.addRun(LastJob->Seconds, LastJob->CpuSeconds, LastJob->PeakRssKiB);
        AgainstFfmpeg.addReference(LastFfmpeg->Seconds, LastFfmpeg->CpuSeconds);
    }
    // Emptying both keeps a later round from pairing its run with this round's figures.
    LastJob.reset();
    LastFfmpeg.reset();
}

void MkvOnePass::cleanUp() {
    // With an error_code remove_all reports a failure there instead of throwing, so the second
    // folder is tried even if the first cannot be removed.
    std::error_code ignored;
    fs::remove_all(JobFolder, ignored);
    fs::remove_all(FfmpegFolder, ignored);
}

void MkvOnePass::printNotes(std::FILE* out) const {
    if (JobSteps.empty()) return;
    std::vector<double> detection, mux, check, end, share;
    for (const Steps& steps : JobSteps) {
        detection.push_back(steps.Detection);
        mux.push_back(steps.Mux);
        check.push_back(steps.Check);
        end.push_back(steps.End);
        // The share is taken per run, so the median below is a median of ratios and not the ratio
        // of two medians.
        share.push_back(steps.Check / steps.Whole);
    }
    const double source = Feature.Bytes / MiB;
    // The disk figure is the worst run's, whereas the step times below are medians.
    const double most = JobPeak.empty() ? 0 : *std::max_element(JobPeak.begin(), JobPeak.end()) / MiB;
    std::fprintf(out, "korvath-cli mkv --muxer onepass on %.0f MiB: %.0f MiB written, peak disk use %.0f MiB (%.2fx the "
                      "source; at most %.1fx)\n",
                 source, JobBytes / MiB, most, most / source, OnePassDiskLimit);
    std::fprintf(out, "  medians: detection %s, demux and mux %s, check %s (%.0f%% of the command), after \"Done.\" %s\n",
                 secondsText(median(detection)).c_str(), secondsText(median(mux)).c_str(), secondsText(median(check)).c_str(),
                 100 * median(share).value_or(0), secondsText(median(end)).c_str());
    std::fprintf(out, "  the check's tools on their own: ffprobe -count_packets %s, mkvmerge -J %s; peak RSS (wait4: the "
                      "job or its check's children) %.1f MiB, at most %ld MiB; ffmpeg's %.1f MiB\n",
                 secondsText(CountPacketsSeconds).c_str(), secondsText(IdentifySeconds).c_str(), JobPeakRssKiB / 1024.0,
                 OnePassMkvLimitKiB / 1024, FfmpegPeakRssKiB / 1024.0);
    if (!FfmpegMapping.empty())
        std::fprintf(out, "  ffmpeg -i concat:FEATURE -map 0:v -map 0:a -c copy: %s\n", FfmpegMapping.c_str());
}

} // namespace korvath::bench
