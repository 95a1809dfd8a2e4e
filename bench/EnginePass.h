#pragma once
// One engine pass over a source, as the benchmark runs it: do-nothing stand-ins for the front
// end, and a report that travels from a child process to the harness as text.

#include "EngineHost.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace korvath::bench {

// The stream boxes with an output: video 0-1, audio 0-15, subpicture 0-15.
struct SlotSet final : StreamSelection {
    std::array<std::array<bool, MaxGroupOutputs>, StreamGroups.size()> Ticked{};

    bool isTicked(StreamGroup group, int slot) const override;
    void tick(StreamGroup group, int slot);
    int count() const;
    std::string describe() const; // "video 0, audio 0 1 2 3, subpicture 0 1"
    bool operator==(const SlotSet& other) const;
};

struct PassReport {
    double Seconds = 0;
    std::int64_t Frames[2] = {0, 0};
    SlotSet Found; // the boxes the pass found a stream for
    // The payload bytes of each slot's owner and the bytes the pass read: the shares by which a
    // demux run sets room aside for its outputs.
    std::array<std::array<std::uint64_t, MaxGroupOutputs>, StreamGroups.size()> Payload{};
    std::uint64_t BytesRead = 0;
    int Subtitles = 0; // written by the converting demux pass
    std::vector<std::string> Log;
    std::string Error; // what ended the pass early, if anything did
};

// The read pass: fast check off, frame counting and details on.
PassReport readPass(const std::string& source);

// How the demux pass writes subpicture streams: their "SP" records as they are, or converted
// (korvath::SubpictureConverter: PGS .sup for 8-bit units, VobSub .idx/.sub for 2-bit units), as
// demux --subs raw and --subs convert do.
enum class SubpictureOutput { Records, Converted };

// The demux pass with every box of ticked written to outputPath(outputBase, ...) through
// korvath::OutputFile (or, converted, to files named after that path), each file's room set
// aside from the shares the detection pass found, as a demux run does; the time runs from
// creating the outputs to closing them.
PassReport demuxPass(const std::string& source, const SlotSet& ticked, const std::string& outputBase,
                     const PassReport& detection, SubpictureOutput subpictures = SubpictureOutput::Records);

std::string outputPath(const std::string& base, StreamGroup group, int slot);
// Every file the pass can have written: the outputs, and the converted subtitle files.
std::vector<std::string> outputPaths(const std::string& base, const SlotSet& slots);

std::string encode(const PassReport& report);
PassReport decode(const std::string& text);

} // namespace korvath::bench
