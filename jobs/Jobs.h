#pragma once
// The runs without a window: the detection run ("Read EVO") and the demux run ("Demux") over
// the engine, the playlist read ("Read XPL"), and the rebuild run ("Rebuild") over the pack
// filter, with the stream panel they fill and read. The window and the command line are front
// ends of this class; both see the same log lines.
//
// A run reports through log and slog only. An error (a file that cannot be opened, created or
// written) leaves the run as an exception; everything the run opened is closed by then, outputs
// keep what was written, and the panel, buttons and status stay as the run left them.

#include "Engine.h"
#include "Formatter.h"
#include "JobsView.h"
#include "RunOptions.h"
#include "RunSummary.h"
#include "SourceNames.h"
#include "StreamPanel.h"
#include "XplPage.h"

#include <optional>
#include <string>

namespace korvath {

class Jobs {
public:
    Jobs(MessageLog& log, PassControl& control, const RunOptions& options, const Formatter& format,
         JobsView* view = nullptr);

    // The source field (eEVOfile) was given a new text: derives the names (EVOadj) and enables
    // "Read EVO" when there is a path.
    void setSource(std::string path);
    const std::string& source() const { return SourcePath; }
    const SourceNames& names() const { return Names; }
    bool readEvoEnabled() const { return ReadEvoEnabled; }

    // The playlist field (eXPLfile) was given a new text: "Read XPL" is enabled when it names a
    // file.
    void setPlaylist(std::string path);
    const std::string& playlist() const { return PlaylistPath; }
    bool readXplEnabled() const { return ReadXplEnabled; }

    // "Read EVO": a read pass over the source, then the boxes of the slots found.
    void runDetection();
    // "Read XPL": the playlist's tag lines cut down to the title that plays the source, its tree,
    // and the boxes of its tracks named and ticked. The source itself is not read.
    void runReadXpl();
    const XplPage& xpl() const { return Xpl; }
    // "Demux": an output per ticked box, a demux pass over the source and, for a split
    // feature, over its second file.
    void runDemux();

    // "Rebuild": a copy of the source that keeps the packs of the ticked streams, renumbered,
    // named output base + ".rebuilt.EVO", continued with the second file of a split feature.
    // Which stream is which comes from the tables of the last engine pass.
    void runRebuild();
    // Enabled from the start; disabled while a rebuild runs, enabled again after it, also
    // after an error.
    bool rebuildEnabled() const { return RebuildEnabled; }

    // The Cancel command once it is decided (the window asks its question first during a demux
    // pass): the running pass ends at its next block. Only call it from the pass's own thread,
    // while it processes messages.
    void cancel() {
        Eng.State.Cancelled = true;
        CancelCommanded = true;
    }

    const EngineState& state() const { return Eng.State; }
    // What the last run that reached its end found and wrote, and whether Cancel stopped it.
    const RunSummary& summary() const { return Summary; }
    // The outputs a demux or rebuild run left behind when an error ended it, with their sizes
    // on disk; empty after a run that reached its end.
    const std::vector<WrittenOutput>& incompleteOutputs() const { return Incomplete; }

    StreamPanel Panel;

private:
    void setReadEvoEnabled(bool enabled);
    void setRebuildEnabled(bool enabled);
    void setReadXplEnabled(bool enabled);
    void namePlaylistTracks(const std::vector<PlaylistTrack>& tracks);
    void showFoundStreams();
    void logFileSize(std::uint64_t bytes);
    void reportFrames();
    void finishRun();
    void logDone();
    PassResult passResult() const;
    bool continuesIntoSecondEvo(const std::string& sourcePath) const;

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

    // The detection run's pass, for the summary of a demux run of the same source.
    // Cancel was commanded during the current run (the fast check's stop is no Cancel).
    bool CancelCommanded = false;
    std::optional<PassResult> Detection;
    std::string DetectionSource;
    RunSummary Summary;
    std::vector<WrittenOutput> Incomplete;

    Engine Eng;
};

} // namespace korvath
