#include "MkvJob.h"

#include "DetectRun.h"
#include "DvdDisc.h"
#include "DvdFolder.h"
#include "EntryNames.h"
#include "FfprobeIdentify.h"
#include "FileError.h"
#include "FolderPaths.h"
#include "FrameCountCheck.h"
#include "MkvmergeOutput.h"
#include "NativeFile.h"
#include "OutputNames.h"
#include "PartTimes.h"
#include "PlanTexts.h"
#include "RunInputs.h"
#include "SourceNames.h"
#include "StreamJoins.h"
#include "TitleChapters.h"
#include "TrackLanguage.h"
#include "TrackPlan.h"
#include "TrackSync.h"
#include "VobSubPalette.h"
#include "WorkFolder.h"

#include <filesystem>
#include <future>
#include <limits>
#include <stdexcept>

namespace korvath::mkv {

namespace {

namespace fs = std::filesystem;

// Without a title, the parts are those of a DVD title set (one for any other source), each
// demuxed as a demux would (an EVO going on into its second part).
std::vector<SourcePart> demuxedAsFound(const std::string& source) {
    std::vector<SourcePart> parts;
    for (std::string& path : titleSetParts(source)) parts.push_back({std::move(path), true});
    return parts;
}

// The Matroska file: as asked (into a folder asked for), else named after the title (or the
// source) in the current folder.
std::string outputFor(const MkvRequest& request, const TitleToMake& title) {
    const std::string titleName = title.Summary ? safeFileName(title.Summary->Name, title.Encoding) : std::string();
    const std::string playlistNamed = !titleName.empty() ? titleName : safeFileName(sourceNameParts(title.Parts.front().Path).EVObase);
    const std::string named = title.Dvd ? safeFileName(title.Dvd->FileBase) : playlistNamed;
    std::string output = request.Output.empty() ? named + ".mkv" : request.Output;
    // A folder, also one to be made ("-o new/"), gets the title's name in it.
    if (fs::is_directory(output) || output.ends_with('/') || output.ends_with(FolderSeparator))
        output = withFolderSeparator(output) + named + ".mkv";
    return output;
}

// The output's folder, made when it is missing (as demux -o makes its folder).
void makeOutputFolder(const std::string& folder) {
    if (folder.empty()) return;
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) throw std::runtime_error("cannot create the output folder \"" + folder + "\": " + error.message());
}

// Every file the parts read, second parts included.
std::vector<std::string> filesRead(const TitleToMake& title) {
    std::vector<std::string> sources;
    if (title.Dvd) return title.Dvd->Files;
    for (const SourcePart& part : title.Parts) {
        sources.push_back(part.Path);
        if (part.Continues && namesFirstOfPair(fileNamePart(part.Path)) && fileExists(secondPartPath(part.Path)))
            sources.push_back(secondPartPath(part.Path));
    }
    for (const SecondaryPart& part : title.Secondary) sources.push_back(part.Path);
    return sources;
}

// mkvmerge's file once the run is stopped: an interrupted run leaves none.
void removePartial(const MuxPlan& plan) {
    std::error_code ignored;
    fs::remove(plan.Output, ignored);
}

std::uint64_t bytesWritten(const std::vector<RunSummary>& runs) {
    std::uint64_t bytes = 0;
    for (const RunSummary& run : runs)
        for (const WrittenOutput& output : run.Outputs) bytes += output.Bytes;
    return bytes;
}

// The Matroska file and its partial copy, before any work: neither may be a file the job reads
// (by its name or under another) nor a link or a folder.
void refuseOutputsOverSources(const std::vector<std::string>& sources, const std::string& playlist, const std::string& output) {
    RunInputs inputs;
    for (const std::string& path : sources) inputs.add(path);
    if (!playlist.empty()) inputs.add(playlist);
    for (const std::string& path : {output, output + ".partial"}) {
        inputs.refuseAsOutput(path);
        requireReplaceable(path);
    }
}

} // namespace

std::vector<std::string> resultNotes(const MkvResult& result) {
    const std::string kept = result.WorkFolder.empty() ? std::string() : "; the work folder \"" + result.WorkFolder + "\" is kept";
    if (result.Cancelled) return {"interrupted: no Matroska file was made" + kept};
    if (!result.Muxed) return {"dry run: the options file is \"" + result.OptionsFile + "\" (run: mkvmerge @" + result.OptionsFile + ")"};
    if (result.Checked)
        return {"\"" + result.Output + "\" checked: " + std::to_string(result.Plan.Tracks.size()) + " tracks and " +
                std::to_string(result.Plan.Chapters.size()) + " chapters as asked"};
    std::vector<std::string> notes;
    for (const std::string& problem : result.Problems) notes.push_back("check: " + problem);
    notes.push_back("the check failed: the file stays \"" + result.Plan.Output + "\"" + kept);
    return notes;
}

MkvJob::MkvJob(MessageLog& log, PassControl& control, const Formatter& format)
    : Log(log), Control(control), Format(format), Eng(log, control, Streams, Options, format) {}

bool MkvJob::madeAsDvd(const std::string& input) {
    try {
        disc::DvdFolder::locate(input);
    } catch (const std::runtime_error&) {
        return false;
    }
    std::error_code error;
    // A folder with an HD DVD playlist is made as one.
    if (fs::is_directory(input, error)) {
        try {
            return locateDisc(input).Playlist.empty();
        } catch (const std::runtime_error&) {
            return true;
        }
    }
    // A VOB is made as found where this build reads no IFO files; an IFO is refused there.
    return disc::dvdReadingBuiltIn() || upperCase(fileNamePart(input)).ends_with(".IFO");
}

std::optional<int> MkvJob::dvdTitleAsked(std::optional<std::size_t> title) {
    if (!title) return std::nullopt;
    return static_cast<int>(std::min<std::size_t>(*title, std::numeric_limits<int>::max()));
}

TitleToMake MkvJob::dvdTitleToMake(const MkvRequest& request) const {
    const disc::DvdDisc dvd = disc::readDvdDisc(request.Input);
    const std::size_t index = disc::chooseDvdTitle(dvd, dvdTitleAsked(request.Title));
    TitleToMake title;
    title.Dvd = disc::dvdTitleSource(dvd, index, request.Angle);
    title.Title = index + 1;
    title.Summary = title.Dvd->Title;
    title.LengthMs = title.Dvd->Duration.wholeMs(); // the IFO's playback time, for the length check
    title.Parts = {{title.Dvd->Ranges.front().Path, true}};
    return title;
}

TitleToMake MkvJob::titleToMake(const MkvRequest& request) const {
    if (madeAsDvd(request.Input)) return dvdTitleToMake(request);
    if (request.Angle != 1) throw std::runtime_error("--angle is for a DVD's titles; \"" + request.Input + "\" is no DVD");
    const DiscInput disc = locateDisc(request.Input);
    if (!disc.Chosen.empty()) Log.log(disc.Chosen);
    TitleToMake title;
    title.Playlist = disc.Playlist;
    if (disc.Playlist.empty()) {
        if (request.Title) throw std::runtime_error("--title needs a playlist; none was found for \"" + request.Input + "\"");
        title.Parts = demuxedAsFound(disc.Source);
        return title;
    }
    const XplPage page = readPlaylistSilently(disc.Playlist);
    if (!page.Lines.empty() && page.Lines.kind(0) == TagKind::Instruction) title.Encoding = declaredEncoding(page.Lines.text(0));
    const std::string base = disc.Source.empty() ? std::string() : baseAsPlaylistSpells(page, sourceNameParts(disc.Source).EVObase);
    // A source no title plays (or a playlist without titles beside it) is made from its
    // streams as detected, as a source without a playlist is.
    if (!disc.Source.empty() && !request.Title && !titlePlaying(page.Lines, page.Titles, base)) {
        Log.log("No title of " + fileNamePart(disc.Playlist) + " plays " + fileNamePart(disc.Source) +
                ": the streams are named as detected");
        title.Playlist.clear();
        title.Parts = demuxedAsFound(disc.Source);
        return title;
    }
    const std::size_t index = chooseTitle(page, request.Title, request.Title ? std::string() : base);
    title.Title = index + 1;
    title.Summary = titleSummary(page, index);
    title.LengthMs = titlePlaysMs(page, index);
    // The title is made whole, whichever of its files was named.
    if (title.Summary->Files.empty()) throw std::runtime_error("title " + std::to_string(index + 1) + " plays no EVO file");
    title.Parts = titleParts(title.Summary->Files, disc.EvoFolder);
    std::vector<std::string> leftOut;
    title.Secondary = secondaryParts(*title.Summary, disc.EvoFolder, leftOut);
    for (const std::string& note : leftOut) Log.log(note);
    return title;
}

std::vector<XplTitle> MkvJob::titles(const MkvRequest& request, std::size_t& chosen) const {
    const DiscInput disc = locateDisc(request.Input);
    if (disc.Playlist.empty()) return {};
    const XplPage page = readPlaylistSilently(disc.Playlist);
    const std::string base =
        disc.Source.empty() || request.Title ? std::string() : baseAsPlaylistSpells(page, sourceNameParts(disc.Source).EVObase);
    // A source no title plays marks none.
    chosen = !base.empty() && !titlePlaying(page.Lines, page.Titles, base) ? page.Titles.size()
                                                                           : chooseTitle(page, request.Title, base);
    return playlistTitles(page);
}

void MkvJob::cancel() { Stop.request_stop(); }

bool MkvJob::stopAsked() {
    Control.processMessages();
    return Stop.stop_requested();
}

namespace {

// What a part's runs read: a DVD title's cells, else the part's file.
SourceRanges partRanges(const std::string& source, const disc::DvdTitleSource* dvd) {
    return dvd ? dvd->Ranges : SourceRanges{SourceRange::wholeFile(source)};
}

} // namespace

std::optional<PassOutcome> MkvJob::detectPart(const std::string& source, const std::string& playlist,
                                              std::optional<std::size_t> title, std::stop_token stop,
                                              const disc::DvdTitleSource* dvd) {
    const runs::RunHost host{Log, Control, Format, Eng};
    Streams = {};
    Eng.forgetSlots(); // another source: its slots are its own
    runs::DetectOutcome detected = runs::detect(host, {partRanges(source, dvd), stop});
    Notes = std::move(detected.Notes);
    if (detected.Error) std::rethrow_exception(detected.Error);
    Summary = std::move(detected.Summary);
    if (stop.stop_requested()) return std::nullopt;
    if (Summary.Streams.empty()) throw std::runtime_error("no program stream found in \"" + source + "\"");
    if (!playlist.empty()) {
        Notes.clear();
        if (!Playlist) Playlist.emplace(playlist);
        PartTitle = Playlist->readFor(sourceNameParts(source).EVObase, title, Log, Control);
    }
    if (dvd) {
        Notes.clear();
        PartTitle = dvd->Title;
        for (const std::string& note : dvd->Notes) Log.log(note);
    }
    // Every stream found becomes a track, also a subpicture in a slot the window has no box for.
    Streams = PartStreams(Eng.state(), PartTitle && (dvd || !playlist.empty()) ? &PartTitle->Tracks : nullptr);
    if (!Streams.any()) throw std::runtime_error("\"" + source + "\" holds no stream to demux");
    return std::move(detected.Pass);
}

RunSummary MkvJob::demuxDetected(const std::string& source, const std::string& folder, const PassOutcome& detection,
                                 std::stop_token stop, const SinkMaker& makeSink, const disc::DvdTitleSource* dvd,
                                 const std::function<void()>& atJoin) {
    const runs::RunHost host{Log, Control, Format, Eng};
    runs::DemuxRequest request;
    request.Source = partRanges(source, dvd);
    if (!dvd && namesFirstOfPair(fileNamePart(source))) request.Source.push_back(SourceRange::wholeFile(secondPartPath(source)));
    request.ContinueInto = [this, dvd, &atJoin](const SourceRange& part) {
        const bool goesOn = ContinueSecondEvo && fileExists(part.Path);
        // A DVD title's cells go on across its VOB files; a split feature's second file is a join.
        if (goesOn && !dvd && atJoin) atJoin();
        return goesOn;
    };
    request.Inputs = dvd ? dvd->Files : std::vector<std::string>{source};
    if (Playlist) request.Inputs.push_back(Playlist->path()); // the disc's playlist is no output either
    request.Boxes = Streams.boxes();
    request.Captions = Streams.captions();
    request.Detection = &detection;
    request.OutputFolder = folder;
    request.OutputBase = outputBase(folder, sourceNameParts(source).EVObase,
                                    !dvd && ContinueSecondEvo && request.Source.size() > 1 &&
                                        fileExists(request.Source.back().Path));
    // The default extensions; LPCM as WAV and subpictures converted, as mkvmerge takes them.
    for (const StreamGroupInfo& group : StreamGroups)
        request.Extensions[static_cast<std::size_t>(group.Group)] = group.DefaultExtension;
    request.Lpcm = LpcmOutput::Wav;
    request.Subs = SubsOutput::Convert;
    // A stream whose time line jumps is placed at its own time stamps after the jump (the
    // one-pass writer places every frame at its own time stamps already).
    request.CutAtGaps = !makeSink;
    request.TrimOverlaps = !makeSink; // mkvmerge would show both over an overlap
    request.Stop = std::move(stop);
    request.MakeSink = makeSink;
    runs::DemuxOutcome demuxed = runs::demux(host, request);
    Notes = std::move(demuxed.Notes);
    Incomplete = std::move(demuxed.Incomplete);
    if (demuxed.Error) std::rethrow_exception(demuxed.Error);
    Summary = std::move(demuxed.Summary);
    return Summary;
}

RunSummary MkvJob::demuxPart(const std::string& source, const std::string& folder, const std::string& playlist,
                            std::optional<std::size_t> title, std::stop_token stop, const disc::DvdTitleSource* dvd) {
    const std::optional<PassOutcome> detection = detectPart(source, playlist, title, stop, dvd);
    if (!detection) return Summary;
    return demuxDetected(source, folder, *detection, std::move(stop), {}, dvd);
}

DemuxedParts MkvJob::demuxParts(const TitleToMake& title, const std::string& workFolder) {
    DemuxedParts demuxed;
    // Each part into a folder of its own, so equal names of two parts never meet.
    for (std::size_t i = 0; i < title.Parts.size(); ++i) {
        const std::string folder = title.Parts.size() == 1 ? workFolder : withFolderSeparator(workFolder) + "part" + std::to_string(i + 1);
        ContinueSecondEvo = title.Parts[i].Continues;
        demuxed.Runs.push_back(demuxPart(title.Parts[i].Path, folder, title.Playlist, title.Title, Stop.get_token(),
                                         title.Dvd ? &*title.Dvd : nullptr));
        if (stopAsked() || demuxed.Runs.back().stopped()) {
            demuxed.Cancelled = true;
            return demuxed;
        }
        // The part is appended to the ones before: its streams should go on where they stopped.
        for (const std::string& warning : joinWarnings(demuxed.Runs, i)) Log.log(warning);
    }
    demuxed.Title = PartTitle;
    // A secondary clip's EVO is read as it is: the playlist names the title's own streams.
    for (std::size_t i = 0; i < title.Secondary.size(); ++i) {
        const std::string folder = withFolderSeparator(workFolder) + "secondary" + std::to_string(i + 1);
        ContinueSecondEvo = false;
        demuxed.Secondary.push_back({title.Secondary[i], demuxPart(title.Secondary[i].Path, folder, "", std::nullopt, Stop.get_token())});
        if (stopAsked() || demuxed.Secondary.back().Run.stopped()) {
            demuxed.Cancelled = true;
            return demuxed;
        }
    }
    return demuxed;
}

MuxPlan MkvJob::planMux(const MkvRequest& request, const TitleToMake& toMake, const DemuxedParts& parts,
                        const std::string& output, const std::string& workFolder, std::optional<std::int64_t> madeMs,
                        bool writerPlaces) const {
    MuxPlan plan;
    const XplTitle* title = parts.Title ? &*parts.Title : nullptr;
    std::vector<std::string> notes, placements;
    plan.Tracks = planTracks(parts.Runs, title, notes, writerPlaces ? &placements : nullptr);
    addAfterAudio(plan.Tracks, secondaryTracks(parts.Secondary, notes));
    for (const std::string& note : notes) Log.log(note);
    if (plan.Tracks.empty()) throw std::runtime_error("no stream was written: nothing to mux");
    if (title) plan.Title = title->Name;
    // The chapters of the whole title, on its time line, whichever part was demuxed last.
    if (toMake.Summary) {
        PlannedChapters chapters = chaptersBefore(toMake.Summary->Chapters, madeMs.value_or(madeLengthMs(parts.Runs)));
        for (const std::string& note : chapters.Notes) Log.log(note);
        plan.Chapters = std::move(chapters.Kept);
        plan.ChaptersPastEnd = std::move(chapters.PastEnd);
        if (!plan.Chapters.empty() && !workFolder.empty()) plan.ChaptersFile = withFolderSeparator(workFolder) + "chapters.xml";
    }
    std::vector<std::string> moved;
    if (!writerPlaces) moveTracksPastLead(plan, moved);
    for (const std::string& note : moved) Log.log(note);
    plan.TitleMs = toMake.LengthMs;
    // The languages as mkvmerge takes them before the default tracks are chosen by them.
    for (const std::string& note : textsMkvmergeTakes(plan, toMake.Encoding, MkvmergeLanguages)) Log.log(note);
    chooseDefaultTracks(plan.Tracks, request.Languages);
    plan.AcceptShort = request.AcceptShort;
    // mkvmerge writes under a temporary name; the file takes its own only after the check.
    plan.Output = request.DryRun ? output : output + ".partial";
    return plan;
}

MuxOutcome MkvJob::mux(const MuxPlan& plan, const std::string& optionsFile, const std::string& output, std::uint64_t inputBytes) {
    Log.log("Muxing " + output);
    const MuxOutcome outcome = runMkvmerge(optionsFile, fileNamePart(output), inputBytes, Log, Control, Format,
                                           [this] { return Stop.stop_requested(); });
    if (outcome.Stopped || Stop.stop_requested() || outcome.Failure) removePartial(plan);
    return outcome;
}

std::vector<std::string> MkvJob::check(const MuxPlan& plan, const std::string& output,
                                       const std::vector<std::uint64_t>& framesWritten) {
    Log.log("Checking " + output);
    // The frames are counted (ffprobe reads the whole file) while the file is identified.
    std::future<std::vector<std::string>> frameProblems;
    if (!framesWritten.empty())
        frameProblems = std::async(std::launch::async, [&] {
            return frameCountProblems(plan.Output, framesWritten, [this] { return stopRequested(); });
        });
    // The one-pass path needs no mkvmerge: without it, ffprobe reads the file back.
    const bool byFfprobe = !framesWritten.empty() && !MkvmergeFound.value_or(mkvmergeInstalled());
    const Identification identified = byFfprobe ? identifyWithFfprobe(plan.Output, [this] { return stopAsked(); })
                                                : identifyFile(plan.Output, [this] { return stopAsked(); });
    const std::string reader = byFfprobe ? "ffprobe" : "mkvmerge -J";
    const std::vector<std::string> counted =
        frameProblems.valid() ? awaitTakingMessages(frameProblems) : std::vector<std::string>();
    // Interrupted alone (our own interrupt is the caller's to see): the file was not looked at.
    if (identified.Interrupted) return {reader + " was interrupted"};
    if (!identified.File) return {reader + " could not identify the file"};
    std::vector<std::string> problems = checkIdentified(*identified.File, plan, plan.Chapters.size());
    const LengthCheck length = checkLength(*identified.File, plan);
    if (length.Accepted) Log.log(*length.Accepted);
    problems.insert(problems.end(), length.Problems.begin(), length.Problems.end());
    problems.insert(problems.end(), counted.begin(), counted.end());
    return problems;
}

MkvResult MkvJob::makeInWorkFolder(const MkvRequest& request, const TitleToMake& title, const std::string& output,
                                   const std::string& workFolder) {
    MkvResult result;
    result.Output = output;
    result.WorkFolder = workFolder;
    const DemuxedParts parts = demuxParts(title, workFolder);
    if (parts.Cancelled) {
        result.Cancelled = true;
        return result;
    }
    std::size_t indexes = 0;
    if (title.Dvd)
        for (const RunSummary& run : parts.Runs) indexes += paletteIntoIndexes(run, title.Dvd->Palette);
    if (indexes > 0)
        Log.log("The subtitles take the palette of title " + std::to_string(title.Dvd->Number) + " from " +
                fileNamePart(title.Dvd->Files.back()));
    result.Plan = planMux(request, title, parts, output, workFolder);
    for (const std::string& note : filesMkvmergeCanName(result.Plan, title.Encoding)) Log.log(note);
    result.OptionsFile = withFolderSeparator(workFolder) + "options.json";
    writeMkvmergeFiles(result.Plan, result.OptionsFile);
    Log.log("Writing " + result.OptionsFile);
    if (request.DryRun) return result;

    // mkvmerge writes into a file made here, empty, so a link of its name is refused, not followed.
    NativeFile::createForWriting(result.Plan.Output).close();
    const MuxOutcome muxed = mux(result.Plan, result.OptionsFile, output, bytesWritten(parts.Runs));
    if (muxed.Stopped || Stop.stop_requested()) {
        result.Cancelled = true;
        return result;
    }
    if (muxed.Failure) throw std::runtime_error(*muxed.Failure);
    result.Muxed = true;
    if (!checkAndName(result, output, {})) return result;
    if (!request.KeepTemp && removeWorkFolder(workFolder)) result.WorkFolder.clear();
    Log.log("Done.");
    return result;
}

bool MkvJob::checkAndName(MkvResult& result, const std::string& output, const std::vector<std::uint64_t>& framesWritten) {
    result.Problems = check(result.Plan, output, framesWritten);
    // An interrupt or a Cancel by now, during the read-back or after it, ends the run there:
    // the file takes no name and is said as checked nowhere.
    if (stopAsked()) {
        removePartial(result.Plan);
        result.Problems.clear();
        result.Cancelled = true;
        return false;
    }
    result.Checked = result.Problems.empty();
    if (!result.Checked) return false;
    replaceFile(result.Plan.Output, output);
    return true;
}

bool MkvJob::mkvmergeReady() {
    // A Ctrl-C at a terminal reaches mkvmerge too, which then ends without its version: the
    // interrupt ends the job, not the check.
    bool said = false;
    try {
        said = requireMkvmerge([this] { return stopAsked(); });
    } catch (const std::runtime_error&) {
        if (!stopAsked()) throw;
    }
    if (!said) {
        if (!stopAsked()) throw std::runtime_error("mkvmerge --version was interrupted");
        return false;
    }
    MkvmergeLanguages = knownLanguages([this] { return stopAsked(); });
    return !stopAsked();
}

MkvResult MkvJob::run(const MkvRequest& request) {
    // However the job ends, the status bar says "Ready" again, as after every run.
    struct ReadyAtEnd {
        MessageLog& Log;
        PassControl& Control;
        ~ReadyAtEnd() {
            Control.setCancelEnabled(false);
            Log.clearProgress();
            Log.showState(PassState::Ready);
        }
    } readyAtEnd{Log, Control};
    Stop = std::stop_source(); // a stop of the job before is none of this one's
    Playlist.reset();
    PartTitle.reset();
    LanguagesAsked = {}; // a question a job before left unanswered ends first (it writes MkvmergeFound)
    MkvmergeFound.reset();
    if (request.Writer == Muxer::OnePass && !hasOnePassWriter())
        throw std::runtime_error("this build has no one-pass Matroska writer: use --muxer mkvmerge");
    // A dry run writes the mkvmerge path's options file, whichever path is asked for.
    bool onePass = request.Writer.value_or(defaultMuxer()) == Muxer::OnePass && !request.DryRun;
    const auto cancelled = [] {
        MkvResult result;
        result.Cancelled = true;
        return result;
    };
    // The one-pass path needs no mkvmerge; its check uses it when it is there, and so does the
    // plan, for the languages it reads back.
    if (!onePass && !mkvmergeReady()) return cancelled();
    const TitleToMake title = titleToMake(request);
    if (onePass && !title.Secondary.empty()) {
        if (request.Writer) throw std::runtime_error("the one-pass path writes no secondary clips yet: use --muxer mkvmerge");
        Log.log("The title has secondary clips, which the one-pass path does not write: mkvmerge makes the file");
        onePass = false;
        if (!mkvmergeReady()) return cancelled();
    }
    // (mkvmerge loads in 0.1 s, as long as the detection runs take: it is asked beside them. Not
    // before the title is read: a DVD's IFO files are read in a forked process, which must not be
    // forked beside another thread, whose locks the child would inherit held.)
    if (onePass)
        LanguagesAsked = std::async(std::launch::async, [this]() -> std::optional<std::set<std::string>> {
            MkvmergeFound = mkvmergeInstalled();
            if (!*MkvmergeFound) return std::nullopt;
            return knownLanguages([this] { return stopRequested(); });
        });
    const std::string output = outputFor(request, title);
    refuseOutputsOverSources(filesRead(title), title.Playlist, output);
    makeOutputFolder(folderPart(output));
    checkFreeSpace(folderPart(output), neededSpace(filesRead(title), onePass ? 1 : 2));
    if (onePass) return makeInOnePass(request, title, output);
    const std::string workFolder = workFolderFor(output);
    if (makeWorkFolder(workFolder, workFolderStamp(title.Summary ? title.Summary->Name : fileNamePart(output), filesRead(title))))
        Log.log("The work folder " + workFolder + " of an earlier run is replaced");
    // From here an error or a Cancel keeps the work folder, and says so; one that nothing was
    // written into yet (an error or a Cancel during the detection run) goes.
    MkvResult result;
    try {
        result = makeInWorkFolder(request, title, output, workFolder);
    } catch (const std::exception& error) {
        // Said kept only while it is there.
        if (removeWorkFolderIfEmpty(workFolder) || !fs::exists(workFolder)) throw;
        throw std::runtime_error(std::string(error.what()) + "; the work folder \"" + workFolder + "\" is kept");
    }
    if ((result.Cancelled && removeWorkFolderIfEmpty(result.WorkFolder)) || !fs::exists(result.WorkFolder))
        result.WorkFolder.clear();
    return result;
}

} // namespace korvath::mkv
