#include "MkvCommand.h"

#include "MkvJob.h"
#include "StderrNotes.h"
#include "TrackFlags.h"
#include "XplCommand.h"

#include <iostream>
#include <stdexcept>

namespace korvath::cli {

namespace {

using nlohmann::ordered_json;

ordered_json reportJson(const mkv::MkvResult& result, bool dryRun) {
    ordered_json tracks = ordered_json::array();
    for (const mkv::MuxTrack& track : result.Plan.Tracks) {
        ordered_json flags = ordered_json::array();
        for (const mkv::TrackFlagInfo& flag : mkv::TrackFlagTable)
            if (flag.Of(track)) flags.push_back(flag.ReportName);
        ordered_json appended = ordered_json::array(), appendedSync = ordered_json::array();
        for (const mkv::AppendedPart& part : track.Appended) {
            appended.push_back(part.Path);
            appendedSync.push_back(part.SyncMs);
        }
        tracks.push_back({{"kind", mkv::trackTypeName(track.Kind)},
                          {"file", track.Path},
                          {"appended", appended},
                          {"appended_sync_ms", appendedSync},
                          {"name", track.Name},
                          {"language", track.Language.empty() ? ordered_json(nullptr) : ordered_json(track.Language)},
                          {"sync_ms", track.SyncMs},
                          {"flags", flags}});
    }
    return {{"file", result.Output},
            {"options", result.OptionsFile},
            {"work_folder", result.WorkFolder.empty() ? ordered_json(nullptr) : ordered_json(result.WorkFolder)},
            {"dry_run", dryRun},
            {"tracks", tracks},
            {"chapters", result.Plan.Chapters.size()},
            {"check", {{"passed", result.Checked}, {"problems", result.Problems}}}};
}

} // namespace

int runMkvCommand(const Request& request, ConsoleLog& log, InterruptControl& control, const Formatter& format,
                  ProgressBar* bar) {
    mkv::MkvJob job(log, control, format);
    control.OnInterrupt = [&job] { job.cancel(); };
    mkv::MkvRequest mkvRequest{request.Source, request.Title, request.MkvOutput, request.DryRun, request.KeepTemp,
                               request.Languages, request.AcceptShort};
    const auto finish = [bar](int status) {
        if (bar) bar->clear();
        return status;
    };
    try {
        if (request.ListTitles) {
            std::size_t chosen = 0;
            const std::vector<XplTitle> titles = job.titles(mkvRequest, chosen);
            if (titles.empty()) throw std::runtime_error("\"" + request.Source + "\" has no playlist: no titles to list");
            for (std::size_t i = 0; i < titles.size(); ++i)
                std::cout << titleListLine(titles[i]) << (i == chosen ? " (made by default)" : "") << '\n';
            std::cout << std::flush;
            return finish(0);
        }
        const mkv::MkvResult result = job.run(mkvRequest);
        // The interrupt is taken once, here: what is said and the exit status both follow it, so
        // no file is said as checked once one came. One that comes later is too late to count.
        const int signal = Interrupts::pending();
        const RunSummary& demuxed = job.summary();
        // An interrupt that cut the demux run short is said as the demux command says it, not
        // as the window's Cancel; one at another stage names its signal.
        if (signal && result.Cancelled && demuxed.stopped()) {
            noteInterruption(signal, demuxed, false, true);
        } else {
            note(job.notes());
            if (signal && result.Cancelled) noteInterruption(signal);
        }
        // The file took its name before the interrupt was seen: it is complete, and checked.
        if (signal && result.Checked)
            noteInterruption(signal, demuxed, true, true);
        else
            for (const std::string& line : mkv::resultNotes(result)) note(line);
        if (request.Json) std::cout << reportJson(result, request.DryRun).dump(2, ' ', false, ordered_json::error_handler_t::replace) << std::endl;
        if (signal) return finish(128 + signal);
        if (result.Cancelled || (!request.DryRun && !result.Checked)) return finish(1);
    } catch (const std::exception& error) {
        if (bar) bar->clear();
        note(error.what());
        note(incompleteOutputNotes(job.incompleteOutputs()));
        return 1;
    }
    return finish(0);
}

} // namespace korvath::cli
