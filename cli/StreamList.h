#pragma once
// The --streams list: box names without their "cb" prefix, comma-separated:
// video0, video1, audio00 ... audio15, sub00 ... sub15. Letter case, blanks around the names
// and the leading zero of a slot number ("audio3") do not matter.

#include "EngineHost.h"

#include <string>
#include <vector>

namespace korvath::cli {

struct BoxRef {
    StreamGroup Group;
    int Box;
};

// Throws std::invalid_argument naming the first entry that is not a box name.
std::vector<BoxRef> parseStreamList(const std::string& list);

// "video0", "audio03", "sub12".
std::string listName(BoxRef box);

} // namespace korvath::cli
