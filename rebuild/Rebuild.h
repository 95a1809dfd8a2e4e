#pragma once
// One pass of the rebuild: copies a source to the copy pack by pack, leaving out the packs of
// unticked streams, renumbering the kept ones and patching the system header bounds.

#include "BlockPass.h"
#include "EngineHost.h"
#include "EngineState.h"
#include "Formatter.h"
#include "OutputFile.h"
#include "Renumbering.h"
#include "SourceFile.h"
#include "StreamChoice.h"

#include <cstddef>
#include <stop_token>
#include <string>

namespace korvath {

// The 2048-byte pack the filter's behaviour is defined on; reads and writes are larger.
inline constexpr std::size_t RebuildPackSize = 2048;

// The copy is written under this name beside its own and takes its name only once every pass
// has completed, so an earlier copy is never lost to a run that fails or is cancelled.
inline std::string partialCopyName(const std::string& copyName) { return copyName + ".partial"; }

// What the pass reaches besides its source and copy. Tables are the slot tables and records of
// the last engine pass; Control processes the front end's messages; Stop is the run's.
struct RebuildHost {
    MessageLog& Log;
    PassControl& Control;
    const EngineState& Tables;
    const StreamSelection& Boxes;
    const Formatter& Format;
    const StreamChoice* Choice = nullptr; // streams chosen by id within their slots; null: none
    std::stop_token Stop = {};            // the run's stop (Cancel)
};

// From the source's current position (its start) to its end or to a stop, which takes effect
// after the pack in hand. Every 4 MiB a progress line goes to status panel 1 and the front end
// processes its messages. A FileError from a read or a write ends the pass and reaches the
// caller; the copy keeps every pack handed to it before the error. Returns how the pass ended.
PassEnd rebuildCopy(const RebuildHost& host, SourceReader& source, ByteSink& copy, Renumbering& numbering);

// The room to set aside for a copy of sourceBytes (ByteSink::reserve): those bytes less the share
// of them the last engine pass found in the payload of the streams the copy leaves out; 0 when
// that pass read nothing. The packs' headers and padding of those streams are not counted, so the
// room is a little more than the copy takes.
std::uint64_t copyRoom(const RebuildHost& host, std::uint64_t sourceBytes);

// Ids the copy carries unchanged that renumbered streams could otherwise take: those of the
// streams in the slot tables that no row renumbers (Dolby Digital Plus 0xC9-0xCF, subpictures
// 0x30-0x3F).
void reserveUnchangedIds(const EngineState& tables, Renumbering& numbering);

} // namespace korvath
