#pragma once
// Subpicture payload as Matroska subtitle blocks. The packets are gathered into units as the
// "SP" records are (SpRecordReader steps by each unit's size). A PGS track takes the 8-bit units
// as PgsWriter's display sets (one block per set, its segments without their "PG" time header),
// a VobSub track the 2-bit units as they are. A unit that does not decode, or of the other
// layout, is skipped and counted; so is one before the stream's first time stamp. One without a
// time stamp of its own follows the unit before it (SubpictureUnitTimes).

#include "FrameSource.h"
#include "OutputFile.h"
#include "PgsWriter.h"
#include "SpRecordReader.h"
#include "SpUnitBounds.h"
#include "SubpictureUnit.h"
#include "SubpictureUnitTimes.h"

namespace korvath::mux {

class SubpictureFrames final : public FrameSource, private SpRecordHandler, private ByteSink {
public:
    explicit SubpictureFrames(SubpictureLayout layout);

    void feed(const std::uint8_t* data, std::size_t size, const PacketTimes& times, std::vector<MuxFrame>& out) override;
    void finish(std::vector<MuxFrame>& out) override;
    // A unit cut by the end of a part is skipped; the subtitle on screen stays until the next.
    void endPart(std::vector<MuxFrame>& out) override;
    // Units carry their own time stamps, joins or not.
    void markJoin(std::vector<MuxFrame>& /*out*/) override {}

    int skipped() const { return Skipped; }

private:
    void unit(const SpUnit& unit) override;
    void skipped(std::uint64_t offset, std::uint64_t bytes, std::uint32_t pts, const std::string& why) override;
    // PgsWriter's output, cut into display sets.
    void write(const std::uint8_t* data, std::size_t n) override;

    SpUnitBounds Bounds;
    SpRecordReader Reader;
    SubpictureUnitTimes Times;
    PgsWriter Pgs;
    SubpictureLayout Layout;
    SubpictureImage Image; // reused
    SubpictureRuns Runs;   // reused
    std::vector<std::uint8_t> Segments; // PgsWriter's bytes not yet cut
    std::vector<std::uint8_t> DisplaySet;
    std::vector<MuxFrame>* Out = nullptr; // where the blocks of the current feed go
    int Skipped = 0;
};

} // namespace korvath::mux
