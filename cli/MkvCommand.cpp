/*
 * Runs the mkv command on one MkvJob: it lists titles, makes one file, or makes a file for each
 * suitable title of a DVD. runMkvCommand picks the branch and turns an exception into notes and
 * status 1. The single and the --all path both go through makeTitle, which runs the job, says what
 * happened and derives the exit status. JSON and listings go to stdout and notes to stderr, so a
 * script can read the one without the other. A status above 1 stands for an interrupt, and
 * makeAllTitles relies on that to end its loop.
 */
#include "MkvCommand.h"

#include "DvdDisc.h"
#include "DvdListing.h"
#include "MkvJob.h"
#include "PlaylistListing.h"
#include "StderrNotes.h"
#include "TrackFlags.h"
#include "XplCommand.h"

#include <filesystem>
#include <iostream>
#include <sstream>
#include <stdexcept>

namespace korvath::cli {

namespace {

using nlohmann::ordered_json;

// Built from the plan and the outcome in the result, without asking the job again. ordered_json
// keeps the keys in the order they are written here. An empty language or work folder becomes
// null, so a reader can tell "none" from a text.
ordered_json reportJson(const mkv::MkvResult& result, bool dryRun) {
    ordered_json tracks = ordered_json::array();
    for (const mkv::MuxTrack& track : result.Plan.Tracks) {
        ordered_json flags = ordered_json::array();
        // The names come from the shared flag table, so a flag added there appears in the report
        // without a change here.
        for (const mkv::TrackFlagInfo& flag : mkv::TrackFlagTable)
            if (flag.Of(track)) flags.push_back(flag.ReportName);
        // Both arrays are filled in the same loop: entry i of "appended_sync_ms" belongs to file i
        // of "appended".
        ordered_json appended = ordered_json::array(), appendedSync = ordered_json::array();
        for (const mkv::AppendedPart& part : track.Appended) {
            appended.push_back(part.Path);
            appendedSync.push_back(part.SyncMs);
        }
        tracks.push_back({{"kind", mkv::trackTypeName(track.Kind)},
                          {"file", track.Path},
                          {"stream", track.Stream},
                          {"appended", appended},
                          {"appended_sync_ms", appendedSync},
                          {"name", track.Name},
                          {"language", track.Language.empty() ? ordered_json(nullptr) : ordered_json(track.Language)},
                          {"sync_ms", track.SyncMs},
                          {"flags", flags}});
    }
    // The cast to double comes before the division, so the fraction stays: a StartMs of 90500
    // gives a start_s of 90.5.
    ordered_json chapters = ordered_json::array();
    for (const mkv::MuxChapter& chapter : result.Plan.Chapters)
        chapters.push_back({{"name", chapter.Name}, {"start_s", static_cast<double>(chapter.StartMs) / 1000.0}});
    // "chapters" is only the number of chapters; their names and starts are under
    // "chapter_starts".
    return {{"file", result.Output},
            {"options", result.OptionsFile},
            {"work_folder", result.WorkFolder.empty() ? ordered_json(nullptr) : ordered_json(result.WorkFolder)},
            {"dry_run", dryRun},
            {"tracks", tracks},
            {"chapters", result.Plan.Chapters.size()},
            {"chapter_starts", chapters},
            {"check", {{"passed", result.Checked}, {"problems", result.Problems}}}};
}

// The disc's titles on stdout, one line each or as JSON.
int listTitles(mkv::MkvJob& job, const mkv::MkvRequest& mkvRequest, const Request& request) {
    if (mkv::MkvJob::madeAsDvd(request.Source)) {
        disc::DvdDisc dvd = disc::readDvdDisc(request.Source);
        // A title asked for replaces the default in this local copy, so the "(made by default)"
        // mark follows the request.
        if (request.Title) dvd.DefaultTitle = disc::chooseDvdTitle(dvd, mkv::MkvJob::dvdTitleAsked(request.Title));
        if (request.Json) {
            // With the replace handler, bytes that are not valid UTF-8 become replacement
            // characters; the default handler would throw on such a title or file name.
            std::cout << disc::dvdTitlesJson(dvd).dump(2, ' ', false, ordered_json::error_handler_t::replace) << std::endl;
            return 0;
        }
        for (std::size_t i = 0; i < dvd.Titles.size(); ++i)
            std::cout << disc::dvdTitleLine(dvd.Titles[i]) << (i == dvd.DefaultTitle ? " (made by default)" : "") << '\n';
        std::cout << std::flush;
        return 0;
    }
    // Passed along to job.titles and read afterwards as the index of the title that is made by
    // default.
    std::size_t chosen = 0;
    const std::vector<XplTitle> titles = job.titles(mkvRequest, chosen);
    if (titles.empty()) throw std::runtime_error("\"" + request.Source + "\" has no playlist: no titles to list");
    if (request.Json) {
        std::cout << playlistTitlesJson(titles, chosen).dump(2, ' ', false, ordered_json::error_handler_t::replace) << std::endl;
        return 0;
    }
    for (std::size_t i = 0; i < titles.size(); ++i)
        std::cout << titleListLine(titles[i]) << (i == chosen ? " (made by default)" : "") << '\n';
    std::cout << std::flush;
    return 0;
}

// One job run and what it says; the exit status. `report` gets the --json report.
int makeTitle(mkv::MkvJob& job, const mkv::MkvRequest& mkvRequest, const Request& request, ordered_json* report) {
    const mkv::MkvResult result = job.run(mkvRequest);
    // The interrupt is taken once, here: what is said and the exit status both follow it, so
    // no file is said as checked once one came. One that comes later is too late to count.
    const int signal = Interrupts::pending();
    const RunSummary& demuxed = job.summary();
    // An interrupt that cut the demux run short is said as the demux command says it, not
    // as the window's Cancel; one at another stage names its signal.
    if (signal && result.Cancelled && demuxed.stopped()) {
        // The job's own notes are left out in this case; noteInterruption also names the outputs
        // that hold only part of their streams.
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
    // Filled before the status is worked out, so a cancelled or failed run still has its JSON
    // report.
    if (report) *report = reportJson(result, request.DryRun);
    // Tested before Cancelled, which would turn an interrupt into a plain 1. SIGINT is 2 on POSIX
    // systems, so it gives 130.
    if (signal) return 128 + signal;
    // A dry run needs no check to succeed, but a cancelled one still returns 1.
    if (result.Cancelled || (!request.DryRun && !result.Checked)) return 1;
    return 0;
}

// --all: a file per title of at least --min-length seconds, into the -o folder; a line per
// title at the end. 0 only when every one was made.
int makeAllTitles(mkv::MkvJob& job, mkv::MkvRequest mkvRequest, const Request& request) {
    if (!mkv::MkvJob::madeAsDvd(request.Source)) throw std::runtime_error("--all makes a DVD's titles; \"" + request.Source + "\" is no DVD");
    const disc::DvdDisc dvd = disc::readDvdDisc(request.Source);
    const std::string folder = request.MkvOutput.empty() ? std::string(".") : request.MkvOutput;
    if (std::filesystem::exists(folder) && !std::filesystem::is_directory(folder))
        throw std::runtime_error("--all writes into a folder: \"" + folder + "\" is a file");
    std::filesystem::create_directories(folder);
    // The folder stays the output for the whole loop and only Title changes. mkvRequest was taken
    // by value, so the caller's request keeps its own output and title.
    mkvRequest.Output = folder;
    std::vector<std::string> summary;
    ordered_json reports = ordered_json::array();
    int status = 0;
    std::size_t tried = 0;
    for (const disc::DvdTitle& title : dvd.Titles) {
        const std::string named = disc::dvdTitleName(title) + ": ";
        // A title with a known problem is not tried, yet it makes the whole run return 1, while
        // the loop goes on with the next title.
        if (!title.Problem.empty()) {
            summary.push_back(named + "not made: " + title.Problem);
            status = 1;
            continue;
        }
        // Leaving out a short title does not touch the status. With a minimum of 60, a title of
        // 59.9 s is left out and one of exactly 60 s is made.
        if (title.Duration.seconds() < request.MinLengthSeconds) {
            std::ostringstream shortest;
            shortest << request.MinLengthSeconds;
            summary.push_back(named + "left out, shorter than " + shortest.str() + " s");
            continue;
        }
        mkvRequest.Title = static_cast<std::size_t>(title.Number);
        ++tried;
        // Starts as a failure, so a title whose run throws is counted as not made and the next one
        // still gets its turn.
        int made = 1;
        ordered_json report;
        try {
            made = makeTitle(job, mkvRequest, request, request.Json ? &report : nullptr);
        } catch (const std::exception& error) {
            note(error.what());
            note(incompleteOutputNotes(job.incompleteOutputs()));
        }
        // The report is still null when makeTitle threw before filling it; skipping it keeps nulls
        // out of "files".
        if (request.Json && !report.is_null()) reports.push_back(report);
        summary.push_back(named + (made == 0 ? "made" : "not made"));
        // An interrupt's status, such as 130, replaces an earlier 1, and the break below keeps
        // later titles from overwriting it.
        if (made != 0) status = made > 1 ? made : 1;
        if (made > 1) break; // an interrupt ends the whole run
    }
    for (const std::string& line : summary) note(line);
    // Nothing made is no success.
    if (tried == 0 && status == 0) {
        note("no title of the DVD can be made and is long enough (--min-length)");
        status = 1;
    }
    // Printed after an interrupt too, with the reports gathered until then.
    if (request.Json) std::cout << ordered_json{{"files", reports}}.dump(2, ' ', false, ordered_json::error_handler_t::replace) << std::endl;
    return status;
}

} // namespace

int runMkvCommand(const Request& request, ConsoleLog& log, InterruptControl& control, const Formatter& format,
                  ProgressBar* bar) {
    mkv::MkvJob job(log, control, format);
    control.OnInterrupt = [&job] { job.cancel(); };
    // An empty muxer name leaves the choice open as nullopt and "onepass" selects OnePass. Any
    // other text means Mkvmerge, so an unknown name is not refused here.
    mkv::MkvRequest mkvRequest{request.Source, request.Title, request.Angle, request.MkvOutput, request.DryRun, request.KeepTemp,
                               request.Languages, request.AcceptShort,
                               request.Muxer.empty() ? std::nullopt
                               : request.Muxer == "onepass" ? std::optional(mkv::Muxer::OnePass)
                                                            : std::optional(mkv::Muxer::Mkvmerge)};
    // Takes the bar off the terminal line on each normal return; bar may be null. The catch below
    // does it by itself, before its notes.
    const auto finish = [bar](int status) {
        if (bar) bar->clear();
        return status;
    };
    try {
        if (request.ListTitles) return finish(listTitles(job, mkvRequest, request));
        if (request.AllTitles) return finish(makeAllTitles(job, mkvRequest, request));
        ordered_json report;
        const int status = makeTitle(job, mkvRequest, request, request.Json ? &report : nullptr);
        // Reached only when makeTitle returned: after an exception stdout gets no JSON, just the
        // notes on stderr and status 1.
        if (request.Json) std::cout << report.dump(2, ' ', false, ordered_json::error_handler_t::replace) << std::endl;
        return finish(status);
    } catch (const std::exception& error) {
        if (bar) bar->clear();
        note(error.what());
        note(incompleteOutputNotes(job.incompleteOutputs()));
        return 1;
    }
}

} // namespace korvath::cli
