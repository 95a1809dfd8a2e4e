#include "Renumbering.h"

#include <algorithm>

namespace korvath {

namespace {

int spaceIndex(CodeSpace space) { return static_cast<int>(space); }

} // namespace

Renumbering::Renumbering() {
    std::fill(std::begin(NewId), std::end(NewId), 0xFF);
    for (auto& space : Holder) std::fill(std::begin(space), std::end(space), Free);
    for (auto& space : Given) std::fill(std::begin(space), std::end(space), Undecided);
}

std::uint8_t& Renumbering::count(StreamGroup group) {
    switch (group) {
    case StreamGroup::Video: return VideoKept;
    case StreamGroup::Audio: return AudioKept;
    case StreamGroup::Subpicture: return SubKept;
    }
    return SubKept;
}

void Renumbering::reserve(CodeSpace space, std::uint8_t id) {
    std::int16_t& holder = Holder[spaceIndex(space)][id];
    if (holder == Free) holder = id;
}

bool Renumbering::freeFor(CodeSpace space, std::uint8_t out, std::uint8_t id) const {
    const std::int16_t holder = Holder[spaceIndex(space)][out];
    return holder == Free || holder == id;
}

int Renumbering::lowestFree(CodeSpace space, const FilterRow& row, std::uint8_t id) const {
    for (int out = row.OutFirst; out <= row.OutLast; ++out)
        if (freeFor(space, static_cast<std::uint8_t>(out), id)) return out;
    return -1;
}

Renumbering::Decision Renumbering::settle(CodeSpace space, std::uint8_t id, int out, std::uint8_t wanted) {
    const int kind = spaceIndex(space);
    // Each kind has as many ids in the copy as ids that can end up among them, so some id is
    // always free; leaving the stream out is the guard should that ever not hold.
    if (out < 0) {
        Given[kind][id] = LeftOut;
        return {false, 0, true, wanted};
    }
    Holder[kind][out] = id;
    Given[kind][id] = static_cast<std::int16_t>(out);
    return {true, static_cast<std::uint8_t>(out), true, wanted};
}

Renumbering::Decision Renumbering::renumber(const FilterRow& row, std::uint8_t id) {
    const std::int16_t given = Given[spaceIndex(row.Space)][id];
    if (given == LeftOut) return {false};
    if (given != Undecided) return {true, static_cast<std::uint8_t>(given)};

    // NewId is shared by the three kinds of id: a value met before as another kind (a stream id
    // 0xC2 and a sub-stream id 0xC2) keeps the id given then.
    const bool firstOfValue = NewId[id] == 0xFF;
    std::uint8_t& kept = count(row.Group);
    const std::uint8_t wanted = firstOfValue ? usualNewId(row.Group, id, kept) : NewId[id];
    const bool wantedFits = wanted >= row.OutFirst && wanted <= row.OutLast && freeFor(row.Space, wanted, id);
    const int out = wantedFits ? wanted : lowestFree(row.Space, row, id);
    if (out >= 0 && firstOfValue) {
        NewId[id] = static_cast<std::uint8_t>(out);
        ++kept;
    }
    return settle(row.Space, id, out, wanted);
}

Renumbering::Decision Renumbering::keepUnchanged(CodeSpace space, std::uint8_t id) {
    const FilterRow* taking = rowTaking(space, id);
    if (taking == nullptr) return {true, id};
    const std::int16_t given = Given[spaceIndex(space)][id];
    if (given == LeftOut) return {false};
    if (given != Undecided) return {true, static_cast<std::uint8_t>(given)};
    const int out = freeFor(space, id, id) ? id : lowestFree(space, *taking, id);
    return settle(space, id, out, id);
}

} // namespace korvath
