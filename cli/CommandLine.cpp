#include "CommandLine.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <stdexcept>

namespace korvath::cli {

namespace {

// The extension boxes hold at most 5 characters. A folder separator would move the output, and
// a ":" would make a name Windows refuses (or, there, a drive).
std::string checkExtension(const std::string& extension) {
    if (extension.size() > 5) return "an extension has at most 5 characters";
    if (extension.find_first_of("/\\:") != std::string::npos) return "an extension holds no \"/\", \"\\\" or \":\"";
    return {};
}

std::string checkStreamList(const std::string& list) {
    try {
        parseStreamList(list);
        return {};
    } catch (const std::invalid_argument& error) {
        return error.what();
    }
}

// Every option is given to both commands, so each command's help lists them.
void addOptions(CLI::App& command, Request& request, std::string& streams) {
    DefaultRunOptions& options = request.Options;
    command.add_option("SOURCE", request.Source, "The EVO or VOB file")->required();
    command.add_option("-o,--output-dir", options.OutputFolder,
                       "Output folder (default: the current folder)");
    command.add_option("--video-ext", options.VideoExt, "Extension of video outputs")
        ->check(CLI::Validator(checkExtension, "EXT"))->capture_default_str();
    command.add_option("--audio-ext", options.AudioExt, "Extension of audio outputs")
        ->check(CLI::Validator(checkExtension, "EXT"))->capture_default_str();
    command.add_option("--sub-ext", options.SubExt, "Extension of subpicture outputs")
        ->check(CLI::Validator(checkExtension, "EXT"))->capture_default_str();
    command.add_flag("--continue,!--no-continue", options.ContinueSecondEvo,
                     "Continue with the second EVO of a split feature (FEATURE_1.EVO -> FEATURE_2.EVO); on by default");
    command.add_flag("--fast-check,!--no-fast-check", options.FastCheck,
                     "Detect streams in the first ~300 MB only; on by default");
    command.add_flag("--count-frames,!--no-count-frames", options.CountFrames, "Count video frames; on by default");
    command.add_flag("--details,!--no-details", options.Details, "Detailed information about streams; on by default");
    command.add_option("--streams", streams,
                       "Tick exactly these boxes after detection: video0,video1,audio00..audio15,sub00..sub15")
        ->check(CLI::Validator(checkStreamList, "LIST"));
    command.add_flag("--json", request.Json, "Print a JSON report on stdout; the log goes to stderr");
}

void addXplOptions(CLI::App& command, Request& request, std::string& chapters) {
    command.add_option("PLAYLIST", request.Playlist, "The playlist, VPLST000.XPL")->required();
    command.add_option("--source", request.Source,
                       "The EVO file whose title is read (only its name is used)")->required();
    command.add_option("--chapters", chapters,
                       "Write the title's chapters to FILE (CHAPTER01=HH:MM:SS.mmm, as MKVToolNix reads)");
    command.add_flag("--json", request.Json,
                     "Print a JSON report of the title, tracks and chapters on stdout; the log goes to stderr");
}

} // namespace

std::variant<Request, int> parseCommandLine(int argc, const char* const* argv) {
    Request request;
    std::string streams;
    CLI::App app{"Finds the streams of an HD DVD EVO or DVD VOB program stream and writes them to "
                 "elementary-stream files, or a copy of the source with the chosen ones only.",
                 ProgramName};
    app.set_version_flag("--version", VersionText);
    // The same command line on every system: on Windows, CLI11 would take "/x" for an option,
    // and a path such as /discs/FEATURE_1.EVO (on the current drive) would be lost.
    app.allow_windows_style_options(false);
    app.require_subcommand(1);
    CLI::App* read = app.add_subcommand("read", "Detect the streams of SOURCE (Read EVO)");
    CLI::App* demux = app.add_subcommand("demux", "Detect the streams of SOURCE, then demux the selected ones");
    CLI::App* xpl = app.add_subcommand("xpl", "Read the playlist's title for SOURCE: tracks, chapters and box names (Read XPL)");
    CLI::App* rebuild = app.add_subcommand(
        "rebuild", "Detect the streams of SOURCE, then write SOURCE.rebuilt.EVO with the selected ones only, renumbered");
    addOptions(*read, request, streams);
    addOptions(*demux, request, streams);
    addOptions(*rebuild, request, streams);
    demux->add_option("--xpl", request.Playlist,
                      "After detection, name and tick the boxes from this playlist (VPLST000.XPL), as Read XPL does; "
                      "--streams then narrows them");
    std::string chapters;
    addXplOptions(*xpl, request, chapters);

    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& done) { // --help, --version
        return app.exit(done);
    } catch (const CLI::ParseError& error) {
        std::fprintf(stderr, "%s: %s\nRun with --help for more information.\n", ProgramName, error.what());
        return 2;
    }
    request.Cmd = demux->parsed()     ? Command::Demux
                  : xpl->parsed()     ? Command::Xpl
                  : rebuild->parsed() ? Command::Rebuild
                                      : Command::Read;
    if (xpl->count("--chapters") > 0) request.ChaptersFile = chapters;
    for (const CLI::App* command : {read, demux, rebuild})
        if (command->parsed() && command->count("--streams") > 0) request.Streams = parseStreamList(streams);
    return request;
}

} // namespace korvath::cli
