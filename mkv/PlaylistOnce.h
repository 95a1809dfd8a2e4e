#pragma once
// The playlist of a Matroska job, read once for all its parts. Each part still has its Read XPL
// in the log as the window's would say it: the file's name and size and what the scan met (as
// the one read said them), then the title read from the tag lines for that part's source,
// whose chapters count from that source's clip.

#include "EngineHost.h"
#include "TitleReader.h"
#include "XplPage.h"

#include <optional>
#include <string>
#include <vector>

namespace korvath::mkv {

class PlaylistOnce {
public:
    explicit PlaylistOnce(std::string path) : Path(std::move(path)) {}
    const std::string& path() const { return Path; }

    // Read XPL for the part whose source is named evoBase: title titleNumber (from 1), or the
    // one that plays the source; none when none does. Errors leave as exceptions, the status
    // back at "Ready".
    std::optional<XplTitle> readFor(const std::string& evoBase, std::optional<std::size_t> titleNumber, MessageLog& log,
                                    PassControl& control);

private:
    void scanOnce(MessageLog& log);

    std::string Path;
    bool Scanned = false;
    std::vector<std::string> ScanLog; // the lines the scan logged, said again for each part
    XplPage Page;
};

} // namespace korvath::mkv
