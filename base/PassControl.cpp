/*
 * Reads the system clock as days since its epoch: 43200 seconds give 0.5.
 */
#include "EngineHost.h"

#include <chrono>

namespace korvath {

double PassControl::now() const {
    using namespace std::chrono;
    const auto sinceEpoch = system_clock::now().time_since_epoch();
    return duration<double>(sinceEpoch).count() / 86400.0;
}

} // namespace korvath
