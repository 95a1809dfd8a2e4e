#pragma once
// The plan's texts and files as mkvmerge takes them, whatever the disc held: names valid UTF-8,
// languages that mkvmerge knows, and files whose names the options file can spell.

#include "MuxPlan.h"
#include "PlaylistText.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace korvath::mkv {

// The title, the track names and the chapters' names made valid UTF-8 (as validUtf8); a track
// language not in `known` (mkvmerge's list; nullopt: not known, every language kept) left out,
// so it is "und". Returns one log line for each language left out.
std::vector<std::string> textsMkvmergeTakes(MuxPlan& plan, ByteEncoding encoding,
                                            const std::optional<std::set<std::string>>& known);

// Renames each track file (appended parts too) whose name is no valid UTF-8 to its valid form
// (safeFileName) in the same folder, and the plan with it. Returns one log line per file renamed;
// throws std::runtime_error when a rename fails.
std::vector<std::string> filesMkvmergeCanName(MuxPlan& plan, ByteEncoding encoding);

} // namespace korvath::mkv
