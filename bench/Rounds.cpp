/*
 * Runs each measurement next to its reference, checks what it produced and adds both times to the
 * measurement's row. warmUp() has to come first, because the streams it ticks and the report it
 * keeps are what the demux, rebuild and subpicture rounds work from. Engine passes run in forked
 * children that send their report back as encoded output, while dd and korvath-cli run as
 * programs. A failed check is stored in the row's Problem, which takes that row out of later
 * rounds; a failing dd or an interrupt is thrown and ends the whole run.
 */
#include "Rounds.h"

#include "RebuildPass.h"
#include "Workspace.h"

#include <csignal>
#include <filesystem>
#include <sstream>
#include <stdexcept>

namespace korvath::bench {
namespace {

// The type a signal handler may write while the program reads it; 0 means no signal has come.
volatile std::sig_atomic_t InterruptSignal = 0;

// Only stores the number. The exception is thrown later by stopIfInterrupted(), in normal code,
// where unwinding is allowed.
void onInterrupt(int signal) {
    InterruptSignal = signal;
}

std::uint64_t expectedOutputBytes(const EvoSummary& summary) {
    std::uint64_t total = 0;
    for (const auto& stream : summary.Streams) total += stream.ExpectedOutputBytes;
    return total;
}

// "  read 0.512 s, dd 0.130 s |"
std::string roundText(const char* measured, double seconds, const char* reference, double referenceSeconds) {
    char text[128];
    std::snprintf(text, sizeof text, "  %s %.3f s, %s %.3f s |", measured, seconds, reference, referenceSeconds);
    return text;
}

struct ChildPass {
    PassReport Report;
    ProcessResult Process;
};

// A pass in a forked child, so that its peak memory is its own; a crash or a pass error is
// the row's problem.
ChildPass passInChild(const std::function<PassReport()>& pass, Measurement& row) {
    ChildPass result;
    // The report crosses the process boundary as text: the child encodes it to its output and the
    // parent decodes it below.
    result.Process = runInChild([&] { return encode(pass()); });
    stopIfInterrupted();
    result.Report = decode(result.Process.Output);
    if (!result.Process.succeeded()) row.Problem = "the pass's process ended with " + result.Process.statusText();
    // Checked after the exit status so that the pass's own error, which says more, replaces the
    // general text when both are there.
    if (!result.Report.Error.empty()) row.Problem = result.Report.Error;
    return result;
}

} // namespace

void stopIfInterrupted() {
    if (InterruptSignal != 0) throw Interrupted{InterruptSignal};
}

ProcessResult runDd(const std::string& from, const std::string& to) {
    ProcessResult dd = runProgram({"dd", "if=" + from, "of=" + to, "bs=1M"}, false);
    // Looked at before dd's status, so a copy cut short by an interrupt ends as Interrupted and
    // not as a dd failure.
    stopIfInterrupted();
    if (!dd.succeeded()) throw std::runtime_error("dd ended with " + dd.statusText());
    return dd;
}

ProcessResult runDdCopy(const std::string& from, const std::string& to) {
    // seek_bytes makes seek count bytes; without it, seek=1000 would skip 1000 blocks of 1 MiB.
    // The copy ends up 1000 bytes longer than its source, with a gap at the start.
    ProcessResult dd = runProgram({"dd", "if=" + from, "of=" + to, "bs=1M", "oflag=seek_bytes",
                                   "seek=" + std::to_string(CopyReferenceOffset)},
                                  false);
    stopIfInterrupted();
    if (!dd.succeeded()) throw std::runtime_error("dd ended with " + dd.statusText());
    return dd;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // Blank lines are kept, so that line i still belongs to entry i of the run's LineTimes. A
    // final newline adds no empty line at the end.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

SlotSet layoutSlots() {
    SlotSet slots;
    for (const auto& stream : SyntheticStreams)
        if (stream.Slot >= 0) slots.tick(stream.Group, stream.Slot);
    return slots;
}

// Must run before the measurements: until then the signals keep their default action, and
// stopIfInterrupted() has nothing to see.
void watchInterrupts() {
    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);
}

// Src is a reference, so the source passed in must outlive this object. After the move only the
// member Cli may be used, not the parameter.
Rounds::Rounds(const Source& source, const std::string& folder, std::optional<std::string> cli, std::string skipReason)
    : Src(source), Copy(folder + "/korvath-bench-copy.evo"), OutputBase(folder + "/korvath-bench-out"),
      CliFolder(folder + "/korvath-bench-cli-out"), Cli(std::move(cli)) {
    if (!Cli) {
        CliDemuxRow.Skipped = CliWholeRow.Skipped = skipReason;
        return;
    }
    std::filesystem::create_directories(CliFolder);
    // cliRound() adds up whatever the folder holds, so files left from an earlier run would spoil
    // its byte count.
    emptyFolder(CliFolder);
}

// The warm-up still runs its read pass afterwards, since the subpicture row needs the ticks and
// the detection report too.
void Rounds::measureSubsOnly() {
    for (Measurement* row : {&ReadRow, &DemuxRow, &RebuildRow, &CliDemuxRow, &CliWholeRow})
        row->Skipped = "skipped (--subs-only)";
}

PassReport Rounds::warmUp() {
    runDd(Src.Path, "/dev/null");
    primeWrites();
    // The pass is charged to ReadRow, so a failure here already fails that row; its time is not
    // added as a run.
    const PassReport found = passInChild([&] { return readPass(Src.Path); }, ReadRow).Report;
    Detection = found;
    Ticked = found.Found;
    if (Src.Summary) {
        if (!(found.Found == layoutSlots()) && ReadRow.Problem.empty())
            ReadRow.Problem = "found " + found.Found.describe() + ", the file holds " + layoutSlots().describe();
        // For a generated file the known layout is ticked even when detection found something
        // else, so the later passes are still checked against every stream with a slot.
        Ticked = layoutSlots();
    }
    return found;
}

std::string Rounds::runRound(int round) {
    // Round 1 runs the measured pass first, round 2 the reference, and so on in turn.
    const bool referenceFirst = round % 2 == 0;
    std::string line;
    if (ReadRow.Problem.empty() && ReadRow.Skipped.empty()) line += readRound(referenceFirst);
    if (DemuxRow.Problem.empty() && DemuxRow.Skipped.empty()) line += demuxRound(referenceFirst);
    if (RebuildRow.Problem.empty() && RebuildRow.Skipped.empty()) line += rebuildRound(referenceFirst);
    // CliWholeRow decides for both cli rows: when only the start of the demux run can't be found,
    // the whole command goes on being measured.
    if (Cli && CliWholeRow.Problem.empty() && CliWholeRow.Skipped.empty()) line += cliRound(referenceFirst);
    if (SubsRow.Problem.empty()) line += subsRound(referenceFirst);
    return line;
}

void Rounds::cleanUp() {
    removeFile(Copy);
    // The names follow from the ticked streams, so before warmUp() has filled Ticked there are no
    // outputs to name.
    for (const auto& path : outputPaths(OutputBase, Ticked)) removeFile(path);
    if (Cli) std::filesystem::remove_all(CliFolder);
}

// The copy is removed once dd has ended, so the delete is not in dd's times and the next writer
// finds the space free.
ProcessResult Rounds::ddCopy() {
    ProcessResult dd = runDdCopy(Src.Path, Copy);
    removeFile(Copy);
    return dd;
}

// The copy's time is thrown away. It has to come directly before each measured writer, or memory
// could lie idle in between and be handed back.
void Rounds::primeWrites() {
    runDd(Src.Path, Copy);
    removeFile(Copy);
}

// No priming copy here: neither the pass nor dd writes a file.
std::string Rounds::readRound(bool referenceFirst) {
    ProcessResult dd;
    if (referenceFirst) dd = runDd(Src.Path, "/dev/null");
    const ChildPass pass = passInChild([&] { return readPass(Src.Path); }, ReadRow);
    if (!referenceFirst) dd = runDd(Src.Path, "/dev/null");
    if (Src.Summary && ReadRow.Problem.empty() && pass.Report.Frames[0] != Src.Summary->VideoFrames)
        ReadRow.Problem = "counted " + std::to_string(pass.Report.Frames[0]) + " frames, the file holds " +
                          std::to_string(Src.Summary->VideoFrames);
    // A run counts only once its checks have passed. The reference is added either way, which
    // can't shift the pairs, as a row with a problem is not run again.
    if (ReadRow.Problem.empty()) ReadRow.addRun(pass.Report.Seconds, pass.Process.CpuSeconds, pass.Process.PeakMemoryKiB);
    ReadRow.addReference(dd.Seconds, dd.CpuSeconds);
    return roundText("read", pass.Report.Seconds, "dd", dd.Seconds);
}

std::string Rounds::demuxRound(bool referenceFirst) {
    ProcessResult dd;
    if (referenceFirst) {
        primeWrites();
        dd = ddCopy();
    }
    // Primed again even when the reference has just primed, so that both writers start directly
    // after the same kind of copy.
    primeWrites();
    const ChildPass pass = passInChild([&] { return demuxPass(Src.Path, Ticked, OutputBase, Detection); }, DemuxRow);
    if (Src.Summary && DemuxRow.Problem.empty()) {
        if (pass.Report.Frames[0] != Src.Summary->VideoFrames)
            DemuxRow.Problem = "counted " + std::to_string(pass.Report.Frames[0]) + " frames, the file holds " +
                               std::to_string(Src.Summary->VideoFrames);
        // Stops at the first wrong file, so Problem names that one and is not overwritten by later
        // ones. Streams with a negative slot have no output to look at.
        for (std::size_t i = 0; i < SyntheticStreams.size() && DemuxRow.Problem.empty(); ++i) {
            const auto& stream = SyntheticStreams[i];
            if (stream.Slot < 0) continue;
            const std::string path = outputPath(OutputBase, stream.Group, stream.Slot);
            const auto expected = Src.Summary->Streams[i].ExpectedOutputBytes;
            if (fileSize(path) != static_cast<std::int64_t>(expected))
                DemuxRow.Problem = path + " holds " + std::to_string(fileSize(path)) + " bytes, expected " +
                                   std::to_string(expected);
        }
    }
    // Removed only after their sizes were checked, and before the priming and dd copy below, which
    // would otherwise share the disk with them.
    for (const auto& path : outputPaths(OutputBase, Ticked)) removeFile(path);
    if (!referenceFirst) {
        primeWrites();
        dd = ddCopy();
    }
    if (DemuxRow.Problem.empty()) DemuxRow.addRun(pass.Report.Seconds, pass.Process.CpuSeconds, pass.Process.PeakMemoryKiB);
    DemuxRow.addReference(dd.Seconds, dd.CpuSeconds);
    return roundText("demux", pass.Report.Seconds, "dd copy", dd.Seconds);
}

// The rebuilt copy goes where dd's copy goes; it must hold every pack but the dropped
// stream's.
std::string Rounds::rebuildRound(bool referenceFirst) {
    ProcessResult dd;
    if (referenceFirst) {
        primeWrites();
        dd = ddCopy();
    }
    primeWrites();
    const ChildPass pass = passInChild([&] { return rebuildPass(Src.Path, Copy, Detection); }, RebuildRow);
    // The size has to be read before the copy goes, because dd's copy uses the same path.
    const std::int64_t written = fileSize(Copy);
    removeFile(Copy);
    if (Src.Summary && RebuildRow.Problem.empty() && written != static_cast<std::int64_t>(expectedCopyBytes(*Src.Summary)))
        RebuildRow.Problem = "the copy holds " + std::to_string(written) + " bytes, expected " +
                             std::to_string(expectedCopyBytes(*Src.Summary));
    if (!referenceFirst) {
        primeWrites();
        dd = ddCopy();
    }
    if (RebuildRow.Problem.empty()) RebuildRow.addRun(pass.Report.Seconds, pass.Process.CpuSeconds, pass.Process.PeakMemoryKiB);
    RebuildRow.addReference(dd.Seconds, dd.CpuSeconds);
    return roundText("rebuild", pass.Report.Seconds, "dd copy", dd.Seconds);
}

// One whole korvath-cli demux run. Its demux run starts with its "Opening file " line, the
// second of the command (the detection run logs the first).
std::string Rounds::cliRound(bool referenceFirst) {
    ProcessResult dd;
    if (referenceFirst) {
        primeWrites();
        dd = ddCopy();
    }
    primeWrites();
    const ProcessResult run = runProgram({*Cli, "demux", Src.Path, "-o", CliFolder}, true);
    stopIfInterrupted();
    // Empties the folder for the next round and returns the bytes that were in it, so the outputs
    // are checked and cleared in one step.
    const std::uint64_t written = emptyFolder(CliFolder);
    if (!referenceFirst) {
        primeWrites();
        dd = ddCopy();
    }
    if (!run.succeeded())
        CliWholeRow.Problem = "korvath-cli ended with " + run.statusText() + ": " + run.Errors;
    else if (Src.Summary && written != expectedOutputBytes(*Src.Summary))
        CliWholeRow.Problem = "its outputs hold " + std::to_string(written) + " bytes, expected " +
                              std::to_string(expectedOutputBytes(*Src.Summary));
    if (!CliWholeRow.Problem.empty()) {
        // Without a good run neither row can be timed, so both get the problem, and this round
        // adds no run or reference to either.
        CliDemuxRow.Problem = CliWholeRow.Problem;
        return "  korvath-cli failed";
    }
    CliWholeRow.addRun(run.Seconds, run.CpuSeconds, run.PeakMemoryKiB);
    std::optional<double> demuxRun;
    const auto lines = linesOf(run.Output);
    int openings = 0;
    // The time left after the second opening line is the demux run: a command of 2.10 s whose
    // second such line came at 0.60 s gives 1.50 s.
    for (std::size_t i = 0; i < lines.size() && i < run.LineTimes.size() && !demuxRun; ++i)
        if (lines[i].rfind("Opening file ", 0) == 0 && ++openings == 2) demuxRun = run.Seconds - run.LineTimes[i];
    if (demuxRun)
        CliDemuxRow.addRun(*demuxRun, std::nullopt, run.PeakMemoryKiB);
    else
        CliDemuxRow.Problem = "its stdout has no second \"Opening file \" line to time the demux run from";
    // One dd copy serves as the reference of both rows, since both are timed from the same
    // command.
    CliDemuxRow.addReference(dd.Seconds, dd.CpuSeconds);
    CliWholeRow.addReference(dd.Seconds, dd.CpuSeconds);
    char demuxText[64];
    std::snprintf(demuxText, sizeof demuxText, "cli demux run %.3f s, whole", demuxRun.value_or(0));
    return roundText(demuxText, run.Seconds, "dd copy", dd.Seconds);
}

// The converting demux pass against the same pass writing "SP" records, both into the output
// folder; the converted pass must write a subtitle for every whole unit the generator wrote.
std::string Rounds::subsRound(bool referenceFirst) {
    // Both variants go through this one path, priming and removal included, so they differ only in
    // how subpictures are written. A failure in either one is put down to SubsRow.
    const auto demux = [&](SubpictureOutput subpictures) {
        primeWrites();
        const ChildPass pass =
            passInChild([&] { return demuxPass(Src.Path, Ticked, OutputBase, Detection, subpictures); }, SubsRow);
        for (const auto& path : outputPaths(OutputBase, Ticked)) removeFile(path);
        return pass;
    };
    ChildPass records;
    if (referenceFirst) records = demux(SubpictureOutput::Records);
    const ChildPass converted = demux(SubpictureOutput::Converted);
    if (!referenceFirst) records = demux(SubpictureOutput::Records);
    if (Src.Summary && SubsRow.Problem.empty()) {
        int units = 0;
        // Sums the whole units of all subpicture streams: two streams with 40 and 25 must give 65
        // subtitles.
        for (std::size_t i = 0; i < SyntheticStreams.size(); ++i)
            if (SyntheticStreams[i].Kind == SyntheticKind::Subpicture)
                units += static_cast<int>(Src.Summary->Streams[i].WholeUnits);
        if (converted.Report.Subtitles != units)
            SubsRow.Problem = "converted " + std::to_string(converted.Report.Subtitles) + " subtitles, the file holds " +
                              std::to_string(units) + " whole units";
    }
    if (SubsRow.Problem.empty())
        SubsRow.addRun(converted.Report.Seconds, converted.Process.CpuSeconds, converted.Process.PeakMemoryKiB);
    // The reference here is the engine's own pass writing records and not dd, so the ratio shows
    // what converting adds: 1.02 means 2 % more time.
    SubsRow.addReference(records.Report.Seconds, records.Process.CpuSeconds);
    return roundText("converting", converted.Report.Seconds, "records", records.Report.Seconds);
}

} // namespace korvath::bench
