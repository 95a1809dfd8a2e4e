#pragma once
// The new ids of one rebuild run: set up before its first file and carried over to the second,
// so a stream keeps its id across a split feature and one first kept in the second file is
// numbered after those of the first.
//
// NewId and the three counts follow the usual rule: each kept id, on first sight, gets its
// group's count OR'ed into its base (FilterRows). Beside them the object keeps which stream
// holds each id of the copy, so two streams never leave with the same id: a stream whose usual
// new id is taken, or lies outside the ids of its kind, gets the lowest free id of its kind,
// and one for which none is free is left out. Streams says what became of each stream met.

#include "CopyStreams.h"
#include "FilterRows.h"

#include <cstdint>

namespace korvath {

class Renumbering {
public:
    Renumbering();

    // Indexed by an id value of any of the three kinds; 0xFF: none given yet.
    std::uint8_t NewId[256];
    std::uint8_t VideoKept = 0;
    std::uint8_t AudioKept = 0;
    std::uint8_t SubKept = 0;
    CopyStreams Streams;

    // An id that the copy will carry unchanged (a stream the last engine pass found whose id
    // no row renumbers): no renumbered stream takes it.
    void reserve(CodeSpace space, std::uint8_t id);

    // What becomes of a stream in the copy.
    struct Decision {
        bool Kept = true;
        std::uint8_t Id = 0;        // its id in the copy
        bool Decided = false;       // decided by this call (the stream's first kept packet)
        std::uint8_t Wanted = 0;    // when Decided: the id it would have had
    };

    // A kept stream of a row: its new id.
    Decision renumber(const FilterRow& row, std::uint8_t id);
    // A stream of an id that no row renumbers: its own id, unless a renumbered stream holds
    // that already.
    Decision keepUnchanged(CodeSpace space, std::uint8_t id);

private:
    static constexpr std::int16_t Free = -1;
    static constexpr std::int16_t Undecided = -1;
    static constexpr std::int16_t LeftOut = -2;

    std::uint8_t& count(StreamGroup group);
    bool freeFor(CodeSpace space, std::uint8_t out, std::uint8_t id) const;
    int lowestFree(CodeSpace space, const FilterRow& row, std::uint8_t id) const;
    Decision settle(CodeSpace space, std::uint8_t id, int out, std::uint8_t wanted);

    // Per kind of id: the source id holding each id of the copy, and the copy's id of each
    // source id met.
    std::int16_t Holder[3][256];
    std::int16_t Given[3][256];
};

} // namespace korvath
