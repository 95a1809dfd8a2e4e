#pragma once
// The --streams list, comma-separated: box names without their "cb" prefix (video0, video1,
// audio00 ... audio15, sub00 ... sub31), each for every stream of its slot, and stream ids, each
// for that stream alone: two hexadecimal digits of a PES stream id ("e0", "c1"), or "bd:" and a
// private stream 1 sub-stream id ("bd:88"), or "fd:" and a stream_id_extension ("fd:55").
// Letter case, blanks around the entries and the leading zero of a slot number ("audio3") do
// not matter.

#include "EngineHost.h"
#include "StreamCodes.h"

#include <optional>
#include <string>
#include <vector>

namespace korvath::cli {

struct BoxRef {
    StreamGroup Group;
    int Box;
    std::optional<StreamKey> Stream; // listed by its id: this stream of the box's slot alone
};

// Throws std::invalid_argument naming the first entry that is not a box name.
std::vector<BoxRef> parseStreamList(const std::string& list);

// "video0", "audio03", "sub12".
std::string listName(BoxRef box);

} // namespace korvath::cli
