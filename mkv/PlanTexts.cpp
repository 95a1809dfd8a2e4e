/*
 * Rewrites a mux plan in place so that mkvmerge can take its texts and name its files. One
 * function repairs strings and clears languages missing from a given set; the other renames files
 * on disk and stores the new paths in the plan. Neither calls the other, and both hand back their
 * log lines instead of logging them.
 */
#include "PlanTexts.h"

#include "FolderPaths.h"

#include <filesystem>
#include <stdexcept>

namespace korvath::mkv {

namespace {

namespace fs = std::filesystem;

// The file renamed when its name is no valid UTF-8; its path as it is after.
std::string renamedForMkvmerge(const std::string& path, ByteEncoding encoding, std::vector<std::string>& notes) {
    const std::string name = fileNamePart(path);
    // validUtf8 returns valid text unchanged, so equality means there is nothing to repair. Only
    // the last path component is tested; the folder part is kept byte for byte.
    if (validUtf8(name) == name) return path;
    const std::string folder = folderPart(path);
    const std::string stem = safeFileName(name, encoding);
    std::string renamed = folder + stem;
    // symlink_status does not follow links, so a dangling link counts as a taken name too. If
    // "a.sup" is taken, "2.a.sup" is tried, then "3.a.sup".
    std::error_code error;
    // Two names may repair to the same one.
    for (int n = 2; fs::exists(fs::symlink_status(renamed, error)); ++n) renamed = folder + std::to_string(n) + "." + stem;
    // On POSIX a rename replaces an existing target, so a free name has to be found first.
    fs::rename(path, renamed, error);
    if (error) throw std::runtime_error("cannot rename \"" + path + "\" for mkvmerge: " + error.message());
    notes.push_back("Renamed " + validUtf8(path, encoding) + " to " + fileNamePart(renamed) + ": mkvmerge reads file names as UTF-8");
    return renamed;
}

} // namespace

std::vector<std::string> textsMkvmergeTakes(MuxPlan& plan, ByteEncoding encoding,
                                            const std::optional<std::set<std::string>>& known) {
    std::vector<std::string> notes;
    plan.Title = validUtf8(plan.Title, encoding);
    for (MuxTrack& track : plan.Tracks) {
        track.Name = validUtf8(track.Name, encoding);
        if (track.Language.empty() || !known || known->contains(track.Language)) continue;
        // Built before the clear below, because it quotes the language.
        notes.push_back("The language \"" + track.Language + "\" of " + (track.Name.empty() ? fileNamePart(track.Path) : track.Name) +
                        " is not one mkvmerge knows: it is und");
        track.Language.clear();
    }
    for (MuxChapter& chapter : plan.Chapters) chapter.Name = validUtf8(chapter.Name, encoding);
    return notes;
}

std::vector<std::string> filesMkvmergeCanName(MuxPlan& plan, ByteEncoding encoding) {
    std::vector<std::string> notes;
    for (MuxTrack& track : plan.Tracks) {
        // Each path is stored as soon as its file is renamed, so if a later rename throws, the
        // plan still matches the files renamed so far.
        track.Path = renamedForMkvmerge(track.Path, encoding, notes);
        for (AppendedPart& part : track.Appended) part.Path = renamedForMkvmerge(part.Path, encoding, notes);
    }
    return notes;
}

} // namespace korvath::mkv
