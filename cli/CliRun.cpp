#include "CliRun.h"

#include "CommandLine.h"
#include "ConsoleLog.h"
#include "Interrupts.h"
#include "JsonReport.h"
#include "MkvCommand.h"
#include "Jobs.h"
#include "OutputFolder.h"
#include "PackedSource.h"
#include "PacketsCommand.h"
#include "StderrNotes.h"
#include "SourceFile.h"
#include "SubsCommand.h"
#include "SystemLocale.h"
#include "XplCommand.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <optional>
#include <stop_token>
#include <stdexcept>
#include <unistd.h>

namespace korvath::cli {

namespace {

// Ticks exactly the listed boxes; a stream listed by its id ticks its slot's box and, unless the
// box is listed too, narrows the slot to the streams listed so. A listed slot or stream the
// detection run did not find is refused, as nothing would be written for it.
void tickListed(Jobs& jobs, const std::vector<BoxRef>& listed) {
    StreamPanel& panel = jobs.Panel;
    for (const BoxRef& box : listed) {
        if (!panel.box(box.Group, box.Box).Enabled)
            throw std::runtime_error(listName(box) + ": the detection run found no stream in this slot");
        if (box.Stream && !jobs.state().find(box.Stream->Space, box.Stream->Code))
            throw std::runtime_error(listName(box) + ": the detection run found no such stream");
    }
    for (const BoxRef& box : listed) {
        const bool wholeSlot = std::any_of(listed.begin(), listed.end(), [&](const BoxRef& other) {
            return !other.Stream && other.Group == box.Group && other.Box == box.Box;
        });
        if (box.Stream && !wholeSlot) jobs.Choice.choose(*box.Stream, box.Group, box.Box);
    }
    for (const StreamGroupInfo& group : StreamGroups) {
        for (int box = 0; box < group.Outputs; ++box) {
            bool ticked = false;
            for (const BoxRef& entry : listed) ticked = ticked || (entry.Group == group.Group && entry.Box == box);
            panel.setTicked(group.Group, box, ticked);
        }
    }
}

// What the runs of a command left: the summary of the last that reached its end, the notes of
// the last, and the outputs an error left incomplete.
struct LastRun {
    RunSummary Summary;
    RunNotes Notes;
    std::vector<WrittenOutput> Incomplete;

    // After Read EVO and Read XPL, which the panel model made.
    void tookFrom(const Jobs& model) {
        Summary = model.summary();
        Notes = model.notes();
    }
    // After a run made from the model's request: its error raised again.
    template <typename Outcome>
    void took(Outcome outcome) {
        Notes = std::move(outcome.Notes);
        Incomplete = std::move(outcome.Incomplete);
        if (outcome.Error) std::rethrow_exception(outcome.Error);
        Summary = std::move(outcome.Summary);
    }
};

} // namespace

int runCli(int argc, const char* const* argv) {
    auto parsed = parseCommandLine(argc, argv);
    if (const int* status = std::get_if<int>(&parsed)) return *status;
    const Request& request = std::get<Request>(parsed);
    if (request.Cmd == Command::Packets) return runPacketsCommand(request.Source);

    Interrupts::install();
    const Formatter format = systemFormatter();
    // On a terminal the bar shares stderr with the notes, and with the log under --json: the log
    // takes the bar's line away before it prints.
    std::optional<ProgressBar> bar;
    if (::isatty(STDERR_FILENO)) bar.emplace(stderr, format.decimalSeparator());
    ConsoleLog log(request.Json ? stderr : stdout, bar ? &*bar : nullptr);
    InterruptControl control;
    if (request.Cmd == Command::Mkv) return runMkvCommand(request, log, control, format, bar ? &*bar : nullptr);
    // The window-free model: Read EVO and Read XPL fill its boxes, which make the requests.
    Jobs jobs(log, control, request.Options, format);
    // The runs of the command stop on its interrupts.
    std::stop_source stop;
    control.OnInterrupt = [&stop] { stop.request_stop(); };
    LastRun last;

    try {
        if (request.Cmd == Command::Subs) {
            checkOutputFolder(request.Options.OutputFolder);
            // A source that cannot be read, or holds no subpicture records, is refused before a
            // folder is made.
            SourceFile source(request.Source);
            std::vector<std::uint8_t> head = readSpRecordsHead(source);
            if (makeOutputFolder(request.Options.OutputFolder))
                note("created output folder \"" + request.Options.OutputFolder + "\"");
            runSubsCommand(request, source, std::move(head), log);
            if (bar) bar->clear();
            return 0;
        }
        jobs.setSource(request.Source);
        if (request.Cmd == Command::Xpl) {
            runXplCommand(jobs, request);
            if (request.Json)
                writeXplReport(std::cout, jobs, request);
            if (bar) bar->clear();
            return 0;
        }
        const bool writes = request.Cmd == Command::Demux || request.Cmd == Command::Rebuild;
        // demux --title N without a playlist: the title N of the DVD the source is a VOB of.
        if (request.Cmd == Command::Demux && request.Playlist.empty() && request.Title)
            jobs.setDvdTitle(static_cast<int>(*request.Title));
        if (writes) checkOutputFolder(request.Options.OutputFolder);
        jobs.runDetection(stop.get_token());
        // An interrupt during detection ends the program after its "Done.".
        const bool interruptedEarly = Interrupts::pending() != 0;
        if (!interruptedEarly) {
            if (jobs.summary().Streams.empty())
                throw std::runtime_error(noProgramStreamNote(request.Source));
            // The run's notes replace the detection's: what the DVD's IFO files lack is said now.
            if (const disc::DvdSource* dvd = jobs.dvd(); dvd && writes && !dvd->Problem.empty()) note(dvd->problemNote());
            // As "Read XPL" after "Read EVO" in the window: the playlist names and ticks the boxes.
            if (!request.Playlist.empty()) runXplCommand(jobs, request);
            last.tookFrom(jobs);
            if (request.Streams) tickListed(jobs, *request.Streams);
            // Without --streams a demux writes every stream found, also subpicture 16-31. A
            // rebuild keeps the window's choice: those stay out of the copy unless listed.
            else if (request.Cmd == Command::Demux) jobs.Panel.tickBoxesTheWindowLacks();
            // Before the output folder is made: the rebuild run would refuse it only then.
            if (request.Cmd == Command::Rebuild) requirePackedSource(request.Source);
            // The runs would make it too; made here, the note comes before the run's log.
            if (writes && jobs.Panel.demuxEnabled() && makeOutputFolder(request.Options.OutputFolder))
                note(createdFolderNote(request.Options.OutputFolder));
            if (request.Cmd == Command::Demux) {
                if (!jobs.Panel.demuxEnabled()) throw std::runtime_error("no stream is ticked: nothing to demux");
                last.took(runs::demux(jobs.runHost(), jobs.demuxRequest(stop.get_token())));
            }
            if (request.Cmd == Command::Rebuild) {
                if (!jobs.Panel.demuxEnabled()) throw std::runtime_error("no stream is ticked: nothing to rebuild");
                last.took(runs::rebuild(jobs.runHost(), jobs.rebuildRequest(stop.get_token())));
            }
        }
        if (interruptedEarly) last.tookFrom(jobs);
        const RunSummary& summary = last.Summary;
        const bool complete = !summary.stopped() && !(interruptedEarly && writes);
        if (const int signal = Interrupts::pending())
            noteInterruption(signal, summary, complete, writes);
        else
            note(last.Notes);
        // Paths and captions are bytes, not always UTF-8 (a Latin-1 file name): what is not
        // valid UTF-8 is shown as U+FFFD rather than failing the report after the run.
        if (request.Json)
            std::cout << jsonReport(summary, complete, [&jobs](const StreamRecord& record) { return jobs.streamLanguage(record); })
                             .dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
                      << std::endl;
    } catch (const std::exception& error) {
        if (bar) bar->clear();
        note(error.what());
        note(incompleteOutputNotes(last.Incomplete));
        return 1;
    }
    if (bar) bar->clear();
    if (const int signal = Interrupts::pending()) return 128 + signal;
    return 0;
}

} // namespace korvath::cli
