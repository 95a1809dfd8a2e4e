/*
 * Runs the mkv measurement in rounds of up to four timed runs: demux and mkvmerge by hand, the job
 * that does both itself, and the two runs of OnePass. prepare comes first, because its dry run
 * leaves the options file that handRun gives to mkvmerge and the list of files that each by-hand
 * demux must produce again. runRound alternates the order, stops at the first problem and adds
 * figures to the rows in pairs. LastJob and LastHand hold one round's figures for that pairing,
 * while the vectors gather those of all rounds for printNotes.
 */
#include "MkvRounds.h"

#include "FolderPeak.h"
#include "MeasuredRuns.h"
#include "MkvSteps.h"
#include "Rounds.h"
#include "WorkFolder.h"
#include "Workspace.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <sys/wait.h>

namespace korvath::bench {
namespace {

namespace fs = std::filesystem;

constexpr double MiB = 1048576.0;

// mkvmerge ends with 1 after warnings; the file is whole.
bool mkvmergeSucceeded(const ProcessResult& run) {
    return run.ExitCode == 0 || run.ExitCode == 1;
}

} // namespace

// False covers both an mkvmerge that cannot be started and one that starts but fails.
bool mkvmergeFound() {
    try {
        return runProgram({"mkvmerge", "--version"}, true).succeeded();
    } catch (const std::runtime_error&) {
        return false;
    }
}

// Members are initialised in the order the class declares them, not in the order of this list.
// OnePass copies feature and reads cli, so it must be declared before Feature and Cli, which move
// from them; likewise HandOutput must come before HandWork, and HandWork before OptionsFile.
MkvRounds::MkvRounds(MkvFeature feature, const std::string& folder, std::optional<std::string> cli)
    : OnePass(feature, folder, cli.value_or("")), Feature(std::move(feature)), Folder(folder), Cli(std::move(cli)), JobFolder(folder + "/korvath-bench-mkv-job"),
      JobOutput(JobFolder + "/feature.mkv"), HandFolder(folder + "/korvath-bench-mkv-hand"),
      HandOutput(HandFolder + "/feature.mkv"), HandWork(HandOutput + ".work"), OptionsFile(HandWork + "/options.json") {}

void MkvRounds::prepare() {
    // Without a program to run, nothing is created and OnePass is not prepared either.
    if (!Cli) {
        Row.Skipped = "skipped: no korvath-cli to run";
        return;
    }
    // What an interrupted run left.
    fs::remove_all(JobFolder);
    fs::remove_all(HandFolder);
    fs::create_directories(JobFolder);
    fs::create_directories(HandFolder);
    runDd(Feature.Path, "/dev/null");
    if (const ProcessResult version = runProgram({"mkvmerge", "--version"}, true); version.succeeded())
        VersionSeconds = version.Seconds;
    // The dry run is given the by-hand output path, so its work folder is HandWork and the paths
    // in the options file fit the later by-hand runs.
    const ProcessResult dry =
        runProgram({*Cli, "mkv", Feature.Path, "-o", HandOutput, "--muxer", "mkvmerge", "--dry-run"}, true);
    stopIfInterrupted();
    if (!dry.succeeded() || fileSize(OptionsFile) <= 0) {
        Row.Problem = problemOf("korvath-cli mkv --dry-run", dry);
        return;
    }
    // The by-hand run demuxes into the same folder again, so the options file names its outputs.
    Demuxed = demuxedFiles();
    // Just the demuxed files go. The options file and its folder must stay for handRun, which is
    // why HandFolder is not renewed between rounds as JobFolder is.
    for (const std::string& path : Demuxed) removeFile(path);
    std::printf("korvath-cli mkv --dry-run wrote %s for %zu demuxed files.\n", OptionsFile.c_str(), Demuxed.size());
    OnePass.prepare();
}

std::vector<std::string> MkvRounds::demuxedFiles() const {
    std::vector<std::string> files;
    // The options file, .xml files and the work folder's stamp are passed over, since they are no
    // demuxed streams and would upset the comparison with Demuxed.
    for (const auto& entry : fs::directory_iterator(HandWork))
        if (entry.is_regular_file() && entry.path() != fs::path(OptionsFile) && entry.path().extension() != ".xml" &&
            entry.path().filename() != mkv::WorkFolderStampName)
            files.push_back(entry.path().string());
    // A directory is listed in no fixed order; sorting lets two lists be compared with ==.
    std::sort(files.begin(), files.end());
    return files;
}

std::string MkvRounds::runRound(int round) {
    // Alternating the order spreads effects of running first or last over both sides of a pair.
    const bool referenceFirst = round % 2 == 0;
    LastJob.reset();
    LastHand.reset();
    std::string line;
    const std::function<std::string()> runs[] = {[this] { return handRun(); }, [this] { return jobRun(); },
                                                 [this] { return OnePass.ffmpegRun(); },
                                                 [this] { return OnePass.onePassRun(); }};
    // Even rounds run by hand, job, ffmpeg, one-pass; odd rounds go backwards, so i = 0 picks
    // index 3, the one-pass run. measuring() is asked before each run, so a problem ends the round
    // there.
    for (int i = 0; i < 4 && measuring(); ++i) line += runs[referenceFirst ? i : 3 - i]();
    // A round counts only as a pair.
    if (!measuring()) return line;
    // This comes after the round's runs, so the one-pass run compares its size with a by-hand file
    // of an earlier round.
    OnePass.setTwoPassBytes(HandMkvBytes);
    // This stands before the return below because the one-pass pairs do not need LastJob, and
    // because count also empties OnePass's figures for the next round.
    OnePass.count(LastHand ? std::optional<double>(LastHand->Seconds) : std::nullopt, LastHand ? LastHand->CpuSeconds : 0);
    if (!LastJob || !LastHand) return line;
    Row.addRun(LastJob->Seconds, LastJob->CpuSeconds, 0);
    Row.addReference(LastHand->Seconds, LastHand->CpuSeconds);
    // The part up to the check exists when the log had a "Checking " line. Its CPU time is left
    // out, since the figure known is for the whole command.
    if (LastJob->UpToCheck) {
        UpToCheckRow.addRun(*LastJob->UpToCheck, std::nullopt, 0);
        UpToCheckRow.addReference(LastHand->Seconds, LastHand->CpuSeconds);
    }
    return line;
}

std::string MkvRounds::jobRun() {
    primeMkvWrites(Feature, Folder);
    FolderPeak peak(JobFolder);
    const ProcessResult run = runProgram({*Cli, "mkv", Feature.Path, "-o", JobOutput, "--muxer", "mkvmerge"}, true);
    const std::uint64_t peakBytes = peak.stop();
    stopIfInterrupted();
    // The size and the work folder must be looked at before renewFolder, and the verdict on them
    // follows from these saved values.
    const std::int64_t mkvBytes = fileSize(JobOutput);
    const bool workLeft = fs::exists(JobOutput + ".work");
    renewFolder(JobFolder);
    Row.Problem = jobRunProblem("korvath-cli mkv", run, mkvBytes, JobOutput, workLeft ? "its work folder" : nullptr);
    if (!Row.Problem.empty()) return "  korvath-cli mkv failed";
    // Both runs mux the same streams with the same options: the files differ only in their
    // names, dates and identifiers.
    if (HandMkvBytes > 0 && std::llabs(mkvBytes - HandMkvBytes) > HandMkvBytes / 1000) {
        // HandMkvBytes is this round's by-hand size in even rounds and an earlier one in odd
        // rounds, where the job runs first. A tenth of a percent is allowed: 5,000,000 bytes for a
        // file of 5,000,000,000.
        Row.Problem = "korvath-cli mkv made " + std::to_string(mkvBytes) + " bytes, mkvmerge by hand " +
                      std::to_string(HandMkvBytes);
        return "  korvath-cli mkv differs";
    }
    // The job's log lines mark its steps: the options file is written after the demux.
    JobTimes times;
    LogSteps steps(run);
    const auto written = steps.next("Writing ", "options.json");
    const auto muxing = steps.next("Muxing ");
    const auto checking = steps.next("Checking ");
    const auto done = steps.next("Done.");
    if (written && muxing && checking && done) {
        // Marks at 10, 10.2, 40 and 42 s in a run of 42.5 s give demux 10, mkvmerge 29.8, check
        // and removal 2, end 0.5. The 0.2 s between the options file and "Muxing " belong to no
        // step.
        times = {*written, *checking - *muxing, *done - *checking, run.Seconds - *done};
        Job.push_back(times);
    }
    // checking is handed over as an optional, so the up-to-check row needs that mark alone, while
    // the step times above need all four.
    LastJob = Timed{run.Seconds, run.CpuSeconds, checking};
    JobPeakRssKiB = std::max(JobPeakRssKiB, run.PeakMemoryKiB);
    JobPeak.push_back(peakBytes);
    char text[160];
    std::snprintf(text, sizeof text, "  mkv %.2f s (demux %.2f, mkvmerge %.2f, check+removal %.2f), peak %.0f MiB |",
                  run.Seconds, times.Demux, times.Mux, times.CheckAndRemoval, peakBytes / MiB);
    return text;
}

std::string MkvRounds::handRun() {
    primeMkvWrites(Feature, Folder);
    // One sampler spans both programs, because the demuxed files are still there while mkvmerge
    // writes its output.
    FolderPeak peak(HandFolder);
    const ProcessResult demux = runProgram(
        {*Cli, "demux", Feature.Path, "-o", HandWork, "--lpcm", "wav", "--subs", "convert"}, true);
    stopIfInterrupted();
    ProcessResult mux;
    const std::vector<std::string> files = demuxedFiles();
    // The options file names the dry run's files, so mkvmerge is started just when the demux made
    // exactly those; otherwise mux keeps its default values and the checks below name the problem.
    if (demux.succeeded() && files == Demuxed) mux = runProgram({"mkvmerge", "@" + OptionsFile}, true);
    const std::uint64_t peakBytes = peak.stop();
    stopIfInterrupted();
    const std::int64_t mkvBytes = fileSize(HandOutput);
    // mkvmerge -J is timed until it succeeds once, outside the demux and mux times, and has to run
    // before HandOutput is removed.
    if (demux.succeeded() && mkvmergeSucceeded(mux) && !IdentifySeconds) {
        const ProcessResult identify = runProgram({"mkvmerge", "-J", HandOutput}, true);
        if (identify.succeeded()) IdentifySeconds = identify.Seconds;
    }
    // Removal is timed by itself because the job's last step includes it too; the notes print the
    // median beside that step.
    const auto removing = std::chrono::steady_clock::now();
    for (const std::string& path : files) removeFile(path);
    Removal.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - removing).count());
    removeFile(HandOutput);
    // The verdicts come after the removal, so a failed run leaves no large files behind either.
    if (!demux.succeeded()) {
        Row.Problem = problemOf("korvath-cli demux", demux);
        return "  demux failed";
    }
    if (files != Demuxed) {
        Row.Problem = "korvath-cli demux wrote " + std::to_string(files.size()) + " files where the dry run wrote " +
                      std::to_string(Demuxed.size());
        return "  demux differs";
    }
    if (!mkvmergeSucceeded(mux) || mkvBytes <= 0) {
        Row.Problem = problemOf("mkvmerge", mux);
        return "  mkvmerge failed";
    }
    HandMkvBytes = mkvBytes;
    // The by-hand time is the sum of the two programs; listing the files between them is not
    // counted.
    LastHand = Timed{demux.Seconds + mux.Seconds, demux.CpuSeconds + mux.CpuSeconds, std::nullopt};
    HandDemux.push_back(demux.Seconds);
    HandMux.push_back(mux.Seconds);
    HandPeak.push_back(peakBytes);
    char text[128];
    std::snprintf(text, sizeof text, "  by hand %.2f s (demux %.2f, mkvmerge %.2f), peak %.0f MiB |",
                  demux.Seconds + mux.Seconds, demux.Seconds, mux.Seconds, peakBytes / MiB);
    return text;
}

void MkvRounds::cleanUp() {
    // The error_code keeps a folder that cannot be removed from stopping the rest of the clean-up.
    std::error_code ignored;
    fs::remove_all(JobFolder, ignored);
    fs::remove_all(HandFolder, ignored);
    for (const std::string& copy : mkvPrimingCopies(Folder)) removeFile(copy);
    OnePass.cleanUp();
}

void MkvRounds::printNotes(std::FILE* out) const {
    // Returning here also leaves out OnePass's notes, which are printed at the end of this method.
    if (!Row.Skipped.empty() || (JobPeak.empty() && HandPeak.empty())) return;
    std::fprintf(out, "korvath-cli mkv: up to the check: the job's time until its \"Checking \" line (its demux, options "
                      "file and mkvmerge), against the same by-hand runs; the rest of the whole command is the check, "
                      "the rename and the work folder's removal.\n");
    const auto most = [](const std::vector<std::uint64_t>& values) {
        // An empty list gives 0, since max_element would return end(), which must not be
        // dereferenced. Either list can be empty when the other is not, if a problem came up
        // between the two runs.
        return values.empty() ? 0.0 : *std::max_element(values.begin(), values.end()) / MiB;
    };
    const double source = Feature.Bytes / MiB;
    std::fprintf(out, "korvath-cli mkv on %.0f MiB: peak disk use %.0f MiB beside the output (%.2fx the source; by "
                      "hand %.0f MiB, %.2fx)\n",
                 source, most(JobPeak), most(JobPeak) / source, most(HandPeak), most(HandPeak) / source);
    // The steps are split into one list per step, so each median is taken separately and the four
    // need not come from the same run.
    std::vector<double> demux, mux, checkAndRemoval, end;
    for (const JobTimes& times : Job) {
        demux.push_back(times.Demux);
        mux.push_back(times.Mux);
        checkAndRemoval.push_back(times.CheckAndRemoval);
        end.push_back(times.End);
    }
    std::fprintf(out, "  medians: mkv: demux %s, mkvmerge %s, check and work folder removal %s, after \"Done.\" %s; "
                      "by hand: demux %s, mkvmerge %s\n",
                 secondsText(median(demux)).c_str(), secondsText(median(mux)).c_str(),
                 secondsText(median(checkAndRemoval)).c_str(), secondsText(median(end)).c_str(),
                 secondsText(median(HandDemux)).c_str(), secondsText(median(HandMux)).c_str());
    std::fprintf(out, "  on their own: mkvmerge --version (in the job's demux step) %s, mkvmerge -J of the result %s, "
                      "removing the demuxed files %s (median); peak RSS of korvath-cli mkv with mkvmerge %.1f MiB (not "
                      "judged: mostly mkvmerge's)\n",
                 secondsText(VersionSeconds).c_str(), secondsText(IdentifySeconds).c_str(),
                 secondsText(median(Removal)).c_str(), JobPeakRssKiB / 1024.0);
    OnePass.printNotes(out);
}

} // namespace korvath::bench
