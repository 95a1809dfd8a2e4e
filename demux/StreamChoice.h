#pragma once
// Streams chosen one by one, by their ids, within the slots they share: a slot with a chosen
// stream writes (and a rebuild keeps) only its chosen streams once its box is ticked; every other
// slot goes by its box alone, all of its streams together.

#include "StreamCodes.h"
#include "StreamGroups.h"

#include <algorithm>
#include <vector>

namespace korvath {

class StreamChoice {
public:
    void choose(StreamKey stream, StreamGroup group, int slot) { Chosen.push_back({stream, group, slot}); }
    void clear() { Chosen.clear(); }

    // Whether a stream of a ticked slot is taken: it is chosen, or nothing in its slot is.
    bool takes(StreamKey stream, StreamGroup group, int slot) const {
        bool slotChosen = false;
        for (const Entry& entry : Chosen) {
            if (entry.Group != group || entry.Slot != slot) continue;
            if (entry.Stream == stream) return true;
            slotChosen = true;
        }
        return !slotChosen;
    }

private:
    struct Entry {
        StreamKey Stream;
        StreamGroup Group;
        int Slot;
    };
    std::vector<Entry> Chosen;
};

} // namespace korvath
