/*
 * Stands in for mkvmerge's identification by running ffprobe and rewriting its JSON under the keys
 * mkvmerge uses, so that callers read one form whichever tool ran. The child's result is checked
 * first for a stop, then for failure or unreadable output, and only then converted. Fields that
 * ffprobe leaves out get neutral defaults: 0 for times, "und" for the language and false for
 * flags.
 */
#include "FfprobeIdentify.h"

#include "ChildProcess.h"

#include <cmath>
#include <stdexcept>

namespace korvath::mkv {

namespace {

// ffprobe's disposition of a stream, and the property mkvmerge -J says it by.
constexpr struct {
    const char* Disposition;
    const char* IdentifiedKey;
} Dispositions[] = {
    {"default", "default_track"},           {"forced", "forced_track"},   {"hearing_impaired", "flag_hearing_impaired"},
    {"visual_impaired", "flag_visual_impaired"}, {"comment", "flag_commentary"}, {"original", "flag_original"},
};

// Only subtitles are named differently by the two tools; "video" and "audio" pass through
// unchanged.
std::string trackType(const std::string& codecType) { return codecType == "subtitle" ? "subtitles" : codecType; }

// Seconds as ffprobe writes them ("3.338000"), in nanoseconds.
std::int64_t nanoseconds(const nlohmann::json& seconds) {
    // ffprobe writes times as JSON strings; a missing field arrives here as null and counts as 0.
    if (!seconds.is_string()) return 0;
    try {
        // "3.338000" becomes 3338000000. Rounding is needed because the product of a binary
        // fraction can fall just under the whole number, and truncation would lose a nanosecond.
        return std::llround(std::stod(seconds.get<std::string>()) * 1e9);
    } catch (const std::exception&) {
        return 0;
    }
}

nlohmann::json asIdentified(const nlohmann::json& probed) {
    nlohmann::json file{{"container", {{"properties", nlohmann::json::object()}}}, {"tracks", nlohmann::json::array()}};
    const nlohmann::json format = probed.value("format", nlohmann::json::object());
    file["container"]["properties"]["duration"] = nanoseconds(format.value("duration", nlohmann::json()));
    const nlohmann::json formatTags = format.value("tags", nlohmann::json::object());
    if (formatTags.contains("title")) file["container"]["properties"]["title"] = formatTags["title"];
    for (const nlohmann::json& stream : probed.value("streams", nlohmann::json::array())) {
        const nlohmann::json tags = stream.value("tags", nlohmann::json::object());
        const nlohmann::json disposition = stream.value("disposition", nlohmann::json::object());
        nlohmann::json properties{{"language", tags.value("language", "und")},
                                  {"minimum_timestamp", nanoseconds(stream.value("start_time", nlohmann::json()))}};
        if (tags.contains("title")) properties["track_name"] = tags["title"];
        // ffprobe gives dispositions as 0 or 1, while the identified form holds booleans.
        for (const auto& flag : Dispositions) properties[flag.IdentifiedKey] = disposition.value(flag.Disposition, 0) != 0;
        file["tracks"].push_back({{"type", trackType(stream.value("codec_type", ""))},
                                  {"codec", stream.value("codec_name", "")},
                                  {"properties", std::move(properties)}});
    }
    const std::size_t chapters = probed.value("chapters", nlohmann::json::array()).size();
    file["chapters"] = nlohmann::json::array();
    // The list holds one entry with the total, not one per chapter: 12 chapters give a single
    // entry with num_entries 12, and none leave the list empty.
    if (chapters > 0) file["chapters"].push_back({{"num_entries", chapters}});
    return file;
}

} // namespace

Identification identifyWithFfprobe(const std::string& path, const std::function<bool()>& stop) {
    ChildRequest request;
    request.Argv = {"ffprobe", "-v", "error", "-show_streams", "-show_chapters", "-show_format", "-of", "json", path};
    request.Stop = stop;
    ChildResult run;
    try {
        run = runChild(request);
    } catch (const std::runtime_error&) {
        return {}; // neither mkvmerge nor ffprobe: the file cannot be looked at
    }
    // Tested before parsing, as a child that was stopped may leave its output cut short. The true
    // flag tells a stopped run from a file that could not be identified.
    if (run.Interrupted || run.Stopped) return {std::nullopt, true};
    // With exceptions turned off, invalid JSON comes back as a discarded value, which the next
    // line tests.
    nlohmann::json probed = nlohmann::json::parse(run.Output, nullptr, false);
    if (run.ExitCode != 0 || probed.is_discarded()) return {};
    return {asIdentified(probed), false};
}

} // namespace korvath::mkv
