/*
 * Runs mkvmerge as a child process and turns its output and exit status into results the caller
 * can act on. The options file, and the chapters' XML if the plan has one, must be written before
 * the mux, which is handed just the name of the options file. The version, the language list and
 * the identification are gathered line by line into a text and parsed once the child has ended,
 * while the mux handles its lines as they come. A stop callback can end a run early; the version
 * check, the mux and the identification report that apart from a failure.
 */
#include "Mkvmerge.h"

#include "ChaptersXml.h"
#include "ChildProcess.h"
#include "FolderPaths.h"
#include "MkvmergeOptions.h"
#include "MkvmergeOutput.h"
#include "OutputFile.h"

#include <cctype>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#ifndef _WIN32
extern char** environ;
#endif

namespace korvath::mkv {

namespace {

// Where mkvmerge comes from, said with every error about it.
#ifdef _WIN32
constexpr const char* Package = "install MKVToolNix for Windows and add its folder to the PATH";
#else
constexpr const char* Package = "install the Debian package mkvtoolnix (apt install mkvtoolnix)";
#endif

void writeText(const std::string& path, const std::string& text) {
    OutputFile file(path);
    file.write(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    file.close();
}

#ifndef _WIN32
// Whether an environment's locale value names UTF-8 ("C.UTF-8", "de_DE.utf8").
bool namesUtf8(const char* value) {
    // A variable that is not set arrives as null, which a std::string must not be built from; it
    // counts as not naming UTF-8.
    std::string text = value ? value : "";
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text.find("utf-8") != std::string::npos || text.find("utf8") != std::string::npos;
}
#endif

// mkvmerge opens its files by names in its locale's character set: under LC_ALL=C it cuts a name
// at its first byte that is no ASCII, in the options file too. It runs in C.UTF-8 unless our
// locale is UTF-8 already (then as ours, its messages in the user's language). On Windows it
// takes names as UTF-16 whatever the locale.
std::optional<std::vector<std::string>> mkvmergeEnvironment() {
#ifdef _WIN32
    return std::nullopt;
#else
    const char* all = std::getenv("LC_ALL");
    // The order is the one locales follow: LC_ALL, then LC_CTYPE, then LANG, with an empty value
    // taken as unset. With LC_ALL empty, LC_CTYPE unset and LANG=de_DE.UTF-8, LANG decides and the
    // environment is left as it is.
    const char* ctype = all && *all ? all : std::getenv("LC_CTYPE");
    const char* effective = ctype && *ctype ? ctype : std::getenv("LANG");
    if (namesUtf8(effective)) return std::nullopt;
    std::vector<std::string> entries;
    // An inherited LC_ALL is left out so that the list holds the name once, with the value added
    // below. LC_ALL outranks LC_CTYPE and LANG, so those can stay.
    for (char** entry = environ; *entry; ++entry)
        if (!std::string_view(*entry).starts_with("LC_ALL=")) entries.emplace_back(*entry);
    entries.emplace_back("LC_ALL=C.UTF-8");
    return entries;
#endif
}

ChildResult runMkvmergeChild(std::vector<std::string> argv, const std::function<void(const std::string&)>& onLine,
                             const std::function<bool()>& stop = {}) {
    ChildRequest request;
    request.Argv = std::move(argv);
    request.OnLine = onLine;
    request.Stop = stop;
    request.Environment = mkvmergeEnvironment();
    return runChild(request);
}

} // namespace

bool requireMkvmerge(const std::function<bool()>& stop) {
    std::string version;
    ChildResult run;
    try {
        run = runMkvmergeChild({"mkvmerge", "--version"}, [&version](const std::string& line) { version += line + "\n"; }, stop);
    } catch (const std::runtime_error&) {
        throw std::runtime_error(std::string("mkvmerge was not found: ") + Package);
    }
    // Asked before the output is judged: a run cut short may have printed nothing, and would
    // otherwise be reported as an mkvmerge that did not say its version.
    if (run.Interrupted || run.Stopped) return false;
    const std::optional<int> major = mkvmergeMajor(version);
    if (run.ExitCode != 0 || !major)
        throw std::runtime_error(std::string("mkvmerge --version did not say its version: ") + Package);
    if (*major < OldestMkvmergeMajor)
        throw std::runtime_error("mkvmerge " + std::to_string(*major) + " is too old (the track flags need " +
                                 std::to_string(OldestMkvmergeMajor) + " or later): " + Package);
    return true;
}

void writeMkvmergeFiles(const MuxPlan& plan, const std::string& optionsFile) {
    if (!plan.ChaptersFile.empty()) writeText(plan.ChaptersFile, chaptersXml(plan.Chapters, chapterLanguage(plan.Tracks)));
    // With ASCII escaping off, names stay plain UTF-8 in the file. The replace handler puts U+FFFD
    // for bytes that are not valid UTF-8, where dump would otherwise throw.
    writeText(optionsFile, mkvmergeOptions(plan).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
}

MuxOutcome runMkvmerge(const std::string& optionsFile, const std::string& shownName, std::uint64_t inputBytes,
                       MessageLog& log, PassControl& control, const Formatter& format, const std::function<bool()>& stop) {
    log.showState(PassState::WritingStreams);
    control.setCancelEnabled(true);
    const double started = control.now();
    std::vector<std::string> messages;
    const auto onLine = [&](const std::string& line) {
        if (const std::optional<int> percent = guiProgress(line)) {
            const double elapsed = control.now() - started;
            // Assumes the rest goes at the pace so far: 25 percent after 30 seconds gives 30 * 75
            // / 25 = 90 seconds to go. At 0 percent there is no pace yet, and the division must
            // not happen.
            const double remaining = *percent > 0 ? elapsed * (100 - *percent) / *percent : 0;
            // Dividing before multiplying keeps the product within inputBytes, so it cannot
            // overflow; the rounding leaves the count at most 99 bytes low at 100 percent.
            log.showProgress({PassKind::Muxing, shownName, inputBytes / 100 * static_cast<std::uint64_t>(*percent), inputBytes,
                              elapsed, remaining},
                             format);
        } else {
            // "#GUI#warning TEXT", "#GUI#error TEXT": the rest is mkvmerge's own chatter.
            for (const std::string kind : {"warning", "error"}) {
                const std::string prefix = "#GUI#" + kind + " ";
                if (!line.starts_with(prefix)) continue;
                messages.push_back(line.substr(prefix.size()));
                log.log("mkvmerge " + kind + ": " + messages.back());
            }
        }
    };
    // Messages are taken before stop is asked, so that a Cancel waiting among them counts in the
    // same round.
    const ChildResult run = runMkvmergeChild({"mkvmerge", "--gui-mode", "@" + fileWord(optionsFile)}, onLine, [&control, &stop] {
        control.processMessages();
        return stop();
    });
    // Ctrl-C at a terminal reaches mkvmerge too, which may end before the interrupt was taken.
    control.processMessages();
    control.setCancelEnabled(false);
    log.clearProgress();
    MuxOutcome outcome;
    outcome.Stopped = run.Stopped;
    // mkvmerge says 1 for warnings; the file is whole.
    if (!run.Stopped && run.ExitCode != 0 && run.ExitCode != 1) {
        // The last message logged is given as the reason, or the child's Errors when there was
        // none.
        std::string why = messages.empty() ? run.Errors : messages.back();
        while (!why.empty() && (why.back() == '\n' || why.back() == '\r')) why.pop_back();
        outcome.Failure = "mkvmerge failed (" + childEndText(run) + ")" + (why.empty() ? std::string() : ": " + why);
    }
    return outcome;
}

std::optional<std::set<std::string>> knownLanguages(const std::function<bool()>& stop) {
    std::string text;
    ChildResult run;
    try {
        // The line ends are put back because listedLanguages splits the text at them.
        run = runMkvmergeChild({"mkvmerge", "--list-languages"}, [&text](const std::string& line) { text += line + "\n"; }, stop);
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
    std::set<std::string> codes = listedLanguages(text);
    // A failed run discards the codes already read, so that a list cut off halfway is not taken
    // for the full one.
    if (run.ExitCode != 0 || codes.empty()) return std::nullopt;
    return codes;
}

// Just the start counts: the exit status and the output are not looked at, so true says nothing of
// the version, which requireMkvmerge checks.
bool mkvmergeInstalled() {
    try {
        ChildRequest request;
        request.Argv = {"mkvmerge", "--version"};
        runChild(request);
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}

Identification identifyFile(const std::string& path, const std::function<bool()>& stop) {
    std::string text;
    // Nothing is caught here, unlike in knownLanguages: a std::runtime_error from starting
    // mkvmerge reaches the caller.
    const ChildResult run = runMkvmergeChild({"mkvmerge", "-J", fileWord(path)}, [&text](const std::string& line) { text += line + "\n"; }, stop);
    if (run.Interrupted || run.Stopped) return {std::nullopt, true};
    // With exceptions switched off, text that is no JSON gives a discarded value, which ends below
    // as a result with neither File nor Interrupted set.
    nlohmann::json identified = nlohmann::json::parse(text, nullptr, false);
    if (run.ExitCode != 0 || identified.is_discarded()) return {};
    return {std::move(identified), false};
}

} // namespace korvath::mkv
