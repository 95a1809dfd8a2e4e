#pragma once
// Room set aside for a run's outputs before its passes write them (ByteSink::reserve), so that
// the file system lays each file out in large pieces instead of block by block. It is sized from
// the detection pass: a stream's share of the bytes that pass read (shareOfBytes), times the
// bytes the run reads. Only an estimate (the rest of the source may share its bytes otherwise); a
// file keeps no more than its written bytes whatever the room was.

#include "SourceRanges.h"

#include <cstdint>

namespace korvath::runs {

// The bytes of the ranges, each as far as its file holds it; a file that cannot be looked at
// counts nothing.
std::uint64_t bytesToRead(const SourceRanges& ranges);

} // namespace korvath::runs
