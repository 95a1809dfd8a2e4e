#pragma once
// The window's model without a window: the source and playlist fields, the stream panel, the
// options, Read XPL's page, and the commands "Read EVO", "Demux" and "Rebuild", each of which
// turns the boxes and options into a request for its run (runs/), runs it and shows its outcome
// in the panel. The window and the command line are front ends of this class; both see the same
// log lines.
//
// A run reports through log and slog only, and keeps notes on what it left behind (notes()).
// An error (a file that cannot be opened, created or written) leaves the run as an exception;
// everything the run opened is closed by then, outputs keep what was written, the boxes stay as
// the run left them, the status returns to "Ready", and each command is enabled as its own rule
// says.

#include "DemuxRun.h"
#include "DetectRun.h"
#include "DvdSource.h"
#include "DvdTitleSource.h"
#include "Engine.h"
#include "Formatter.h"
#include "JobsView.h"
#include "RebuildRun.h"
#include "RunNotes.h"
#include "RunOptions.h"
#include "RunSummary.h"
#include "SourceNames.h"
#include "StreamChoice.h"
#include "StreamPanel.h"
#include "XplPage.h"

#include <exception>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>

namespace korvath {

class Jobs {
public:
    Jobs(MessageLog& log, PassControl& control, const RunOptions& options, const Formatter& format,
         JobsView* view = nullptr);

    // The source field (eEVOfile) was given a new text: derives the names (sourceNameParts) and enables
    // "Read EVO" when there is a path. The boxes, their slot tables and the detection of the
    // source before are dropped: every box is reset and unticked, so "Demux" and "Rebuild" wait
    // for a Read EVO of this source.
    void setSource(std::string path);
    const std::string& source() const { return SourcePath; }
    const SourceNames& names() const { return Names; }
    bool readEvoEnabled() const { return ReadEvoEnabled; }

    // The playlist field (eXPLfile) was given a new text: "Read XPL" is enabled when it names a
    // file that exists (a bare name is looked for in the current folder).
    void setPlaylist(std::string path);
    const std::string& playlist() const { return PlaylistPath; }
    bool readXplEnabled() const { return ReadXplEnabled; }

    // The DVD title the runs of a VOB of a DVD folder read (korvath-cli demux --title N): its
    // cells in play order, as byte ranges of the title set's VOBs; none: the source file whole.
    void setDvdTitle(std::optional<int> number) { DvdTitleAsked = number; }
    // For a VOB source, what its DVD's IFO files say (read at "Read EVO"): the title that plays
    // it, its palette and languages; null for other sources and before Read EVO.
    const disc::DvdSource* dvd() const { return Dvd && DetectionSource == SourcePath ? &*Dvd : nullptr; }
    // The language the DVD's title gives the stream; nullopt without one.
    std::optional<std::string> streamLanguage(const StreamRecord& record) const;

    // "Read EVO": a read pass over the source, then the boxes of the slots found. Each run stops
    // on `stop` when given (korvath-cli's interrupts), else on cancel() (the window's Cancel).
    void runDetection(std::optional<std::stop_token> stop = std::nullopt);
    // "Read XPL": the playlist's tag lines cut down to the title that plays the source (or title
    // `titleNumber`, from 1, when given), its tree, and the boxes of its tracks named. The source
    // itself is not read; the streams a detection found keep their boxes and ticks.
    void runReadXpl(std::optional<std::size_t> titleNumber = std::nullopt);
    // "Read XPL" of a DVD's IFO file (the playlist field names VIDEO_TS.IFO or a VTS_nn_0.IFO): the
    // DVD's titles on the page, the one asked for (else the longest of the IFO's title set) in
    // the tree, its tracks naming the boxes as a playlist's do.
    void runReadDvd(std::optional<std::size_t> titleNumber = std::nullopt);
    const XplPage& xpl() const { return Xpl; }
    // The title read for the current source, whose chapters "Save chapters..." writes; null when
    // the last Read XPL found none or the source changed since.
    const XplTitle* chaptersTitle() const;
    // "Demux": an output per ticked box, a demux pass over the source and, for a split
    // feature, over its second file.
    void runDemux();

    // "Rebuild": a copy of the source that keeps the packs of the ticked streams, renumbered,
    // named output base + ".rebuilt.EVO", continued with the second file of a split feature.
    // Which stream is which comes from the tables of the last engine pass.
    void runRebuild();
    // Enabled once a Read EVO of the source has reached its end (the tables it fills decide what
    // the copy keeps); disabled while a rebuild runs, enabled again after it, also after an error.
    bool rebuildEnabled() const { return RebuildEnabled && Detection.has_value(); }

    // The Cancel command once it is decided (the window asks its question first during a demux
    // pass): the running pass ends at its next block. Only call it from the pass's own thread,
    // while it processes messages.
    void cancel() { Stop.request_stop(); }
    // The requests "Demux" and "Rebuild" make of the boxes, the options and the last Read EVO,
    // for a front end that runs them itself (korvath-cli, with its own stop), and the host they
    // run with: this model's log, pass control, formats and engine.
    runs::DemuxRequest demuxRequest(std::stop_token stop) const;
    runs::RebuildRequest rebuildRequest(std::stop_token stop) const;
    runs::RunHost runHost();

    // Whether the running pass writes files (a demux or rebuild pass): its Cancel asks first.
    bool passWrites() const { return Control.passWrites(); }

    const EngineState& state() const { return Eng.state(); }
    // What the last run that reached its end found and wrote, and how it ended.
    const RunSummary& summary() const { return Summary; }
    // What the last run left behind that its log does not say (RunNotes.h): the output folder
    // it made and, at its end, what its outputs lack. A front end adds the error that stopped it.
    const RunNotes& notes() const { return Notes; }
    // The outputs a demux or rebuild run left behind when an error ended it, with their sizes
    // on disk; empty after a run that reached its end.
    const std::vector<WrittenOutput>& incompleteOutputs() const { return Incomplete; }

    StreamPanel Panel;
    // Streams chosen by id within their slots (korvath-cli --streams 0xbd:88): a ticked slot with
    // such a stream writes, and a rebuild keeps, only those. Cleared with the boxes.
    StreamChoice Choice;

private:
    // Every run begins and ends through one: the notes of the run before are dropped, and at
    // the run's end, normal or by an error, the commands follow their rules again; after an
    // error "Cancel" is disabled and the status returns to "Ready" (a run of runs/ does that
    // itself: its error is raised again through rethrow()).
    class RunScope {
    public:
        explicit RunScope(Jobs& run);
        ~RunScope();
        RunScope(const RunScope&) = delete;
        RunScope& operator=(const RunScope&) = delete;
        [[noreturn]] void rethrow(const std::exception_ptr& error);

    private:
        Jobs& Run;
        int Exceptions;
        bool Ended = false;
    };

    void followCommandRules();
    void forgetStreams();
    void setReadEvoEnabled(bool enabled);
    void setRebuildEnabled(bool enabled);
    void setReadXplEnabled(bool enabled);
    void namePlaylistTracks(const std::vector<PlaylistTrack>& tracks);
    void readPage(std::optional<std::size_t> titleNumber, bool dvd);
    void readDvdPage(const std::string& ifoPath, std::optional<std::size_t> titleNumber);
    // The page as it is before any read (a new source's).
    void clearXplPage();
    void showFoundStreams();
    bool continuesIntoSecondPart(const std::string& sourcePath) const;
    // The stop of the run starting now: `stop`, or a fresh one of cancel()'s.
    std::stop_token runStop(const std::optional<std::stop_token>& stop = std::nullopt);
    // The source's parts: the source, then the second file of a split feature, which a run goes
    // on into when the option and the file say so as it gets there.
    SourceRanges featureParts(const std::string& sourcePath) const;
    // The DVD title's cells when one was asked for (setDvdTitle), else featureParts.
    SourceRanges sourceParts(const std::string& sourcePath) const;
    const disc::DvdTitle* dvdTitleAsked() const;
    // What the runs read of that title: its cells as byte ranges, and its files (VOBs, IFOs).
    std::optional<disc::DvdTitleSource> dvdTitleSourceAsked() const;
    // Reads the source's DVD (a VOB's IFO files), before Read EVO's pass.
    void readSourceDvd(const std::string& sourcePath);
    // The colours 2-bit subpictures are converted with, for the source's DVD.
    TwoBitColours subpictureColours() const;
    std::function<bool(const SourceRange&)> continueIntoSecondPart() const;
    // The ticked boxes with their captions, and every box's caption.
    std::vector<runs::ChosenBox> tickedBoxes() const;
    SlotCaptions captions() const;

    MessageLog& Log;
    PassControl& Control;
    const RunOptions& Options;
    const Formatter& Format;
    JobsView* View;

    std::string SourcePath;
    SourceNames Names;
    bool ReadEvoEnabled = false;
    bool RebuildEnabled = true;
    std::string PlaylistPath;
    bool ReadXplEnabled = false;
    XplPage Xpl;

    // The stop of the running run, which cancel() requests.
    std::stop_source Stop;
    // The detection run's pass, for the summary of a demux run of the same source.
    std::optional<PassOutcome> Detection;
    std::string DetectionSource;
    std::optional<disc::DvdSource> Dvd; // of DetectionSource
    std::optional<int> DvdTitleAsked;
    RunSummary Summary;
    RunNotes Notes;
    std::vector<WrittenOutput> Incomplete;

    Engine Eng;
};

} // namespace korvath
