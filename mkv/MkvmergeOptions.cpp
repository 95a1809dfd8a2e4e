/*
 * Turns a mux plan into the flat list of words that mkvmerge takes as its command line. Order
 * carries meaning: a track's options apply to the file named after them, so each track adds its
 * options, then its file, then its appended parts. Texts the plan leaves empty add no words. The
 * list is built in memory, and writing it to a file is left to the caller.
 */
#include "MkvmergeOptions.h"

#include <filesystem>

#include "TrackFlags.h"

namespace korvath::mkv {

std::string fileWord(const std::string& path) {
    // "out/a.mkv" becomes "./out/a.mkv", while "./a.mkv" is kept, so applying this twice changes
    // nothing. "../a.mkv" becomes "./../a.mkv", which names the same file.
    if (std::filesystem::path(path).is_absolute() || path.starts_with("./")) return path;
    return "./" + path;
}

namespace {

// Each input file holds one track, whose id is 0.
std::string track0(const std::string& value) { return "0:" + value; }

void addFlag(nlohmann::json& words, const char* option, bool on) {
    words.push_back(option);
    words.push_back(track0(on ? "1" : "0"));
}

void addTrack(nlohmann::json& words, const MuxTrack& track) {
    if (!track.Language.empty()) {
        words.push_back("--language");
        words.push_back(track0(track.Language));
    }
    if (!track.Name.empty()) {
        words.push_back("--track-name");
        words.push_back(track0(track.Name));
    }
    if (track.DefaultDuration) {
        words.push_back("--default-duration");
        words.push_back(track0(*track.DefaultDuration));
    }
    if (track.SyncMs != 0) {
        words.push_back("--sync");
        words.push_back(track0(std::to_string(track.SyncMs)));
    }
    // A flag that is off is left out unless its table entry has GivenWhenOff, which makes it an
    // explicit "0:0" instead of leaving the choice to mkvmerge.
    for (const TrackFlagInfo& flag : TrackFlagTable)
        if (flag.GivenWhenOff || flag.Of(track)) addFlag(words, flag.Option, flag.Of(track));
    words.push_back(fileWord(track.Path));
    for (const AppendedPart& part : track.Appended) {
        words.push_back("+");
        // Options between "+" and the file are the appended file's own; --sync adds to where
        // the track would go on.
        if (part.SyncMs != 0) {
            words.push_back("--sync");
            words.push_back(track0(std::to_string(part.SyncMs)));
        }
        words.push_back(fileWord(part.Path));
    }
}

} // namespace

nlohmann::json mkvmergeOptions(const MuxPlan& plan) {
    nlohmann::json words = nlohmann::json::array();
    words.push_back("--output");
    words.push_back(fileWord(plan.Output));
    if (!plan.Title.empty()) {
        words.push_back("--title");
        words.push_back(plan.Title);
    }
    // The append mode holds for the whole mux, so it is given once, after the tracks, if at least
    // one of them has appended parts.
    bool appends = false;
    for (const MuxTrack& track : plan.Tracks) {
        addTrack(words, track);
        appends = appends || !track.Appended.empty();
    }
    // Each appended track continues from its own last time stamp, as program streams need.
    if (appends) {
        words.push_back("--append-mode");
        words.push_back("track");
    }
    if (!plan.ChaptersFile.empty()) {
        words.push_back("--chapters");
        words.push_back(fileWord(plan.ChaptersFile));
    }
    return words;
}

} // namespace korvath::mkv
