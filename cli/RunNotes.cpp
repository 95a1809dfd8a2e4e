/*
 * Words the outcome of a run as lines on stderr, which keeps stdout free for a report. The
 * functions read a run's summary or its list of outputs, pick what the user should know and hand
 * each sentence to note, which adds the program name and flushes. Nothing here changes the summary
 * or the exit status.
 */
#include "RunNotes.h"

#include "CommandLine.h"

#include <csignal>
#include <cstdio>

namespace korvath::cli {

namespace {

std::string signalName(int signal) {
    switch (signal) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    default: return "signal " + std::to_string(signal);
    }
}

std::string hexId(std::uint8_t id) {
    // Four characters such as 0xE0 and the terminating zero fill the buffer exactly; a wider id
    // type would need more room.
    char text[5];
    std::snprintf(text, sizeof text, "0x%02X", id);
    return text;
}

} // namespace

void note(const std::string& text) {
    std::fprintf(stderr, "%s: %s\n", ProgramName, text.c_str());
    std::fflush(stderr);
}

// A stream that first appears beyond the fast check's limit was not ticked, so the demux passes
// met it without writing it anywhere. Slot sharers, MPEG audio and subpicture slots without a
// box stay unwritten whatever the options, and are not named here.
void noteUndetectedStreams(const RunSummary& summary) {
    for (const StreamSummary& stream : summary.Streams) {
        // The slot has to lie below the group's number of outputs: with 8 outputs, slot 7 passes
        // and slot 8 does not.
        const bool couldHaveOutput = stream.Entry->Demuxable && stream.Entry->SlotName && !stream.SharesSlot &&
                                     stream.Slot < groupInfo(stream.Entry->Group).Outputs;
        if (stream.Detected || stream.Output || !couldHaveOutput) continue;
        note(std::string(stream.Entry->SightText) + std::to_string(stream.Slot) +
             " was not found by the detection run and has no output; use --no-fast-check to demux it");
    }
}

void noteUndetectedCopyStreams(const RunSummary& summary) {
    if (!summary.Copy) return;
    for (const CopyStream& stream : summary.Copy->Streams) {
        // A stream without a new id was left out of the copy, so the text about being kept would
        // not fit it, and NewId could not be read below.
        if (stream.Detected || !stream.NewId) continue;
        note(std::string(stream.Entry->SightText) + std::to_string(stream.Entry->slotOf(stream.Id)) + " (id " +
             hexId(stream.Id) + ") was not found by the detection run; it is kept in the copy as " + hexId(*stream.NewId));
    }
}

void noteIncompleteOutputs(const std::vector<WrittenOutput>& outputs) {
    for (const WrittenOutput& output : outputs)
        note("incomplete output \"" + output.Path + "\" (" + std::to_string(output.Bytes) + " bytes)");
}

void noteEmptyOutputs(const RunSummary& summary) {
    for (const WrittenOutput& output : summary.Outputs)
        if (output.Bytes == 0) note("\"" + output.Path + "\" received no bytes; it is left empty");
}

void noteInterruption(int signal, const RunSummary& summary, bool complete, bool writes) {
    // Returns early because the outputs listed further down would otherwise be called incomplete
    // after a finished run.
    if (complete) {
        note("interrupted by " + signalName(signal) + " after the run had finished; the outputs are complete");
        return;
    }
    note("interrupted by " + signalName(signal) + " before the end of \"" + summary.Source + "\"");
    // writes is false for a command that is not expected to produce files, which then is not told
    // that none was written.
    if (writes && summary.Outputs.empty()) note("no output was written");
    // Prints nothing for an empty list, so it needs no test of its own.
    noteIncompleteOutputs(summary.Outputs);
}

} // namespace korvath::cli
