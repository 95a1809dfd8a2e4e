#pragma once
// The command line of korvath-cli: the commands, the Options page as options, and the
// choice of streams and report.

#include "RunOptions.h"
#include "StreamList.h"
#include "Ticks.h"
#include "Version.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace korvath::cli {

inline constexpr const char* ProgramName = "korvath-cli";
inline constexpr const char* VersionText = "korvath-cli " KORVATH_VERSION;

enum class Command { Read, Demux, Xpl, Rebuild, Subs, Packets, Mkv };

struct Request {
    Command Cmd = Command::Read;
    std::string Source;
    DefaultRunOptions Options; // the window's defaults; nothing is stored between runs
    std::optional<std::vector<BoxRef>> Streams;
    bool Json = false;
    // xpl PLAYLIST, or demux --xpl PLAYLIST: the playlist read after detection names the boxes.
    std::string Playlist;
    std::optional<std::string> ChaptersFile; // xpl --chapters FILE
    std::optional<Pts32> SubsTimeBase;       // subs --video-pts PTS
    std::optional<std::size_t> Title;        // --title N: the playlist's title N instead of the source's
    bool ListTitles = false;                 // xpl --list, mkv --list
    std::string MkvOutput;                   // mkv -o OUT.mkv
    bool DryRun = false;                     // mkv --dry-run
    bool KeepTemp = false;                   // mkv --keep-temp
    bool AcceptShort = false;                // mkv --accept-short
    std::string Muxer;                       // mkv --muxer mkvmerge|onepass; empty: the build's default
    std::vector<std::string> Languages;      // mkv --lang en,de
    int Angle = 1;                           // mkv --angle N: a DVD title's angle
    bool AllTitles = false;                  // mkv --all: a file per title of at least MinLength
    double MinLengthSeconds = 120;           // mkv --min-length S
};

// The request, or the exit status when the program ends here: 0 after --help or --version
// (printed on stdout), 2 after a usage error (printed on stderr).
std::variant<Request, int> parseCommandLine(int argc, const char* const* argv);

} // namespace korvath::cli
