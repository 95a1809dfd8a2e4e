#pragma once
// The measured runs: each measurement alternates with its reference, round after round (the
// reference first in every second round, so that neither gains from its place), and every run
// is checked against what the generator wrote before it counts. Every measured run that writes
// follows an unmeasured copy, so that each starts from the same memory state: a virtual machine
// hands memory that stays free for a few seconds back to its host, and writing into it again
// then costs several times as much.

#include "MeasuredRuns.h"
#include "EnginePass.h"
#include "ResultTable.h"
#include "SyntheticEvo.h"

#include <optional>
#include <string>

namespace korvath::bench {

struct Source {
    std::string Path;
    std::uint64_t Bytes = 0;
    std::optional<EvoSummary> Summary; // for a generated file: what the passes must find
};

// The boxes of the generated file's streams.
SlotSet layoutSlots();

// Thrown between two runs when SIGINT or SIGTERM arrived.
struct Interrupted {
    int Signal;
};
void watchInterrupts();
void stopIfInterrupted();

// dd from one file to another (or /dev/null) in 1 MiB blocks; throws when dd fails.
ProcessResult runDd(const std::string& from, const std::string& to);
// The copy the writing passes are measured against: dd as above, its output written from byte
// CopyReferenceOffset on, off the 1 MiB alignment. An aligned copy here runs at one of two speeds
// from run to run; this one at the faster every time (see README.md, "The copy reference").
inline constexpr int CopyReferenceOffset = 1000;
ProcessResult runDdCopy(const std::string& from, const std::string& to);
// A program's output split into lines, without their ends.
std::vector<std::string> linesOf(const std::string& text);

class Rounds {
public:
    // cli: the korvath-cli to run, or none (its rows are then skipped with skipReason).
    Rounds(const Source& source, const std::string& folder, std::optional<std::string> cli, std::string skipReason);
    // Leaves out every row but the subpicture one.
    void measureSubsOnly();

    // Warms the cache (a read and a copy) and finds the streams to tick with a read pass of its
    // own; returns that pass's report.
    PassReport warmUp();
    // Round number round (from 1): read pass and dd to /dev/null, demux pass and dd copy,
    // rebuild pass and dd copy, korvath-cli and dd copy, the demux pass converting subpictures
    // and the same pass writing their records.
    std::string runRound(int round);
    void cleanUp();

    Measurement ReadRow{"engine read pass (fast check off)", "dd to /dev/null bs=1M", 1.1};
    Measurement DemuxRow{"engine demux pass (all streams)", "dd copy bs=1M +1000", 0.8};
    Measurement RebuildRow{"rebuild pass (one stream dropped)", "dd copy bs=1M +1000", 0.8};
    Measurement CliDemuxRow{"korvath-cli demux: demux run", "dd copy bs=1M +1000", 1.5};
    Measurement CliWholeRow{"korvath-cli demux: whole command", "dd copy bs=1M +1000", std::nullopt};
    Measurement SubsRow{"demux pass, subpictures converted", "demux pass, SP records", 1.05};

private:
    std::string readRound(bool referenceFirst);
    std::string demuxRound(bool referenceFirst);
    std::string rebuildRound(bool referenceFirst);
    std::string cliRound(bool referenceFirst);
    std::string subsRound(bool referenceFirst);
    ProcessResult ddCopy();
    void primeWrites();

    const Source& Src;
    std::string Copy;
    std::string OutputBase;
    std::string CliFolder;
    std::optional<std::string> Cli;
    SlotSet Ticked;
    PassReport Detection; // the warm-up's read pass: the shares the outputs' room is set aside by
};

} // namespace korvath::bench
