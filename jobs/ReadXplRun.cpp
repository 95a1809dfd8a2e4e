// The playlist read ("Read XPL").
#include "Jobs.h"

#include "DvdDisc.h"
#include "DvdPage.h"
#include "PlaylistScan.h"
#include "SlotNames.h"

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

const XplTitle* Jobs::chaptersTitle() const {
    return Xpl.Title && Xpl.TitleSource == SourcePath ? &*Xpl.Title : nullptr;
}

// The playlist names boxes; it does not change which streams exist or which are ticked. A named
// box is enabled and captioned, audio and subpicture boxes also get the name as their hint; it
// is ticked when no stream was detected in its slot (a read of the playlist alone names what
// the title holds), except a box the window does not show (subpicture 16-31): a window user
// could not untick it, and a rebuild leaves those slots out unless they are ticked on purpose.
// korvath-cli's demux and the Matroska job tick them as they tick every found one. A stream the
// detection found that the playlist does not name (a SubAudio or SubVideo track) keeps its
// detection caption, its box and its tick. The slot tables stay the detection's, so a rebuild
// still filters. Boxes of empty slots the playlist does not name are unticked, as a detection
// run leaves them: ticked, they would make outputs under their reset caption.
void Jobs::namePlaylistTracks(const std::vector<PlaylistTrack>& tracks) {
    std::array<std::array<const PlaylistTrack*, MaxGroupOutputs>, StreamGroups.size()> named{};
    for (const PlaylistTrack& track : tracks)
        if (track.HasBox && track.Slot >= 0 && track.Slot < StreamPanel::allBoxCount(track.Group))
            named[static_cast<std::size_t>(track.Group)][static_cast<std::size_t>(track.Slot)] = &track;
    for (const StreamGroupInfo& group : StreamGroups) {
        const SlotOwner* table = Eng.state().slotTable(group.Group);
        for (int box = 0; box < StreamPanel::allBoxCount(group.Group); ++box) {
            const PlaylistTrack* track = named[static_cast<std::size_t>(group.Group)][static_cast<std::size_t>(box)];
            const bool detected = box < group.Outputs && table[box].has_value();
            if (track) {
                Panel.setEnabled(group.Group, box, true);
                if (!detected && box < StreamPanel::boxCount(group.Group)) Panel.setTicked(group.Group, box, true);
                Panel.setCaption(group.Group, box, track->Caption);
                if (group.Group != StreamGroup::Video) Panel.setHint(group.Group, box, track->Caption);
            } else if (detected) {
                Panel.setEnabled(group.Group, box, true);
                Panel.setCaption(group.Group, box, slotName(*table[box]) + slotSuffix(group.Group, box));
                Panel.setHint(group.Group, box, Detection ? sharedSlotHint(Detection->Streams, group.Group, box) : "");
            } else {
                Panel.setTicked(group.Group, box, false);
            }
        }
    }
}

void Jobs::clearXplPage() {
    MediaAttributes tables = std::move(Xpl.Tables); // kept from one run to the next
    Xpl = XplPage();
    Xpl.Tables = std::move(tables);
    if (View) View->xplChanged();
}

// The title asked for, else the longest of the IFO's title set (of the disc for VIDEO_TS.IFO).
void Jobs::readDvdPage(const std::string& ifoPath, std::optional<std::size_t> titleNumber) {
    Log.log("Open " + fileNamePart(ifoPath));
    const disc::DvdDisc dvd = disc::readDvdDisc(ifoPath);
    const std::size_t index = titleNumber ? disc::chooseDvdTitle(dvd, static_cast<int>(*titleNumber)) : dvd.DefaultTitle;
    MediaAttributes tables = std::move(Xpl.Tables);
    Xpl = XplPage();
    Xpl.Tables = std::move(tables);
    for (const disc::DvdTitle& title : dvd.Titles) Xpl.DiscTitles.push_back(dvdPageTitle(title));
    Xpl.DiscText = dvdPageText(dvd, index);
    Xpl.TitleFound = true;
    Xpl.Title = Xpl.DiscTitles[index];
    Xpl.TitleSource = SourcePath;
    Xpl.EvoBase = Names.EVObase;
    Xpl.Tree = Xpl.Title->Tree;
    for (const PlaylistTrack& track : Xpl.Title->Tracks) Log.log(track.Caption + " found!");
}

void Jobs::runReadXpl(std::optional<std::size_t> titleNumber) { readPage(titleNumber, false); }

void Jobs::runReadDvd(std::optional<std::size_t> titleNumber) { readPage(titleNumber, true); }

void Jobs::readPage(std::optional<std::size_t> titleNumber, bool dvd) {
    const RunScope scope(*this);
    const std::string playlistPath = PlaylistPath;
    const std::string evoBase = Names.EVObase;
    Panel.resetBoxes();
    setReadXplEnabled(false);
    if (View) View->showXplPage();

    try {
        if (dvd) {
            readDvdPage(playlistPath, titleNumber);
        } else {
        Xpl.DiscTitles.clear();
        Xpl.DiscText.clear();
        PlaylistScan scan = readPlaylist(playlistPath, Xpl.Tables, Log);
        Xpl.Lines = std::move(scan.Lines);
        Xpl.Titles = findTitles(Xpl.Lines);
        Xpl.PlaylistTitle = std::move(scan.PlaylistTitle);
        Xpl.TimeBase = std::move(scan.TimeBase);
        Xpl.EvoBase = evoBase;
        const auto index = titleToRead(Xpl.Lines, Xpl.Titles, titleNumber, evoBase, fileNamePart(playlistPath));
        Xpl.TitleFound = index.has_value();
        Xpl.MemoFirst = index ? Xpl.Titles[*index].First : 0;
        Xpl.MemoEnd = index ? Xpl.Titles[*index].End : Xpl.Lines.size();
        Xpl.Title.reset();
        Xpl.TitleSource.clear();
        if (index) {
            Xpl.Title = readTitle(Xpl.Lines, Xpl.Titles[*index], *index + 1, Xpl.Tables, Xpl.PlaylistTitle, Xpl.TimeBase,
                                  evoBase, Log);
            Xpl.TitleSource = SourcePath;
            Xpl.Tree = std::move(Xpl.Title->Tree); // shown once, on the page
        }
        }
        namePlaylistTracks(Xpl.Title ? Xpl.Title->Tracks : std::vector<PlaylistTrack>{});
    } catch (...) {
        namePlaylistTracks({}); // the detected streams keep their boxes
        throw;
    }
    if (View) View->xplChanged();

    Log.log("Done.");
    Log.showState(PassState::Ready);
    Log.clearProgress();
    setReadXplEnabled(true);
}

} // namespace korvath
