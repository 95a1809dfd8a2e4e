// DvdIfoTables.h in a build without libdvdread (the Windows cross build): every disc is refused.

#include "DvdDisc.h"
#include "DvdIfoTables.h"

#include <stdexcept>

namespace korvath::disc {

bool dvdReadingBuiltIn() { return false; }

namespace {

[[noreturn]] void refuse(const DvdFolder& folder) {
    throw std::runtime_error("this build reads no IFO files (it was made without libdvdread): \"" + folder.videoTs() +
                             "\" cannot be read as a DVD; name a VOB file to demux it");
}

} // namespace

DvdIfoTables readIfoTables(const DvdFolder& folder) { refuse(folder); }
DvdIfoTables readIfoTablesApart(const DvdFolder& folder) { refuse(folder); }

} // namespace korvath::disc
