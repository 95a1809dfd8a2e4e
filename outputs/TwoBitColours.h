#pragma once
// The 16 colours a run's 2-bit subpictures are converted with (a DVD's palette from its IFO, or
// the fixed table), and the line that says where they came from: logged once for all the run's
// streams, as its first 2-bit unit is converted.

#include "EngineHost.h"
#include "SubpictureColours.h"

#include <string>

namespace korvath {

class TwoBitColours {
public:
    TwoBitColours() = default; // the fixed table, said nowhere
    TwoBitColours(const DvdClut& clut, std::string line) : Clut(clut), Line(std::move(line)) {}

    const DvdClut& clut() const { return Clut; }
    const std::string& line() const { return Line; }
    // Logs the line the first time it is asked; an empty line is never logged.
    void sayOnce(MessageLog& log) {
        if (Said || Line.empty()) return;
        Said = true;
        log.log(Line);
    }

private:
    DvdClut Clut = DefaultDvdClut;
    std::string Line;
    bool Said = false;
};

} // namespace korvath
