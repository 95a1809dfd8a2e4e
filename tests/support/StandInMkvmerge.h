#pragma once
// mkvmerge played by a shell script first on the PATH, for the lifetime of the object. By
// default it answers --version as version 74; given an options file, it writes a few bytes to
// the .partial file the options name, writes its process id to pidFile(), says 10% and the
// warning "still writing", and sleeps a minute (as the same process, so a stop ends it at once);
// -J it fails. POSIX only.

#include <filesystem>
#include <string>

namespace korvath::test {

// Each answer is shell commands run with the call's arguments as "$@". They may use $REAL (the
// mkvmerge the PATH found before, to pass the call on), $PIDFILE, and `await_signal`: it writes
// the marker file, then waits a few seconds for SIGINT or SIGTERM, on which the stand-in exits 3.
struct StandInAnswers {
    std::string Version = "echo \"mkvmerge v74.0.0 ('stand-in') 64-bit\"";
    std::string Mux = "shift\n"
                      "   echo data > \"$(sed -n 's/^  \"\\(.*\\.partial\\)\",$/\\1/p' \"${1#@}\")\"\n"
                      "   echo $$ > \"$PIDFILE\"\n"
                      "   echo '#GUI#progress 10%'\n"
                      "   echo '#GUI#warning still writing'\n"
                      "   exec sleep 60";
    std::string Identify = "exit 2";
};

// The answer that passes a call on to the real mkvmerge.
inline const std::string PassedOn = "exec \"$REAL\" \"$@\"";
// The answer that waits for an interrupt first (and ends by it when it comes).
inline const std::string AwaitsASignal = "await_signal; " + PassedOn;

class StandInMkvmerge {
public:
    explicit StandInMkvmerge(const std::filesystem::path& folder, const StandInAnswers& answers = {});
    ~StandInMkvmerge();
    StandInMkvmerge(const StandInMkvmerge&) = delete;
    StandInMkvmerge& operator=(const StandInMkvmerge&) = delete;

    // Written once the .partial file is.
    std::filesystem::path pidFile() const { return Folder / "mkvmerge.pid"; }
    // Written by await_signal once it waits.
    std::filesystem::path marker() const { return Folder / "waiting"; }

private:
    std::filesystem::path Folder;
    std::string OldPath;
};

} // namespace korvath::test
