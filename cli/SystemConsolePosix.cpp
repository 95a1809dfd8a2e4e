#include "SystemConsole.h"

namespace korvath::cli {

// Names are bytes here, passed on as they are.
std::vector<std::string> utf8Arguments(int argc, char** argv) {
    return {argv, argv + argc};
}

void prepareConsole() {}

} // namespace korvath::cli
