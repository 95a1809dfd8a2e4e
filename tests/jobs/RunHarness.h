#pragma once
// The runs with a recording front end: log and status lines kept, options as plain values,
// durations in h:mm:ss.

#include "FileBytes.h"
#include "Jobs.h"
#include "TestHost.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace korvath::test {

struct RunHarness {
    RecordingLog Log;
    CountingControl Control;
    DefaultRunOptions Options;
    Formatter Format{"h:mm:ss", "."};
    Jobs Run{Log, Control, Options, Format};

    explicit RunHarness(const std::string& source = {}) {
        if (!source.empty()) Run.setSource(source);
    }

    std::vector<std::string> takeLines() {
        std::vector<std::string> lines = std::move(Log.Lines);
        Log.Lines.clear();
        return lines;
    }
    bool logged(const std::string& line) const {
        return std::find(Log.Lines.begin(), Log.Lines.end(), line) != Log.Lines.end();
    }
    // The last text shown in status panel 0.
    std::string stateWord() const {
        for (auto it = Log.Status.rbegin(); it != Log.Status.rend(); ++it)
            if (it->second == 0) return it->first;
        return {};
    }
    // Where a run that failed stopped: the state word before the "Ready" its end shows; empty
    // when the status does not end in "Ready".
    std::string stoppedAt() const {
        std::vector<std::string> words;
        for (const auto& [text, panel] : Log.Status)
            if (panel == 0) words.push_back(text);
        if (words.size() < 2 || words.back() != "Ready") return {};
        return words[words.size() - 2];
    }
};

// A detection run with the fast check off, then a demux run with every box it found ticked into
// out: the bytes of each slot's output, by group and slot.
inline std::map<std::pair<StreamGroup, int>, Bytes> demuxEveryStream(const std::filesystem::path& source,
                                                                     const std::filesystem::path& out) {
    std::filesystem::create_directories(out);
    RunHarness harness(source.string());
    harness.Options.OutputFolder = out.string();
    harness.Options.FastCheck = false;
    harness.Run.runDetection();
    harness.Run.runDemux();
    std::map<std::pair<StreamGroup, int>, Bytes> outputs;
    for (const StreamSummary& stream : harness.Run.summary().Streams)
        if (stream.Output) outputs[{stream.Record.Entry->Group, stream.Record.Slot}] = readFile(*stream.Output);
    return outputs;
}

} // namespace korvath::test
