/*
 * Projects the whole pass from its average speed so far: a quarter read in 10 seconds gives 40 in
 * total and 31 left.
 */
#include "BlockPass.h"

namespace korvath {

PassProgress passProgress(const PassHost& host, PassKind kind, const std::string& name, double start,
                          std::uint64_t position, std::uint64_t size) {
    const double total = (host.Control.now() - start) * static_cast<double>(size) / static_cast<double>(position);
    const double elapsed = host.Control.now() - start;
    return {kind, name, position, size, elapsed, total - elapsed + 1.0 / 86400};
}

} // namespace korvath
