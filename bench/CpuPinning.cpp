/*
 * Translates between taskset-style CPU lists and the kernel's affinity mask: one function parses a
 * list and applies it, the other reads the mask back and folds neighbouring CPUs into ranges. The
 * mask is set for the calling thread and inherited by what it starts later, so pinning has to come
 * before any thread or child.
 */
#include "CpuPinning.h"

#include <sched.h>

#include <cstring>
#include <sstream>
#include <stdexcept>

namespace korvath::bench {

void pinToCpus(const std::string& list) {
    cpu_set_t set;
    CPU_ZERO(&set);
    std::istringstream in(list);
    for (std::string part; std::getline(in, part, ',');) {
        const std::size_t dash = part.find('-');
        try {
            const int first = std::stoi(part.substr(0, dash));
            const int last = dash == std::string::npos ? first : std::stoi(part.substr(dash + 1));
            // Keeps CPU_SET inside the mask and refuses reversed ranges such as "5-3";
            // out_of_range is a logic_error, so it shares the handler with std::stoi's own
            // failures.
            if (first < 0 || last < first || last >= CPU_SETSIZE) throw std::out_of_range(part);
            for (int cpu = first; cpu <= last; ++cpu) CPU_SET(cpu, &set);
        } catch (const std::logic_error&) {
            throw std::runtime_error("--cpus: \"" + part + "\" is no CPU number or range");
        }
    }
    if (CPU_COUNT(&set) == 0) throw std::runtime_error("--cpus: no CPU in \"" + list + "\"");
    if (::sched_setaffinity(0, sizeof set, &set) != 0)
        throw std::runtime_error("--cpus " + list + ": " + std::strerror(errno));
}

AllowedCpus allowedCpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) != 0) return {};
    AllowedCpus allowed{{}, CPU_COUNT(&set)};
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (!CPU_ISSET(cpu, &set)) continue;
        int last = cpu;
        while (last + 1 < CPU_SETSIZE && CPU_ISSET(last + 1, &set)) ++last;
        if (!allowed.List.empty()) allowed.List += ',';
        allowed.List += last == cpu ? std::to_string(cpu) : std::to_string(cpu) + "-" + std::to_string(last);
        // Skips the run just written.
        cpu = last;
    }
    return allowed;
}

} // namespace korvath::bench
