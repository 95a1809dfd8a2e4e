#pragma once
// The rebuild pass over packs in memory: slot tables and boxes set by hand, the copy kept, and
// the copy read back pack by pack at the places the filter uses.

#include "Rebuild.h"
#include "MemorySink.h"
#include "MemorySource.h"
#include "TestHost.h"

#include <string>
#include <vector>

namespace korvath::test {

// One 2048-byte pack holding one packet of each kind.
Bytes audioPack(std::uint8_t subStreamId, std::uint8_t fill = 0x42);
Bytes subPack(std::uint8_t subStreamId);
Bytes vc1Pack(std::uint8_t extension);
Bytes videoPack(std::uint8_t streamId);
Bytes mpegAudioPack(std::uint8_t streamId);
Bytes navPack(const SystemHeader& header);
Bytes concat(const std::vector<Bytes>& packs);

// What identifies a pack of the copy: its first packet's stream id and, for 0xBD and 0xFD, the
// sub-stream id or stream_id_extension ("BD:C0", "FD:55", "E0", "BB", "BF").
std::string packLabel(const std::uint8_t* pack);
std::vector<std::string> packLabels(const Bytes& copy);

struct RebuildRig {
    RecordingLog Log;
    CountingControl Control;
    EngineState State;
    TickedBoxes Boxes;
    Formatter Format{"h:mm:ss", "."};
    Renumbering Numbering;
    RebuildHost Host{Log, Control, State, Boxes, Format};

    // Slot tables as a detection run leaves them; the box of each slot is ticked or not.
    // Video codes are stream ids, apart from the VC-1 extensions 0x55 and 0x56.
    static StreamKey videoKey(std::uint8_t code) {
        return {findStreamCode(CodeSpace::StreamIdExtension, code) ? CodeSpace::StreamIdExtension : CodeSpace::StreamId, code};
    }
    void audioSlot(int slot, std::uint8_t code, bool ticked) {
        State.AudioStreams[slot] = StreamKey{CodeSpace::SubStreamId, code};
        Boxes.Audio[slot] = ticked;
    }
    void videoSlot(int slot, std::uint8_t code, bool ticked) { State.VideoStreams[slot] = videoKey(code); Boxes.Video[slot] = ticked; }
    void subSlot(int slot, std::uint8_t code, bool ticked) {
        State.SubStreams[slot] = StreamKey{CodeSpace::SubStreamId, code};
        if (slot < static_cast<int>(Boxes.Sub.size())) Boxes.Sub[slot] = ticked; // slots 16-31 have no box
    }

    // The log's lines about ids the copy could not give as usual (not those about streams the
    // detection run did not find, which the rig's empty tables make of every stream).
    std::vector<std::string> renumberingNotes() const;

    // One pass over the bytes; the copy's bytes.
    Bytes run(const Bytes& source, const std::string& path = "/discs/HVDVD_TS/FEATURE_1.EVO");
    // One pass over size bytes of a repeating pattern.
    Bytes run(MemorySource::Filler pattern, std::uint64_t size);
};

} // namespace korvath::test
