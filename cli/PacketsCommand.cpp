/*
 * Prints the packet trace line by line as the callback receives it, and turns an exception into a
 * note and status 1.
 */
#include "PacketsCommand.h"

#include "PacketTrace.h"
#include "StderrNotes.h"
#include "SourceFile.h"

#include <cstdio>
#include <stdexcept>

namespace korvath::cli {

int runPacketsCommand(const std::string& source) {
    try {
        SourceFile file(source);
        tracePackets(file, [](const std::string& line) {
            std::fputs(line.c_str(), stdout);
            std::fputc('\n', stdout);
        });
    } catch (const std::exception& error) {
        // Pushes out the buffered trace first, so that the error note follows the lines it belongs
        // after when both streams share a terminal.
        std::fflush(stdout);
        note(error.what());
        return 1;
    }
    return 0;
}

} // namespace korvath::cli
