// The playlist read ("Read XPL").
#include "Jobs.h"

#include "PlaylistScan.h"
#include "TitleCut.h"

#include <algorithm>
#include <array>

namespace korvath {

void Jobs::setPlaylist(std::string path) {
    PlaylistPath = std::move(path);
    setReadXplEnabled(fileExists(PlaylistPath));
}

void Jobs::setReadXplEnabled(bool enabled) {
    if (ReadXplEnabled == enabled) return;
    ReadXplEnabled = enabled;
    if (View) View->commandsChanged();
}

// Each named box is enabled, ticked and captioned; audio and subpicture boxes also get the name
// as their hint. The slot tables mark the named slots with 1, which is no stream code, so a
// rebuild finds no stream there. Boxes the playlist does not name are unticked, as a detection
// run leaves its empty slots: ticked, they would still make outputs under their reset caption.
void Jobs::namePlaylistTracks(const std::vector<PlaylistTrack>& tracks) {
    std::array<std::array<bool, MaxGroupBoxes>, StreamGroups.size()> named{};
    for (const PlaylistTrack& track : tracks) {
        Eng.State.slotTable(track.Group)[track.Slot] = 1;
        if (!track.HasBox) continue;
        named[static_cast<std::size_t>(track.Group)][static_cast<std::size_t>(track.Slot)] = true;
        Panel.setEnabled(track.Group, track.Slot, true);
        Panel.setTicked(track.Group, track.Slot, true);
        Panel.setCaption(track.Group, track.Slot, track.Caption);
        if (track.Group != StreamGroup::Video) Panel.setHint(track.Group, track.Slot, track.Caption);
    }
    for (const StreamGroupInfo& group : StreamGroups)
        for (int box = 0; box < group.Boxes; ++box)
            if (!named[static_cast<std::size_t>(group.Group)][static_cast<std::size_t>(box)])
                Panel.setTicked(group.Group, box, false);
}

void Jobs::runReadXpl() {
    const RunScope scope(*this);
    const std::string playlistPath = PlaylistPath;
    const std::string evoBase = Names.EVObase;
    Panel.Resetcbs();
    setReadXplEnabled(false);
    if (View) View->showXplPage();

    PlaylistScan scan;
    {
        SourceFile playlist(playlistPath); // released at the end of the block, also by an error
        Log.log("Open " + fileNamePart(playlistPath));
        Log.log("Filesize: " + std::to_string(playlist.size()) + " bytes");
        Xpl.Lines.clear();
        scan = scanPlaylist(playlist, Xpl.Tables, Log);
    }
    for (const StreamGroupInfo& group : StreamGroups)
        std::fill_n(Eng.State.slotTable(group.Group), group.Slots, -1);

    Xpl.Lines = std::move(scan.Lines);
    Xpl.TitleFound = cutToTitle(Xpl.Lines, evoBase);
    std::vector<PlaylistTrack> tracks;
    if (Xpl.TitleFound) {
        XplTitle title = readTitle(Xpl.Lines, Xpl.Tables, scan.PlaylistTitle, scan.TimeBase, Log);
        tracks = title.Tracks;
        Xpl.Tree = title.Tree;
        Xpl.Title = std::move(title);
    }
    namePlaylistTracks(tracks);
    if (View) View->xplChanged();

    Log.log("Done.");
    Log.showState(PassState::Ready);
    Log.clearProgress();
    setReadXplEnabled(true);
}

} // namespace korvath
