#pragma once
// One pass over a source in its logical blocks, as the engine and the rebuild both make it:
// "Cancel" enabled for its length, every 4 MiB a progress line with its estimate and the front
// end's messages (where a Cancel comes in), and a stop of the run (its stop token) taken before
// the next block. What a block does is the caller's.

#include "BlockReader.h"
#include "EngineHost.h"
#include "FileError.h"
#include "FolderPaths.h"
#include "Formatter.h"
#include "PassStatus.h"
#include "SourceFile.h"

#include <cstddef>
#include <cstdint>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

namespace korvath {

// How a pass, and a run, ended: at the end of its source, after the block where the read pass's
// fast check stopped it, by the stop its starter asked for (Cancel, an interrupt), or by an
// error (a run's only: a pass's error leaves it as an exception).
enum class PassEnd : std::uint8_t { Completed, StoppedByFastCheck, Stopped, Failed };

inline constexpr std::uint64_t ProgressInterval = 4194304; // 4 MiB

// What the pass reaches besides its source.
struct PassHost {
    MessageLog& Log;
    PassControl& Control;
    const Formatter& Format;
    // The stop of the run: asked for, the pass ends before its next block.
    std::stop_token Stop = {};
};

// The estimate, in days: elapsed x size / position - elapsed, plus one second; the clock is read
// twice, once for the estimate and once for the time spent. Asked only after a block was read,
// so position is never 0.
PassProgress passProgress(const PassHost& host, PassKind kind, const std::string& name, double start,
                          std::uint64_t position, std::uint64_t size);

// From the source's current position (its start) to its end, a block of blockSize bytes at a
// time. step(block, position), position counting the block's bytes too, handles each block and
// returns false to end the pass after it (the fast check). The outputs that may hold bytes of
// the blocks (holders) take them before the pass returns. A FileError from a read or from step
// ends the pass and reaches the caller, "Cancel" left enabled for the caller's error path; so
// does a source that ends before the size it had when it was opened, or whose name has come to
// name another file by the end: a pass over less than the file, or over a file no longer there,
// is no complete pass.
template <typename Step>
PassEnd runBlockPass(const PassHost& host, PassKind kind, SourceReader& source, std::size_t blockSize,
                     std::vector<ByteSink*> holders, Step&& step) {
    host.Control.beginPass(kind != PassKind::Reading);
    const double start = host.Control.now();
    BlockReader reader(source, blockSize, std::move(holders), host.Stop);
    const std::uint64_t size = source.size();
    const std::string name = fileNamePart(source.path());
    std::uint64_t position = 0;
    bool goOn = true;

    while (position < size && goOn && !host.Stop.stop_requested()) {
        const BlockReader::Block block = reader.next();
        if (block.Length == 0) {
            if (host.Stop.stop_requested()) break; // the reading ahead stopped on the run's stop
            reader.releaseHeld(); // what was read is written before the error
            throw FileError(FileError::Action::Read, source.path(),
                            "the file ended at byte " + std::to_string(position) + " of " + std::to_string(size));
        }
        position += block.Length;
        if (position % ProgressInterval == 0) {
            host.Log.showProgress(passProgress(host, kind, name, start, position, size), host.Format);
            host.Control.processMessages();
        }
        goOn = step(block, position);
    }
    reader.releaseHeld();
    if (goOn && position >= size && source.replaced())
        throw FileError(FileError::Action::Read, source.path(), "the file was replaced during the pass");
    host.Control.setCancelEnabled(false);
    if (host.Stop.stop_requested()) return PassEnd::Stopped;
    return goOn ? PassEnd::Completed : PassEnd::StoppedByFastCheck;
}

} // namespace korvath
