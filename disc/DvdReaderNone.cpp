// DvdDisc.h in a build without libdvdread (the Windows cross build): every disc is refused.

#include "DvdDisc.h"

#include <stdexcept>

namespace korvath::disc {

bool dvdReadingBuiltIn() { return false; }

DvdDisc readDvdDisc(const std::string& input) {
    throw std::runtime_error("this build reads no IFO files (it was made without libdvdread): \"" + input +
                             "\" cannot be read as a DVD; name a VOB file to demux it");
}

} // namespace korvath::disc
