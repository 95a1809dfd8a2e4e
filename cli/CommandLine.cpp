/*
 * Turns the arguments into a Request, or into an exit status when nothing is left to run: 0 after
 * help or the version, 2 after a usage error. CLI11 options are bound by reference to one Request
 * and a few local strings, and the commands share both through helpers that add the same group of
 * options. The command word is checked before CLI11 parses, for clearer messages. What depends on
 * several options, or needs its text turned into a list, is settled after the parse, when it is
 * known which command ran.
 */
#include "CommandLine.h"

#include "EntryNames.h"
#include "FolderPaths.h"
#include "NearestName.h"
#include "TrackLanguage.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>
#include <stdexcept>

namespace korvath::cli {

namespace {

// A usage error of our own wording, reported like CLI11's.
struct UsageError {
    // The message alone; usageError puts the program name in front and the hint about --help after
    // it.
    std::string Text;
};

// The extension boxes hold at most 5 characters. A folder separator would move the output, and
// a ":" would make a name Windows refuses (or, there, a drive). A leading "." is what people
// type (".m2v"); the name adds its own.
std::string normaliseExtension(std::string& extension) {
    // Works as a CLI11 transform: it edits the string in place, and an empty return means
    // accepted. The dot goes before the length is measured, so ".mpeg2" passes as the five
    // characters "mpeg2", while "." alone becomes empty and is refused. One dot at most is taken
    // off.
    if (extension.starts_with('.')) extension.erase(0, 1);
    if (extension.empty()) return "an extension has at least 1 character";
    if (extension.size() > 5) return "an extension has at most 5 characters";
    if (extension.find_first_of("/\\:") != std::string::npos) return "an extension holds no \"/\", \"\\\" or \":\"";
    return {};
}

// A CLI11 check: empty text accepts the list, other text is the error shown.
std::string checkStreamList(const std::string& list) {
    try {
        // Parsed here for its exception alone, the result being dropped. parseCommandLine parses
        // the same text again once CLI11 is done, outside its try block, and relies on this check
        // having passed.
        parseStreamList(list);
        return {};
    } catch (const std::invalid_argument& error) {
        return error.what();
    }
}

// "--continue / --no-continue" on one line, as people read a switch, instead of CLI11's
// "--continue,--no-continue{false}".
class HelpFormatter final : public CLI::Formatter {
public:
    // Sets where the descriptions start, leaving room for the joined switch names.
    HelpFormatter() { column_width(40); }
    std::string make_option_name(const CLI::Option* option, bool positional) const override {
        const std::vector<std::string>& names = option->get_lnames();
        // addSwitch registers exactly two long names in this order, so "continue" followed by
        // "no-continue" gives "--continue / --no-continue". Positionals and options with other
        // names keep CLI11's form.
        if (!positional && names.size() == 2 && names[1] == "no-" + names[0]) return "--" + names[0] + " / --" + names[1];
        return CLI::Formatter::make_option_name(option, positional);
    }
};

// A switch of the Options page: --NAME turns it on, --no-NAME off.
void addSwitch(CLI::App& command, const std::string& name, bool& value, const std::string& description) {
    // The "!" makes CLI11 store false for the second name. The description states the default from
    // value as it stands now, so the Request must hold its defaults before the options are added.
    command.add_flag("--" + name + ",!--no-" + name, value,
                     description + (value ? " (default: on)" : " (default: off)"));
}

void addSource(CLI::App& command, Request& request) {
    // Several commands bind the same Request::Source. That is no conflict, as one command is
    // parsed per run and required() counts for that command only.
    command.add_option("SOURCE", request.Source, "The EVO or VOB file")->required();
}

// What the detection run reads: every command that reads a source.
void addDetectionOptions(CLI::App& command, Request& request) {
    // A reference into the Request, not a copy: CLI11 writes through it during the parse, so the
    // Request has to outlive that.
    DefaultRunOptions& options = request.Options;
    addSwitch(command, "fast-check", options.FastCheck, "Detect streams in the first ~300 MB only");
    addSwitch(command, "count-frames", options.CountFrames, "Count video frames");
    addSwitch(command, "details", options.Details, "Detailed information about streams");
}

// What the runs that write files read: demux and rebuild.
void addOutputOptions(CLI::App& command, Request& request, std::string& streams) {
    DefaultRunOptions& options = request.Options;
    command.add_option("-o,--output-dir", options.OutputFolder,
                       "Output folder, made when missing (default: the current folder)");
    addSwitch(command, "continue", options.ContinueSecondEvo,
              "Continue with the second EVO of a split feature (FEATURE_1.EVO -> FEATURE_2.EVO)");
    // The list stays text in the caller's string, which demux and rebuild share; the check judges
    // it during the parse and parseCommandLine converts it afterwards.
    command.add_option("--streams", streams,
                       "Tick exactly these boxes after detection: video0,video1,audio00..audio15,sub00..sub31 "
                       "(audio0 = audio00, any case), every stream of the slot; or a stream alone by its id: "
                       "e0, c1 (a PES stream id), bd:88 (a private stream 1 sub-stream id), fd:55 (an extension)")
        ->check(CLI::Validator(checkStreamList, "LIST"));
}

void addExtensionOptions(CLI::App& command, Request& request) {
    DefaultRunOptions& options = request.Options;
    // Has to be attached with transform, not check: CLI11 gives a check a copy of the text, so the
    // removal of the dot would be lost and ".m2v" stored as typed.
    const CLI::Validator extension(normaliseExtension, "EXT");
    command.add_option("--video-ext", options.VideoExt, "Extension of video outputs")
        ->transform(extension)->capture_default_str();
    command.add_option("--audio-ext", options.AudioExt, "Extension of audio outputs")
        ->transform(extension)->capture_default_str();
    command.add_option("--sub-ext", options.SubExt, "Extension of subpicture outputs")
        ->transform(extension)->capture_default_str();
}

void addJson(CLI::App& command, Request& request, const char* description) {
    command.add_flag("--json", request.Json, description);
}

// Shared by read, demux and rebuild; xpl and mkv describe their reports in their own words.
constexpr const char* RunJson = "Print a JSON report on stdout; the log goes to stderr";

// Returns the option so that the caller can tie it to others. Numbers start at 1: the check
// refuses 0 and negatives. Without --title, request.Title stays unset, which runCli tests.
CLI::Option* addTitleOption(CLI::App& command, Request& request) {
    return command.add_option("--title", request.Title,
                              "Read the playlist's title N (as xpl --list numbers them) instead of the first that plays SOURCE")
        ->check(CLI::PositiveNumber)->type_name("N");
}

// For xpl the playlist is the positional argument and the source an option, though it lands in the
// same Request::Source. It is not marked required here because --list does without it;
// parseCommandLine checks that afterwards.
void addXplOptions(CLI::App& command, Request& request, std::string& chapters) {
    command.add_option("PLAYLIST", request.Playlist, "The playlist, VPLST000.XPL")->required();
    command.add_option("--source", request.Source,
                       "The EVO file whose title is read (only its name is used; chapter times count from its start)");
    command.add_option("--chapters", chapters,
                       "Write the title's chapters to FILE (CHAPTER01=HH:MM:SS.mmm, as MKVToolNix reads)");
    command.add_flag("--list", request.ListTitles,
                     "List every title: number, name, duration, EVO files, tracks and chapters (--source optional)");
    addTitleOption(command, request);
    addJson(command, request, "Print a JSON report of the title, tracks and chapters on stdout; the log goes to stderr");
}

// demux and rebuild: the playlist names the boxes after detection.
void addPlaylistOptions(CLI::App& command, Request& request) {
    CLI::Option* xpl = command.add_option(
        "--xpl", request.Playlist,
        "After detection, name the boxes from this playlist (VPLST000.XPL), as Read XPL does; --streams then narrows them");
    // For rebuild, CLI11 itself can refuse --title without --xpl. For demux the answer depends on
    // the name of SOURCE, which a needs() rule cannot see, so that case is checked after the
    // parse.
    CLI::Option* title = addTitleOption(command, request);
    // demux --title N of a DVD's VOB: the DVD's title N.
    if (command.get_name() != "demux") title->needs(xpl);
}

std::vector<std::string> commandNames(const CLI::App& app) {
    // With an empty filter, get_subcommands lists every command defined, in the order added;
    // without an argument it lists those found on the command line. The helpers here depend on the
    // difference.
    std::vector<std::string> names;
    for (const CLI::App* command : app.get_subcommands({})) names.push_back(command->get_name());
    return names;
}

// The names a command's options are typed with: "-o", "--output-dir", "--no-continue" ...
std::vector<std::string> optionNames(const CLI::App& command) {
    // Names carry their dashes, so they compare directly with what was typed. CLI11 keeps
    // "--no-continue" among the long names, so both forms of a switch are found. Positionals have
    // neither short nor long names and add nothing.
    std::vector<std::string> names;
    for (const CLI::Option* option : command.get_options()) {
        for (const std::string& name : option->get_snames()) names.push_back("-" + name);
        for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
    }
    return names;
}

// Gives nullptr for an unknown name, which callers turn into a usage error. The app owns the
// command returned.
const CLI::App* commandNamed(const CLI::App& app, const std::string& name) {
    for (const CLI::App* command : app.get_subcommands({}))
        if (command->get_name() == name) return command;
    return nullptr;
}

// Expects the name with its dashes and without any "=value", as the callers cut it.
bool hasOption(const CLI::App& command, const std::string& name) {
    const std::vector<std::string> names = optionNames(command);
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// Serves both a wrong command word and a wrong topic after "help". The suggestion is left out when
// nearestName finds nothing.
std::string unknownCommand(const CLI::App& app, const std::string& typed) {
    std::string text = "unknown command " + quoted(typed);
    if (const auto nearest = nearestName(typed, commandNames(app))) return text + "; did you mean " + quoted(*nearest) + "?";
    return text;
}

// The first word must name a command, unless it asks for help or the version; CLI11 would
// only say that a command is required.
void checkCommandWord(const CLI::App& app, int argc, const char* const* argv) {
    // Starts after the program name and stops at the first word without a dash, since what follows
    // belongs to that command. When there is no such word, the loop ends quietly: "--version"
    // needs no command, and an empty command line is left to CLI11's own rule.
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (!word.starts_with('-')) {
            if (!commandNamed(app, word)) throw UsageError{unknownCommand(app, word)};
            return;
        }
        // Cuts "=value" off, so that "--streams=video0" is looked up as "--streams".
        const std::string name = word.substr(0, word.find('='));
        // Before the command, the app's own options such as --help and --version are accepted. "-o
        // out demux FILE" therefore stops at "-o" instead of taking "out" for a command.
        if (!hasOption(app, name)) throw UsageError{"option " + quoted(name) + " goes after the command"};
    }
}

// An option the command does not know: one that belongs to another command is named as such,
// a mistyped one with the nearest of the command's own.
std::optional<std::string> unknownOption(const CLI::App& app) {
    // The commands found on the command line, not those defined. At most one is allowed, so the
    // first is the one the user meant.
    const std::vector<CLI::App*> parsed = app.get_subcommands();
    if (parsed.empty()) return std::nullopt;
    const CLI::App& command = *parsed.front();
    // The argument true makes CLI11 descend into the command, which is where the words it could
    // not place are kept.
    for (const std::string& argument : app.remaining(true)) {
        // A surplus plain word is not an option; when there is nothing else, CLI11's own message
        // is used.
        if (!argument.starts_with('-') || argument == "-" || argument == "--") continue;
        const std::string name = argument.substr(0, argument.find('='));
        std::vector<std::string> owners;
        // Collects the other commands that know the option, in the order they were added.
        for (const CLI::App* other : app.get_subcommands({}))
            if (other != &command && hasOption(*other, name)) owners.push_back(other->get_name());
        if (!owners.empty()) {
            std::string text = command.get_name() + " takes no option " + quoted(name) + "; " + owners.front();
            // Joins the owners as a sentence. "read FILE --title 2" finds four and gives "demux,
            // xpl, rebuild and mkv do"; a single owner gets "does".
            for (std::size_t i = 1; i < owners.size(); ++i) text += (i + 1 == owners.size() ? " and " : ", ") + owners[i];
            return text + (owners.size() == 1 ? " does" : " do");
        }
        std::string text = "unknown option " + quoted(name) + " for " + command.get_name();
        // One letter after "-" is too little to guess from.
        if (const auto nearest = name.starts_with("--") ? nearestName(name, optionNames(command)) : std::nullopt)
            text += "; did you mean " + quoted(*nearest) + "?";
        // Returns at the first unknown option, so later ones are reported only once this one is
        // corrected.
        return text;
    }
    return std::nullopt;
}

constexpr const char* PacketsFooter =
    "Each line is OFFSET ID SUB PTS DTS SIZE CRC, separated by one blank, and \" cut\" after the CRC\n"
    "when the file (or a start code in its header) ended the packet before its length:\n"
    "  OFFSET  decimal byte offset of the packet's 00 00 01\n"
    "  ID      stream_id, two upper-case hexadecimal digits (E0, BD, FD, BE ...)\n"
    "  SUB     sub_stream_id of private stream 1 (BD) or stream_id_extension of FD, likewise; else -\n"
    "  PTS DTS decimal 90 kHz ticks (low 32 bits), or -\n"
    "  SIZE    decimal count of payload bytes: after the PES header and, for BD, the sub-stream header\n"
    "  CRC     CRC-32 of those bytes (as zlib computes it), eight lower-case hexadecimal digits\n"
    "Example: 2062 E0 - 90000 86400 2020 1c291ca3";

// Writes to stderr, so stdout stays free for a JSON report. The text goes in as an argument, not
// as the format, because it can quote a typed "%". The caller has to return the 2; nothing exits
// here.
int usageError(const std::string& text) {
    std::fprintf(stderr, "%s: %s\nRun with --help for more information.\n", ProgramName, text.c_str());
    return 2;
}

} // namespace

std::variant<Request, int> parseCommandLine(int argc, const char* const* argv) {
    // Built before the options, as their help texts show its defaults. It and the strings below
    // are written through references while app.parse runs.
    Request request;
    std::string streams;
    std::string chapters;
    std::string helpTopic;
    // The name is passed in, so help shows ProgramName whatever path the program was started by.
    CLI::App app{"Finds the streams of an HD DVD EVO or DVD VOB program stream and writes them to "
                 "elementary-stream files, or a copy of the source with the chosen ones only.",
                 ProgramName};
    // Commands copy the formatter and the setting for Windows-style options from the app when they
    // are created, so both must be set before the first add_subcommand.
    app.formatter(std::make_shared<HelpFormatter>());
    app.set_version_flag("-V,--version", VersionText);
    // The same command line on every system: on Windows, CLI11 would take "/x" for an option,
    // and a path such as /discs/FEATURE_1.EVO (on the current drive) would be lost.
    app.allow_windows_style_options(false);
    // Exactly one command. Once it is found, later words are its arguments even when they match a
    // command's name, which is how "help demux" hands "demux" to help as its topic.
    app.require_subcommand(1);
    CLI::App* read = app.add_subcommand("read", "Detect the streams of SOURCE (Read EVO)");
    CLI::App* demux = app.add_subcommand("demux", "Detect the streams of SOURCE, then demux the selected ones");
    CLI::App* xpl = app.add_subcommand("xpl", "Read the playlist's title for SOURCE: tracks, chapters and box names (Read XPL)");
    CLI::App* rebuild = app.add_subcommand(
        "rebuild", "Detect the streams of SOURCE, then write SOURCE.rebuilt.EVO with the selected ones only, renumbered");
    CLI::App* subs = app.add_subcommand(
        "subs", "Convert a subpicture output of \"SP\" records (FILE.sup) into PGS or VobSub files, or PNG pictures");
    CLI::App* packets = app.add_subcommand("packets", "For developers: one line per PES packet of SOURCE, as the demuxer reads it");
    packets->footer(PacketsFooter);
    CLI::App* mkv = app.add_subcommand(
        "mkv", "Make a Matroska file of a disc's title (DISC_FOLDER, VPLST000.XPL or SOURCE) with mkvmerge");
    CLI::App* help = app.add_subcommand("help", "Show this help, or a command's (help demux)");
    // Not required: without a topic the general help is shown.
    help->add_option("COMMAND", helpTopic, "The command to explain");

    addSource(*read, request);
    addDetectionOptions(*read, request);
    addJson(*read, request, RunJson);

    addSource(*demux, request);
    addOutputOptions(*demux, request, streams);
    addExtensionOptions(*demux, request);
    addDetectionOptions(*demux, request);
    addPlaylistOptions(*demux, request);
    // The function runs only when the option is given and after the check has passed, so whatever
    // is not "wav" here is "raw". The default_str changes the help text only; the real default is
    // the one in Request.
    demux->add_option_function<std::string>(
             "--lpcm", [&request](const std::string& form) { request.Options.Lpcm = form == "wav" ? LpcmOutput::Wav : LpcmOutput::Raw; },
             "LPCM outputs: raw (the samples as the disc holds them) or wav (a .wav file of the same samples)")
        ->check(CLI::IsMember({"raw", "wav"}))->type_name("FORM")->default_str("raw");
    demux->add_option_function<std::string>(
             "--subs",
             [&request](const std::string& form) {
                 // The check has limited the form to three words, so the last branch stands for
                 // "raw".
                 request.Options.Subs = form == "convert" ? SubsOutput::Convert : form == "png" ? SubsOutput::Png : SubsOutput::Raw;
             },
             "Subpicture outputs: raw (\"SP\" records), convert (PGS .sup for 8-bit streams, VobSub .idx/.sub for "
             "2-bit streams) or png (a picture per subtitle and a .txt timing list)")
        ->check(CLI::IsMember({"raw", "convert", "png"}))->type_name("FORM")->default_str("raw");
    demux->add_flag("--cut-at-gaps", request.Options.CutAtGaps,
                    "Where a stream's time line jumps (a gap or an overlap, as the join warning judges it), go on "
                    "in a piece of its own: NAME.pieceN.EXT, each piece's first PTS in --json");
    addJson(*demux, request, RunJson);

    // A rebuild copies the source instead of writing a file per stream, so it takes no extensions
    // and no LPCM or subpicture forms.
    addSource(*rebuild, request);
    addOutputOptions(*rebuild, request, streams);
    addDetectionOptions(*rebuild, request);
    addPlaylistOptions(*rebuild, request);
    addJson(*rebuild, request, RunJson);

    addXplOptions(*xpl, request, chapters);

    subs->add_option("FILE", request.Source, "The subpicture output of an earlier demux (\"SP\" records)")->required();
    subs->add_option("-o,--output-dir", request.Options.OutputFolder,
                     "Output folder, made when missing (default: the current folder)");
    // "raw" is not offered, as FILE already holds the records that form would give.
    subs->add_option_function<std::string>(
             "--subs", [&request](const std::string& form) { request.Options.Subs = form == "png" ? SubsOutput::Png : SubsOutput::Convert; },
             "convert (PGS .sup for 8-bit units, VobSub .idx/.sub for 2-bit units) or png (a picture per subtitle and a "
             ".txt timing list)")
        ->check(CLI::IsMember({"convert", "png"}))->type_name("FORM")->default_str("convert");
    subs->add_option_function<std::string>(
             "--video-pts",
             [&request](const std::string& pts) {
                 // Eight hexadecimal digits at most always fit 32 bits, so the cast drops nothing.
                 // 00015F90 is 90000, one second at 90 kHz.
                 request.SubsTimeBase = Pts32(static_cast<std::uint32_t>(std::stoul(pts, nullptr, 16)));
             },
             "Video stream 0's first PTS as read logs it (hexadecimal, 00015F90): times are counted from it, as demux "
             "--subs convert does")
        ->check([](const std::string& pts) {
            // Stricter than stoul, which would also take leading blanks, a sign or "0x", and would
            // stop silently at the first character that is no digit.
            return pts.size() >= 1 && pts.size() <= 8 && pts.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos
                       ? std::string()
                       : std::string("a PTS is 1 to 8 hexadecimal digits");
        })
        ->type_name("PTS");
    addSource(*packets, request);

    // Held as text, like the stream list, and converted after the parse.
    std::string languages;
    mkv->add_option("INPUT", request.Source,
                    "The disc folder, its VPLST000.XPL, an EVO file; a DVD's folder, VIDEO_TS, an IFO or a VOB of it")
        ->required();
    mkv->add_option("-o,--output", request.MkvOutput,
                    "The Matroska file (default: the title's name, or the source's, .mkv in the current folder)");
    mkv->add_flag("--list", request.ListTitles,
                  "List the playlist's or the DVD's titles (the one made by default is marked; --json for JSON) and stop");
    // Kept in a variable because --all has to exclude it below.
    CLI::Option* title = mkv->add_option("--title", request.Title,
                                         "Make the playlist's or the DVD's title N (as --list numbers them); default: the "
                                         "longest, or the longest that plays SOURCE")
                             ->check(CLI::PositiveNumber)->type_name("N");
    mkv->add_option("--angle", request.Angle, "Make angle N of a DVD's multi-angle title (default 1)")
        ->check(CLI::PositiveNumber)->type_name("N");
    CLI::Option* all = mkv->add_flag("--all", request.AllTitles,
                                     "Make every title of at least --min-length seconds into a file of its own in the -o "
                                     "folder (named after the disc folder and the title number)");
    // CLI11 applies an exclusion in both directions, so one call refuses the pair in either order.
    all->excludes(title);
    // Zero is allowed and leaves no title out for being short.
    mkv->add_option("--min-length", request.MinLengthSeconds, "With --all: the shortest title made, in seconds (default 120)")
        ->check(CLI::NonNegativeNumber)->type_name("S");
    mkv->add_flag("--dry-run", request.DryRun, "Demux and write the mkvmerge options file, then stop");
    mkv->add_flag("--keep-temp", request.KeepTemp, "Keep the work folder (OUT.mkv.work) after a success");
    mkv->add_flag("--accept-short", request.AcceptShort,
                  "Let a file more than a second shorter than the title (a cut or damaged source) pass the check");
    mkv->add_option_function<std::string>(
           "--muxer", [&request](const std::string& muxer) { request.Muxer = muxer; },
           "Who writes the file: onepass, Korvath's own writer straight from the disc, no work folder (the default "
           "where it is built; a title with secondary clips goes to mkvmerge), or mkvmerge from the demuxed streams "
           "(the Windows build's only one)")
        ->check(CLI::IsMember({"mkvmerge", "onepass"}))
        ->type_name("mkvmerge|onepass");
    mkv->add_option("--lang", languages, "Default tracks by these languages, in order: en,de")
        ->check(CLI::Validator(
            [](const std::string& list) {
                try {
                    // Called for its exception only, as in checkStreamList. Both returns spell out
                    // std::string because the lambda's return type is deduced and has to be the
                    // same in each.
                    mkv::languagePreference(list);
                    return std::string();
                } catch (const std::invalid_argument& error) {
                    return std::string(error.what());
                }
            },
            "LIST"));
    addJson(*mkv, request, "Print a JSON report of the file, its tracks and the check on stdout; the log goes to stderr");

    try {
        // Comes before the parse so that our wording wins; CLI11 would stop first with its own
        // message about a missing command.
        checkCommandWord(app, argc, argv);
        app.parse(argc, argv);
    } catch (const UsageError& error) {
        return usageError(error.Text);
    } catch (const CLI::Success& done) { // --help, --version
        // Success and ExtrasError derive from ParseError, so their handlers must stand before the
        // general one, or --help would end as a usage error. exit prints the help or version text
        // and returns 0.
        return app.exit(done);
    } catch (const CLI::ExtrasError& error) {
        // Thrown for leftover words. By then the command is known, which unknownOption needs to
        // name the right owner or the nearest option; CLI11's message covers the rest.
        return usageError(unknownOption(app).value_or(error.what()));
    } catch (const CLI::ParseError& error) {
        // Everything else CLI11 refuses, such as a missing SOURCE or a failed check. All of it
        // ends with status 2 instead of CLI11's separate codes.
        return usageError(error.what());
    }

    if (help->parsed()) {
        if (helpTopic.empty()) {
            // Calls the formatter directly because app.help() passes on to the command that was
            // parsed, which here is "help" itself, and would print that command's page.
            std::cout << app.get_formatter()->make_help(&app, ProgramName, CLI::AppFormatMode::Normal);
            return 0;
        }
        const CLI::App* topic = commandNamed(app, helpTopic);
        if (!topic) return usageError(unknownCommand(app, helpTopic));
        // The program name is passed so that the usage line shows it in front of the command.
        std::cout << topic->help(ProgramName);
        return 0;
    }
    // One command was parsed and help has already returned, so what falls through is read. A new
    // command needs a branch here, or it would run as read.
    request.Cmd = demux->parsed()     ? Command::Demux
                  : xpl->parsed()     ? Command::Xpl
                  : rebuild->parsed() ? Command::Rebuild
                  : subs->parsed()    ? Command::Subs
                  : packets->parsed() ? Command::Packets
                  : mkv->parsed()     ? Command::Mkv
                                      : Command::Read;
    // Cannot throw for a bad list, as the option's check has already passed the same text.
    if (!languages.empty()) request.Languages = mkv::languagePreference(languages);
    // Counts uses of the option instead of testing the text, so ChaptersFile is set only when
    // --chapters was typed.
    if (xpl->count("--chapters") > 0) request.ChaptersFile = chapters;
    // Listing covers the whole playlist and needs no source; reading one title does, unless --list
    // is given too.
    if (xpl->parsed() && request.Source.empty() && !request.ListTitles) return usageError("--source is required");
    // demux --title N takes a DVD's title N for a VOB, a playlist's with --xpl.
    if (demux->parsed() && request.Title && request.Playlist.empty() && !upperCase(fileNamePart(request.Source)).ends_with(".VOB"))
        return usageError("--title requires --xpl");
    // Streams is set only when --streams was typed, because runCli treats the two cases
    // differently: set, it ticks just the listed boxes; unset, a demux takes every stream found.
    for (const CLI::App* command : {demux, rebuild})
        if (command->parsed() && command->count("--streams") > 0) request.Streams = parseStreamList(streams);
    return request;
}

} // namespace korvath::cli
