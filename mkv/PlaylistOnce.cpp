/*
 * Scans a playlist on the first request and serves later ones from the cached page, replaying the
 * log lines of that scan. readFor runs scanOnce, picks a title, reads it and closes the log as a
 * finished run. The page and the kept lines belong to the object and are used without a lock, so
 * calls on one object must not overlap.
 */
#include "PlaylistOnce.h"

#include "FolderPaths.h"
#include "PlaylistScan.h"
#include "PlaylistTitles.h"
#include "RunEnding.h"

namespace korvath::mkv {

namespace {

// Passes everything on, keeping the log's lines.
class KeptLog final : public MessageLog {
public:
    // Holds two references, so the target and the line list must outlive it; scanOnce ensures this
    // by keeping it local.
    KeptLog(MessageLog& target, std::vector<std::string>& lines) : Target(target), Lines(lines) {}
    void log(const std::string& text) override {
        Lines.push_back(text);
        Target.log(text);
    }
    // Only log() lines are kept. This text, like states and progress, is passed on once and not
    // replayed.
    void slog(const std::string& text, int panel) override { Target.slog(text, panel); }
    void showState(PassState state) override { Target.showState(state); }
    void showProgress(const PassProgress& progress, const Formatter& format) override {
        Target.showProgress(progress, format);
    }
    void clearProgress() override { Target.clearProgress(); }

private:
    MessageLog& Target;
    std::vector<std::string>& Lines;
};

} // namespace

void PlaylistOnce::scanOnce(MessageLog& log) {
    if (Scanned) {
        for (const std::string& line : ScanLog) log.log(line);
        return;
    }
    KeptLog kept(log, ScanLog);
    PlaylistScan scan = readPlaylist(Path, Page.Tables, kept);
    Page.Lines = std::move(scan.Lines);
    // Titles are found in the lines just moved into Page, and readFor later uses both together, so
    // they must come from the same scan.
    Page.Titles = findTitles(Page.Lines);
    Page.PlaylistTitle = std::move(scan.PlaylistTitle);
    Page.TimeBase = std::move(scan.TimeBase);
    // Set last, so a scan that throws is not taken for a finished one.
    Scanned = true;
}

std::optional<XplTitle> PlaylistOnce::readFor(const std::string& evoBase, std::optional<std::size_t> titleNumber,
                                              MessageLog& log, PassControl& control) {
    std::optional<XplTitle> title;
    try {
        scanOnce(log);
        // The index counts from 0 into Page.Titles, while readTitle is given the number from 1. No
        // index is no error: the title stays empty and the run still ends with "Done."
        const auto index = titleToRead(Page.Lines, Page.Titles, titleNumber, evoBase, fileNamePart(Path));
        if (index)
            title = readTitle(Page.Lines, Page.Titles[*index], *index + 1, Page.Tables, Page.PlaylistTitle, Page.TimeBase,
                              evoBase, log);
    } catch (...) {
        // Covers the scan and the title read alike; the bare throw then hands the same exception
        // to the caller.
        runs::readyAfterError(log, control);
        throw;
    }
    log.log("Done.");
    log.showState(PassState::Ready);
    log.clearProgress();
    return title;
}

} // namespace korvath::mkv
