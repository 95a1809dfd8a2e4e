#pragma once
// What libdvdread reads from a DVD's IFO files, as plain values: the disc's title table and
// each title set's tables (DvdChains.h), or why a title set cannot be read.
//
// libdvdread 6.1 frees memory twice on some damaged IFO files (the process aborts), so it reads
// them in a child process of its own and hands the tables back as JSON: a crash there is an
// error here.

#include "DvdChains.h"
#include "DvdTitles.h"
#include "DvdFolder.h"

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace korvath::disc {

struct DvdTitleSetTables {
    std::optional<DvdRawTitleSet> Tables;
    std::string Problem; // why there are none, naming the file
};

struct DvdIfoTables {
    std::vector<DvdTitleEntry> Titles;
    std::map<int, DvdTitleSetTables> Sets; // by title set number
};

// In this process. Throws std::runtime_error naming VIDEO_TS.IFO when libdvdread refuses it or
// it has no title table.
DvdIfoTables readIfoTables(const DvdFolder& folder);

// In a child process: the same, and std::runtime_error when the child ends without its tables
// (a crash in libdvdread) or is silent for a minute. Without libdvdread it always throws. The
// child is forked, not started afresh: call it while the process runs no other thread (a lock
// another thread held at the fork stays held in the child).
DvdIfoTables readIfoTablesApart(const DvdFolder& folder);

// The disc those tables describe, its titles checked against the folder's VOB files (DvdDisc.h's
// readDvdDisc without the reading).
DvdDisc dvdDiscOf(const DvdFolder& folder, const DvdIfoTables& tables);

nlohmann::json ifoTablesJson(const DvdIfoTables& tables);
// Throws nlohmann::json::exception on a text that is not what ifoTablesJson writes.
DvdIfoTables ifoTablesFromJson(const nlohmann::json& json);

} // namespace korvath::disc
