#pragma once
// The DVD make-dvd.sh builds (a ctest fixture, once per build) and what the peers read from a
// disc: lsdvd's report and mkvmerge's chapters.

#include "TempFolder.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace korvath::test {

// The fixture's VIDEO_TS folder.
std::filesystem::path dvdFixture();
// A copy of the fixture's disc in `folder` (folder/disc/VIDEO_TS), to damage; returns VIDEO_TS.
std::filesystem::path copyDvdFixture(const TempFolder& folder);
// A file of the fixture's sources (work/NAME).
std::filesystem::path dvdFixtureSource(const std::string& name);

// lsdvd -x of the folder holding VIDEO_TS, as JSON.
nlohmann::json lsdvdReport(const std::filesystem::path& videoTs);

// The start of each chapter mkvmerge reads from the DVD's title (--chapters VIDEO_TS:N), in
// nanoseconds.
std::vector<std::int64_t> mkvmergeChapterStarts(const std::filesystem::path& videoTs, int title);

// Cuts `vob` at `sector` into it and the next part (VTS_nn_1.VOB into VTS_nn_1 and VTS_nn_2 ...,
// the later parts renamed up one): a cell across that sector then lies in two files.
void splitVob(const std::filesystem::path& vob, std::uint64_t sector);

} // namespace korvath::test
