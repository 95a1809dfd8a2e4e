#pragma once
// The Matroska job: a disc folder, its playlist or one source to a finished .mkv. The title's
// parts are demuxed into a work folder beside the output (LPCM as WAV, subpictures converted),
// the streams each written output carries become tracks (names, languages, flags and chapters
// from the playlist, else from what each stream is; --sync from the first time stamps, and for
// each piece of a stream after a jump of its time line, from its jump; the audio
// of a title's secondary clips as commentary tracks), mkvmerge writes the file under a
// temporary name from an options file, and the file takes its name only after mkvmerge -J has
// shown every track and the chapters. The window and the command line run this same job.

#include "DiscTitles.h"
#include "DvdTitleSource.h"
#include "Engine.h"
#include "Mkvmerge.h"
#include "MuxPlan.h"
#include "PartStreams.h"
#include "PlaylistOnce.h"
#include "PlaylistText.h"
#include "RunNotes.h"
#include "RunSummary.h"
#include "SecondaryTracks.h"

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <vector>

namespace korvath::mkv {

// Who writes the file: mkvmerge from the demuxed files (two passes), or Korvath's own Matroska
// writer straight from the demux pass (one pass; not in a build without libavformat).
enum class Muxer { Mkvmerge, OnePass };

// Whether this build has the one-pass writer.
bool hasOnePassWriter();
// The path a job takes unless asked for the other: one pass where the writer is built.
inline Muxer defaultMuxer() { return hasOnePassWriter() ? Muxer::OnePass : Muxer::Mkvmerge; }

struct MkvRequest {
    std::string Input;                 // a disc folder, VPLST000.XPL or a source
    std::optional<std::size_t> Title;  // the playlist's (or the DVD's) title N (from 1)
    int Angle = 1;                     // a DVD title's angle (from 1)
    std::string Output;                // empty: named after the title (or the source) in the current folder
    bool DryRun = false;               // write the options file and stop
    bool KeepTemp = false;             // keep the work folder after a success
    std::vector<std::string> Languages; // the order of languages for the default tracks
    bool AcceptShort = false;          // a file more than a second shorter than the title passes the check
    // Which path makes the file; none: defaultMuxer(), and a title with secondary clips, which
    // the one-pass path does not write, goes the mkvmerge path.
    std::optional<Muxer> Writer;
};

struct MkvResult {
    std::string Output;      // the Matroska file (after a dry run: where it would be written)
    std::string OptionsFile; // the mkvmerge options file
    std::string WorkFolder;  // empty once removed
    MuxPlan Plan;
    bool Muxed = false;      // mkvmerge ran and ended without an error
    bool Checked = false;    // the read-back found what was asked for
    std::vector<std::string> Problems; // what the read-back found wrong
    std::vector<std::uint64_t> FramesWritten; // the one-pass path: per track, the frames written
    bool Cancelled = false;
};

// What the command line says on stderr after the job, and the window after "korvath: ": the
// file checked, or each problem the check found and where the file and the parts stay; after a
// dry run, the options file; after a Cancel, the work folder kept.
std::vector<std::string> resultNotes(const MkvResult& result);

// What the job makes: a playlist's title, or a source's streams as detected, and the files its
// parts demux, one after the other, each appended to the one before.
struct TitleToMake {
    std::string Playlist;               // empty: none (the streams are named as detected)
    std::optional<std::size_t> Title;   // the chosen title, from 1
    std::optional<XplTitle> Summary;    // its summary (the output's name; its chapters on the title's time line)
    std::optional<std::int64_t> LengthMs; // how long the title plays; none: not known
    ByteEncoding Encoding = ByteEncoding::Latin1; // the playlist's bytes that are no UTF-8 are read in this
    std::vector<SourcePart> Parts;
    // The title's secondary clips whose EVO is on the disc, each demuxed on its own.
    std::vector<SecondaryPart> Secondary;
    // A DVD's title: its cells are the one part, its IFO names the tracks and chapters.
    std::optional<disc::DvdTitleSource> Dvd;
};

// The demux runs of a title's parts, in order, and the playlist's title as the Read XPL run
// found it (none without a playlist). Cancelled: a run was cancelled, the later parts not run.
struct DemuxedParts {
    std::vector<RunSummary> Runs;
    std::optional<XplTitle> Title;
    std::vector<SecondaryRun> Secondary;
    bool Cancelled = false;
};

class MkvJob {
public:
    MkvJob(MessageLog& log, PassControl& control, const Formatter& format);

    // The input's playlist titles, for --list; empty when there is no playlist. `chosen` is set to
    // the index the job would take.
    std::vector<XplTitle> titles(const MkvRequest& request, std::size_t& chosen) const;

    // Whether the job makes the input as a DVD (a DVD file or folder, not an HD DVD's), so its
    // titles come from readDvdDisc.
    static bool madeAsDvd(const std::string& input);
    // The DVD title asked for, as chooseDvdTitle takes it.
    static std::optional<int> dvdTitleAsked(std::optional<std::size_t> title);

    // Runs the job. Errors leave as exceptions; a Cancel returns with Cancelled set. Either way
    // the work folder is kept (and named) when it holds anything, and removed when it is empty.
    // No file ever has the output's name unless it passed the check, nor after a Cancel that
    // came before its rename (during the check too: the file is then removed).
    MkvResult run(const MkvRequest& request);

    // The Cancel command: the running pass or mkvmerge stops.
    void cancel();

    // What the last run of the job (a part's Read EVO, Read XPL or Demux) left behind that its
    // log does not say, and the summary of the last that reached its end.
    const RunNotes& notes() const { return Notes; }
    const RunSummary& summary() const { return Summary; }
    // The outputs the last part's demux run left behind when an error ended it.
    const std::vector<WrittenOutput>& incompleteOutputs() const { return Incomplete; }

private:
    // The stages, each returning what the next takes.
    TitleToMake titleToMake(const MkvRequest& request) const;
    DemuxedParts demuxParts(const TitleToMake& title, const std::string& workFolder);
    // Read EVO of the part, the title's names for its streams (Read XPL, the playlist read once
    // for all parts), and the demux of every stream found or named, stopping on `stop`.
    // A DVD title's part reads its cells, its streams named by the IFO.
    RunSummary demuxPart(const std::string& source, const std::string& folder, const std::string& playlist,
                         std::optional<std::size_t> title, std::stop_token stop, const disc::DvdTitleSource* dvd = nullptr);
    TitleToMake dvdTitleToMake(const MkvRequest& request) const;
    // The two halves of demuxPart: the detection run with Read XPL, which sets the streams the
    // demux takes (empty when stopped), and the demux run, into files or into the sinks made.
    std::optional<PassOutcome> detectPart(const std::string& source, const std::string& playlist,
                                          std::optional<std::size_t> title, std::stop_token stop,
                                          const disc::DvdTitleSource* dvd = nullptr);
    using SinkMaker = std::function<std::unique_ptr<ByteSink>(const runs::OutputTarget&)>;
    // atJoin: called where the run goes on into a split feature's second file.
    RunSummary demuxDetected(const std::string& source, const std::string& folder, const PassOutcome& detection,
                             std::stop_token stop, const SinkMaker& makeSink, const disc::DvdTitleSource* dvd = nullptr,
                             const std::function<void()>& atJoin = {});
    // madeMs: how long the file made lasts; none: the demuxed parts' length. writerPlaces: the
    // one-pass writer places the tracks on the title's time line itself (and says where), so the
    // plan neither moves them past a lead nor says where mkvmerge would put them.
    MuxPlan planMux(const MkvRequest& request, const TitleToMake& title, const DemuxedParts& parts,
                    const std::string& output, const std::string& workFolder,
                    std::optional<std::int64_t> madeMs = std::nullopt, bool writerPlaces = false) const;
    // The one-pass path: the parts' detection runs, the plan, then one demux pass per part into
    // the Matroska writer, the check and the rename; no work folder.
    MkvResult makeInOnePass(const MkvRequest& request, const TitleToMake& title, const std::string& output);
    MuxOutcome mux(const MuxPlan& plan, const std::string& optionsFile, const std::string& output, std::uint64_t inputBytes);
    // framesWritten: per track, the frames the one-pass writer wrote (empty: not counted).
    std::vector<std::string> check(const MuxPlan& plan, const std::string& output,
                                   const std::vector<std::uint64_t>& framesWritten);
    // The check, then the rename to the output's name when it passed (false: not named).
    bool checkAndName(MkvResult& result, const std::string& output, const std::vector<std::uint64_t>& framesWritten);
    // Demux, plan, mkvmerge's files, mux, check and rename, in the work folder that run() made.
    MkvResult makeInWorkFolder(const MkvRequest& request, const TitleToMake& title, const std::string& output,
                               const std::string& workFolder);

    // Whether an interrupt or Cancel has come, the host's messages taken first: asked while
    // mkvmerge runs, between the stages, and last right before the file takes its name.
    bool stopAsked();
    // For a thread of the job's own: whether a stop was asked, without taking the host's
    // messages, which only the job's caller's thread may do.
    bool stopRequested() const { return Stop.stop_requested(); }
    // The result of a thread of the job's, the host's messages taken while it works.
    template <typename T>
    T awaitTakingMessages(std::future<T>& result) {
        while (result.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) Control.processMessages();
        return result.get();
    }
    // mkvmerge said its version and its languages were read: false when an interrupt came first.
    bool mkvmergeReady();

    MessageLog& Log;
    PassControl& Control;
    const Formatter& Format;
    FixedOptions Options;  // the fast check on, frames counted, details logged
    bool ContinueSecondEvo = true; // the part being demuxed goes on into its second file
    PartStreams Streams;   // the part being demuxed: what its demux pass writes
    Engine Eng;
    std::optional<PlaylistOnce> Playlist;
    std::optional<XplTitle> PartTitle; // the title as the last part's Read XPL read it
    RunNotes Notes;
    RunSummary Summary;
    std::vector<WrittenOutput> Incomplete;
    std::stop_source Stop; // the job's: cancel() requests it, its runs and mkvmerge stop on it
    std::optional<std::set<std::string>> MkvmergeLanguages; // read once per job
    // The one-pass path's: asked while the title is read and detected, taken for the plan.
    std::future<std::optional<std::set<std::string>>> LanguagesAsked;
    std::optional<bool> MkvmergeFound; // by the one-pass path's question, once the answer is taken
};

} // namespace korvath::mkv
