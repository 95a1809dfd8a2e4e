#include "MkvJob.h"

#include "ChaptersXml.h"
#include "ChildProcess.h"
#include "DiscTitles.h"
#include "FileError.h"
#include "FolderPaths.h"
#include "MkvmergeOptions.h"
#include "MkvmergeOutput.h"
#include "NativeFile.h"
#include "OutputFile.h"
#include "RunInputs.h"
#include "SourceNames.h"
#include "StreamJoins.h"
#include "TrackLanguage.h"
#include "TrackPlan.h"
#include "WorkFolder.h"

#include <filesystem>
#include <stdexcept>

namespace korvath::mkv {

namespace {

namespace fs = std::filesystem;

// Where mkvmerge comes from, said with every error about it.
#ifdef _WIN32
constexpr const char* Package = "install MKVToolNix for Windows and add its folder to the PATH";
#else
constexpr const char* Package = "install the Debian package mkvtoolnix (apt install mkvtoolnix)";
#endif

void writeText(const std::string& path, const std::string& text) {
    OutputFile file(path);
    file.write(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    file.close();
}

// A title's name as a file name: what a file system refuses becomes "_".
std::string fileNameFrom(const std::string& name) {
    std::string out;
    for (const char c : name) out += std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos || static_cast<unsigned char>(c) < 0x20 ? '_' : c;
    while (!out.empty() && (out.back() == ' ' || out.back() == '.')) out.pop_back();
    return out;
}

bool exists(const std::string& path) { return fileExists(path); }

// Without a title, the parts are those of a DVD title set (one for any other source), each
// demuxed as a demux would (an EVO going on into its second part).
std::vector<SourcePart> demuxedAsFound(const std::string& source) {
    std::vector<SourcePart> parts;
    for (std::string& path : titleSetParts(source)) parts.push_back({std::move(path), true});
    return parts;
}

// The playlist gives chapter names no language: they are taken to be in the default audio's.
std::string chapterLanguage(const std::vector<MuxTrack>& tracks) {
    for (const MuxTrack& track : tracks)
        if (track.Kind == TrackKind::Audio && track.Default) return track.Language;
    return {};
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

struct MkvJob::Source {
    std::string Playlist;
    std::optional<std::size_t> Title;   // the chosen title, from 1
    std::optional<XplTitle> Summary;    // its summary, for the output's name
    std::vector<SourcePart> Parts;      // demuxed one after the other, each appended to the one before
};

std::vector<std::string> resultNotes(const MkvResult& result) {
    const std::string kept = result.WorkFolder.empty() ? std::string() : "; the work folder \"" + result.WorkFolder + "\" is kept";
    if (result.Cancelled) return {"interrupted: no Matroska file was made" + kept};
    if (!result.Muxed) return {"dry run: the options file is \"" + result.OptionsFile + "\" (run: mkvmerge @" + result.OptionsFile + ")"};
    if (result.Checked)
        return {"\"" + result.Output + "\" checked: " + std::to_string(result.Plan.Tracks.size()) + " tracks and " +
                std::to_string(result.Chapters) + " chapters as asked"};
    std::vector<std::string> notes;
    for (const std::string& problem : result.Problems) notes.push_back("check: " + problem);
    notes.push_back("the check failed: the file stays \"" + result.Plan.Output + "\"" + kept);
    return notes;
}

MkvJob::MkvJob(MessageLog& log, PassControl& control, const Formatter& format)
    : Log(log), Control(control), Format(format), Run(log, control, Options, format) {
    Options.Lpcm = LpcmOutput::Wav;
    Options.Subs = SubsOutput::Convert;
}

void MkvJob::requireMkvmerge() {
    std::string version;
    ChildResult run;
    try {
        run = runChild({"mkvmerge", "--version"}, [&version](const std::string& line) { version += line + "\n"; });
    } catch (const std::runtime_error&) {
        throw std::runtime_error(std::string("mkvmerge was not found: ") + Package);
    }
    const std::optional<int> major = mkvmergeMajor(version);
    if (run.ExitCode != 0 || !major)
        throw std::runtime_error(std::string("mkvmerge --version did not say its version: ") + Package);
    if (*major < OldestMkvmergeMajor)
        throw std::runtime_error("mkvmerge " + std::to_string(*major) + " is too old (the track flags need " +
                                 std::to_string(OldestMkvmergeMajor) + " or later): " + Package);
}

MkvJob::Source MkvJob::chooseSource(const MkvRequest& request) const {
    const DiscInput disc = locateDisc(request.Input);
    Source source;
    source.Playlist = disc.Playlist;
    if (disc.Playlist.empty()) {
        if (request.Title) throw std::runtime_error("--title needs a playlist; none was found for \"" + request.Input + "\"");
        source.Parts = demuxedAsFound(disc.Source);
        return source;
    }
    const XplPage page = readPlaylistSilently(disc.Playlist);
    const std::string base = disc.Source.empty() ? std::string() : sourceNameParts(disc.Source).EVObase;
    // A source no title plays (or a playlist without titles beside it) is made from its
    // streams as detected, as a source without a playlist is.
    if (!disc.Source.empty() && !request.Title && !titlePlaying(page.Lines, page.Titles, base)) {
        Log.log("No title of " + fileNamePart(disc.Playlist) + " plays " + fileNamePart(disc.Source) +
                ": the streams are named as detected");
        source.Playlist.clear();
        source.Parts = demuxedAsFound(disc.Source);
        return source;
    }
    const std::size_t index = chooseTitle(page, request.Title, request.Title ? std::string() : base);
    source.Title = index + 1;
    source.Summary = titleSummary(page, index);
    // The title is made whole, whichever of its files was named.
    if (source.Summary->Files.empty()) throw std::runtime_error("title " + std::to_string(index + 1) + " plays no EVO file");
    source.Parts = titleParts(source.Summary->Files, disc.EvoFolder);
    return source;
}

std::vector<XplTitle> MkvJob::titles(const MkvRequest& request, std::size_t& chosen) const {
    const DiscInput disc = locateDisc(request.Input);
    if (disc.Playlist.empty()) return {};
    const XplPage page = readPlaylistSilently(disc.Playlist);
    const std::string base = disc.Source.empty() || request.Title ? std::string() : sourceNameParts(disc.Source).EVObase;
    // A source no title plays marks none.
    chosen = !base.empty() && !titlePlaying(page.Lines, page.Titles, base) ? page.Titles.size()
                                                                           : chooseTitle(page, request.Title, base);
    return playlistTitles(page);
}

void MkvJob::cancel() {
    Cancelled = true;
    Run.cancel();
}

RunSummary MkvJob::demuxPart(const std::string& source, const std::string& folder, const std::string& playlist,
                            std::optional<std::size_t> title) {
    Options.OutputFolder = folder;
    Run.setSource(source);
    Run.runDetection();
    if (Cancelled) return Run.summary();
    if (Run.summary().Streams.empty()) throw std::runtime_error("no program stream found in \"" + source + "\"");
    if (!playlist.empty()) {
        Run.setPlaylist(playlist);
        Run.runReadXpl(title);
    }
    // Every stream found becomes a track, also a subpicture in a slot the window has no box for.
    Run.Panel.tickBoxesTheWindowLacks();
    if (!Run.Panel.demuxEnabled()) throw std::runtime_error("\"" + source + "\" holds no stream to demux");
    Run.runDemux();
    return Run.summary();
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
    requireMkvmerge();
    Cancelled = false;
    const Source source = chooseSource(request);
    MkvResult result;
    const std::string named = source.Summary && !fileNameFrom(source.Summary->Name).empty()
                                  ? fileNameFrom(source.Summary->Name)
                                  : sourceNameParts(source.Parts.front().Path).EVObase;
    result.Output = request.Output.empty() ? named + ".mkv" : request.Output;
    if (fs::is_directory(result.Output)) result.Output = withFolderSeparator(result.Output) + named + ".mkv";
    const std::string outputFolder = folderPart(result.Output);

    // Every file the parts read, second parts included.
    std::vector<std::string> sources;
    for (const SourcePart& part : source.Parts) {
        sources.push_back(part.Path);
        if (part.Continues && namesFirstOfPair(fileNamePart(part.Path)) && fileExists(secondPartPath(part.Path)))
            sources.push_back(secondPartPath(part.Path));
    }
    refuseOutputsOverSources(sources, source.Playlist, result.Output);
    const std::uint64_t needed = neededSpace(sources);
    checkFreeSpace(outputFolder, needed);
    result.WorkFolder = workFolderFor(result.Output);
    makeWorkFolder(result.WorkFolder);
    // From here an error or a Cancel keeps the work folder, and says so; one that nothing was
    // written into yet (an error or a Cancel during the detection run) goes.
    try {
        fillWorkFolder(request, source, result);
    } catch (const std::exception& error) {
        // Said kept only while it is there.
        if (removeWorkFolderIfEmpty(result.WorkFolder) || !fs::exists(result.WorkFolder)) throw;
        throw std::runtime_error(std::string(error.what()) + "; the work folder \"" + result.WorkFolder + "\" is kept");
    }
    if ((result.Cancelled && removeWorkFolderIfEmpty(result.WorkFolder)) || !fs::exists(result.WorkFolder))
        result.WorkFolder.clear();
    return result;
}

void MkvJob::fillWorkFolder(const MkvRequest& request, const Source& source, MkvResult& result) {
    const std::string work = withFolderSeparator(result.WorkFolder);

    // Each part into a folder of its own, so equal names of two parts never meet.
    std::vector<RunSummary> parts;
    for (std::size_t i = 0; i < source.Parts.size(); ++i) {
        const std::string folder = source.Parts.size() == 1 ? result.WorkFolder : work + "part" + std::to_string(i + 1);
        Options.ContinueSecondEvo = source.Parts[i].Continues;
        parts.push_back(demuxPart(source.Parts[i].Path, folder, source.Playlist, source.Title));
        if (Cancelled || parts.back().Cancelled) {
            result.Cancelled = true;
            return;
        }
        // The part is appended to the ones before: its streams should go on where they stopped.
        for (const std::string& warning : joinWarnings(parts, i)) Log.log(warning);
    }

    const XplTitle* title = Run.xpl().Title ? &*Run.xpl().Title : nullptr;
    std::vector<std::string> notes;
    result.Plan.Tracks = planTracks(parts, title, exists, notes);
    for (const std::string& note : notes) Log.log(note);
    if (result.Plan.Tracks.empty()) throw std::runtime_error("no stream was written: nothing to mux");
    chooseDefaultTracks(result.Plan.Tracks, request.Languages);
    if (title) {
        result.Plan.Title = title->Name;
        std::vector<MuxChapter> chapters;
        for (const PlaylistChapter& chapter : title->Chapters) chapters.push_back({chapter.StartMs, chapter.Name});
        result.Chapters = chapters.size();
        if (!chapters.empty()) {
            result.Plan.ChaptersFile = work + "chapters.xml";
            writeText(result.Plan.ChaptersFile, chaptersXml(chapters, chapterLanguage(result.Plan.Tracks)));
        }
    }
    // mkvmerge writes under a temporary name; the file takes its own only after the check.
    result.Plan.Output = request.DryRun ? result.Output : result.Output + ".partial";
    result.OptionsFile = work + "options.json";
    writeText(result.OptionsFile, mkvmergeOptions(result.Plan).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
    Log.log("Writing " + result.OptionsFile);
    if (request.DryRun) return;

    std::uint64_t inputBytes = 0;
    for (const RunSummary& part : parts)
        for (const WrittenOutput& output : part.Outputs) inputBytes += output.Bytes;
    // mkvmerge writes into a file made here, empty, so a link of its name is refused, not followed.
    NativeFile::createForWriting(result.Plan.Output).close();
    mux(result, inputBytes);
    if (result.Cancelled) return;
    check(result);
    if (!result.Checked) return;
    replaceFile(result.Plan.Output, result.Output);
    if (!request.KeepTemp && removeWorkFolder(result.WorkFolder)) result.WorkFolder.clear();
    Log.log("Done.");
}

void MkvJob::mux(MkvResult& result, std::uint64_t inputBytes) {
    Log.log("Muxing " + result.Output);
    Log.showState(PassState::WritingStreams);
    Control.setCancelEnabled(true);
    const double started = Control.now();
    std::vector<std::string> messages;
    const auto onLine = [&](const std::string& line) {
        if (const std::optional<int> percent = guiProgress(line)) {
            const double elapsed = Control.now() - started;
            const double remaining = *percent > 0 ? elapsed * (100 - *percent) / *percent : 0;
            Log.showProgress({PassKind::Muxing, fileNamePart(result.Output), inputBytes / 100 * static_cast<std::uint64_t>(*percent),
                              inputBytes, elapsed, remaining},
                             Format);
        } else {
            // "#GUI#warning TEXT", "#GUI#error TEXT": the rest is mkvmerge's own chatter.
            for (const std::string kind : {"warning", "error"}) {
                const std::string prefix = "#GUI#" + kind + " ";
                if (!line.starts_with(prefix)) continue;
                messages.push_back(line.substr(prefix.size()));
                Log.log("mkvmerge " + kind + ": " + messages.back());
            }
        }
    };
    const ChildResult run = runChild({"mkvmerge", "--gui-mode", "@" + result.OptionsFile}, onLine, [this] {
        Control.processMessages();
        return Cancelled;
    });
    // Ctrl-C at a terminal reaches mkvmerge too, which may end before the interrupt was taken.
    Control.processMessages();
    Control.setCancelEnabled(false);
    Log.clearProgress();
    // mkvmerge says 1 for warnings; the file is whole.
    if (run.Stopped || Cancelled) {
        std::error_code ignored;
        fs::remove(result.Plan.Output, ignored);
        result.Cancelled = true;
        return;
    }
    if (run.ExitCode != 0 && run.ExitCode != 1) {
        std::error_code ignored;
        fs::remove(result.Plan.Output, ignored);
        std::string why = messages.empty() ? run.Errors : messages.back();
        while (!why.empty() && (why.back() == '\n' || why.back() == '\r')) why.pop_back();
        throw std::runtime_error("mkvmerge failed (exit status " + std::to_string(run.ExitCode) + ")" +
                                 (why.empty() ? std::string() : ": " + why));
    }
    result.Muxed = true;
}

void MkvJob::check(MkvResult& result) {
    Log.log("Checking " + result.Output);
    std::string text;
    const ChildResult run = runChild({"mkvmerge", "-J", result.Plan.Output}, [&text](const std::string& line) { text += line + "\n"; });
    nlohmann::json identified = nlohmann::json::parse(text, nullptr, false);
    if (run.ExitCode != 0 || identified.is_discarded()) {
        result.Problems.push_back("mkvmerge -J could not identify the file");
    } else {
        result.Problems = checkIdentified(identified, result.Plan, result.Chapters);
    }
    result.Checked = result.Problems.empty();
}

} // namespace korvath::mkv
