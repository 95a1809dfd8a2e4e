// libFuzzer target: arbitrary bytes as a playlist (the first byte chooses short reads or a
// failing read), read for two source names, with the chapter file and the output names the
// title's tracks would give, for the title that plays each source and for every title of the
// list. Besides the sanitizers' findings, a track outside the slot tables
// or an output name that leaves its folder or passes 255 bytes is a crash.

#include "ChapterFile.h"
#include "FileError.h"
#include "FuzzInput.h"
#include "OutputNames.h"
#include "PlaylistScan.h"
#include "TestHost.h"
#include "PlaylistTitles.h"

#include <cstdlib>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace korvath;
    const fuzz::FuzzInput input = fuzz::FuzzInput::parse(data, size);
    test::RecordingLog log;
    MediaAttributes tables;
    fuzz::FuzzSource playlist(input);
    PlaylistScan scan;
    try {
        scan = scanPlaylist(playlist, tables, log);
    } catch (const FileError&) {
        return 0; // a failed read ends the run; that is the expected way out
    } catch (const std::runtime_error&) {
        return 0; // a UTF-16 playlist is refused
    }
    const std::vector<TitleSpan> titles = findTitles(scan.Lines);
    const auto check = [](const XplTitle& title) {
        for (const PlaylistTrack& track : title.Tracks) {
            // Subtitle stream numbers name subpicture slots 0-31; the others 0-15.
            const int slots = track.Group == StreamGroup::Subpicture ? 32 : 16;
            if (track.Slot < 0 || track.Slot >= slots) std::abort();
            const std::string name = outputName("/out/FEATURE_1", track.Caption, "mpa");
            if (name.find('/', 5) != std::string::npos || name.size() - 5 > 255) std::abort();
        }
        for (const PlaylistChapter& chapter : title.Chapters)
            if (chapter.StartMs < 0) std::abort(); // never before the source's file
        // A hostile playlist cannot fill memory with clips.
        if (title.Files.size() > 99 || title.SecondaryClips.size() > 99 || title.OtherClips.size() > 99) std::abort();
        chapterFileText(title);
    };
    for (const char* evoBase : {"PEVOB_1", "FEATURE_1"}) {
        const auto index = titlePlaying(scan.Lines, titles, evoBase);
        if (index) check(readTitle(scan.Lines, titles[*index], *index + 1, tables, scan.PlaylistTitle, scan.TimeBase, evoBase, log));
    }
    for (std::size_t index = 0; index < titles.size() && index < 8; ++index)
        check(readTitle(scan.Lines, titles[index], index + 1, tables, scan.PlaylistTitle, scan.TimeBase, "FEATURE_2", log));
    return 0;
}
