/*
 * Writes the command's notes to stderr. Each line goes through note(text), which adds the program
 * name and flushes; the other functions only choose the words and their order.
 */
#include "StderrNotes.h"

#include "CommandLine.h"

#include <csignal>
#include <cstdio>

namespace korvath::cli {

namespace {

// Signals other than these two are shown by number, for example "signal 1".
std::string signalName(int signal) {
    switch (signal) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    default: return "signal " + std::to_string(signal);
    }
}

} // namespace

void note(const std::string& text) {
    std::fprintf(stderr, "%s: %s\n", ProgramName, text.c_str());
    std::fflush(stderr);
}

void note(const RunNotes& notes) {
    for (const std::string& text : notes) note(text);
}

void noteInterruption(int signal, const RunSummary& summary, bool complete, bool writes) {
    if (complete) {
        note("interrupted by " + signalName(signal) + " after the run had finished; the outputs are complete");
        return;
    }
    note("interrupted by " + signalName(signal) + " before the end of \"" + summary.Source + "\"");
    // Said only when outputs were expected; a command that writes none passes writes as false.
    if (writes && summary.Outputs.empty()) note("no output was written");
    note(incompleteOutputNotes(summary));
}

void noteInterruption(int signal) {
    note("interrupted by " + signalName(signal));
}

} // namespace korvath::cli
