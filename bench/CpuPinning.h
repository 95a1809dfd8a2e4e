#pragma once
// The CPUs the benchmark runs on: its passes, dd and korvath-cli inherit them from its process,
// so --cpus 10,11 measures everything on two CPUs, as on a machine with two, while other work
// keeps the rest.

#include <string>

namespace korvath::bench {

// Restricts this process (and every child it starts from now on) to the CPUs of list, written
// as taskset takes it: "10,11", "10-11", "0,4-5". Throws std::runtime_error for a list that
// names none or that the system refuses.
void pinToCpus(const std::string& list);

// The CPUs this process may run on, as "10-11" or "0,2,4-7", and how many.
struct AllowedCpus {
    std::string List;
    int Count = 0;
};
AllowedCpus allowedCpus();

} // namespace korvath::bench
