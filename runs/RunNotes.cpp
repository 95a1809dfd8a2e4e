/*
 * Turns a run's summary into one-line notes on what is missing or partial. outcomeNotes picks the
 * set: a run stopped by Cancel gets the stop and its outputs' sizes, while one that finished gets
 * the notes on absent streams, undetected streams and empty outputs. A run that ended in an error
 * has its list of outputs handed straight to incompleteOutputNotes, without a summary.
 */
#include "RunNotes.h"

#include "HexText.h"

namespace korvath {

namespace {

// The list is taken by value, so its strings can be moved out without touching the caller's.
void append(RunNotes& notes, RunNotes more) {
    for (std::string& note : more) notes.push_back(std::move(note));
}

} // namespace

std::string createdFolderNote(const std::string& folder) {
    return "created output folder \"" + folder + "\"";
}

std::string noProgramStreamNote(const std::string& source) {
    return "no program stream found in \"" + source + "\"";
}

// A stream that first appears beyond the fast check's limit was not ticked, so the demux passes
// met it without writing it anywhere.
RunNotes undetectedStreamNotes(const RunSummary& summary) {
    RunNotes notes;
    for (const StreamSummary& stream : summary.Streams) {
        const StreamRecord& record = stream.Record;
        // A slot past the group's outputs could not have been written even if detected: with 8
        // outputs, slot 8 gets no note.
        const bool couldHaveOutput = record.Slot < groupInfo(record.Entry->Group).Outputs;
        if (stream.Detected || stream.Output || !couldHaveOutput) continue;
        notes.push_back(std::string(record.Entry->SightText) + std::to_string(record.Slot) +
                        " was not found by the detection run and has no output; use --no-fast-check to demux it");
    }
    return notes;
}

RunNotes emptyOutputNotes(const RunSummary& summary) {
    RunNotes notes;
    for (const WrittenOutput& output : summary.Outputs) {
        // A conversion makes its files at the first whole subpicture: before that there is none.
        if (output.Converted && output.Files.empty())
            notes.push_back("\"" + output.Path + "\" received " + (output.Bytes == 0 ? "no bytes" : "no whole subpicture") +
                            "; no file was made");
        else if (output.Bytes == 0)
            notes.push_back("\"" + output.Path + "\" received no bytes; it is left empty");
    }
    return notes;
}

// A converted output is named by the files it made, which are on disk; its stem is not.
RunNotes incompleteOutputNotes(const std::vector<WrittenOutput>& outputs) {
    RunNotes notes;
    auto noteFile = [&notes](const WrittenOutput& file) {
        notes.push_back("incomplete output \"" + file.Path + "\" (" + std::to_string(file.Bytes) + " bytes)");
    };
    for (const WrittenOutput& output : outputs) {
        if (!output.Converted) noteFile(output);
        for (const WrittenOutput& file : output.Files) noteFile(file);
    }
    return notes;
}

RunNotes incompleteOutputNotes(const RunSummary& summary) {
    return incompleteOutputNotes(summary.Outputs);
}

RunNotes undetectedCopyStreamNotes(const RunSummary& summary) {
    RunNotes notes;
    // Copy is set by summariseRebuild; detection and demux summaries leave it empty and get no
    // notes here.
    if (!summary.Copy) return notes;
    for (const CopyStream& stream : summary.Copy->Streams) {
        // Without a new id there is nothing to name as the stream's id in the copy, and the note
        // below reads it.
        if (stream.Detected || !stream.NewId) continue;
        notes.push_back(std::string(stream.Entry->SightText) + std::to_string(stream.Entry->slotOf(stream.Id)) + " (id " +
                        hexId(stream.Id) + ") was not found by the detection run; it is kept in the copy as " +
                        hexId(*stream.NewId));
    }
    return notes;
}

RunNotes outcomeNotes(const RunSummary& summary) {
    // A stopped run has not read its whole source, so notes on absent streams or empty outputs
    // would be premature.
    if (summary.stopped()) {
        RunNotes notes{"stopped by Cancel before the end of \"" + summary.Source + "\""};
        append(notes, incompleteOutputNotes(summary));
        return notes;
    }
    RunNotes notes;
    if (summary.Streams.empty()) notes.push_back(noProgramStreamNote(summary.Source));
    // A rebuild's summary has each stream's Output cleared, so without this test its undetected
    // streams would be reported as lacking an output.
    if (summary.Demuxed) append(notes, undetectedStreamNotes(summary));
    append(notes, undetectedCopyStreamNotes(summary));
    append(notes, emptyOutputNotes(summary));
    return notes;
}

} // namespace korvath
