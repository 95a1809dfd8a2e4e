#pragma once
// A track's name from what its stream is, for tracks no playlist names: "E-AC-3 5.1",
// "LPCM 2.0 48 kHz 16 bit", "PGS", "VC-1". Read from the stream's own headers; a fact a stream
// does not carry is left out of its name ("DTS").

#include "StreamRecord.h"

#include <optional>
#include <string>
#include <string_view>

namespace korvath::mkv {

// `muxedFile` is the file the track is muxed from: a subpicture stream converted to ".sup" is
// PGS, one converted to ".idx" VobSub.
std::string trackNameOf(const StreamRecord& record, std::string_view muxedFile);

// "5.1" for six channels, "7.1" for eight, "2.0" for two: a stream of six channels or more is
// taken to hold one low-frequency channel, unless `lfe` says how many it holds.
std::string channelLayout(int channels, std::optional<int> lfe = std::nullopt);

} // namespace korvath::mkv
