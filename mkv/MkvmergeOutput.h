#pragma once
// What Korvath reads from mkvmerge's own output: its version, its progress in GUI mode, and the
// identification of the finished file (mkvmerge -J), checked against what was asked for.

#include "MuxPlan.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace korvath::mkv {

// The major version of "mkvmerge v74.0.0 ('You Oughta Know') 64-bit"; nullopt for other text.
std::optional<int> mkvmergeMajor(std::string_view versionOutput);

// The percentage of a "#GUI#progress 45%" line; nullopt for every other line.
std::optional<int> guiProgress(std::string_view line);

// The codes of `mkvmerge --list-languages` (its ISO 639-3, 639-2 and 639-1 columns), in lower case;
// empty for other text.
std::set<std::string> listedLanguages(std::string_view listOutput);

// One line per difference between the identified file and the plan: a track missing or of
// another kind, a language, name or flag other than asked, a track that begins in a later part
// not where it was placed, the chapters missing or of another count. Empty: the file is what was asked for.
std::vector<std::string> checkIdentified(const nlohmann::json& identified, const MuxPlan& plan, std::size_t chapters);

// The file's length against the title's (plan.TitleMs): more than ShortToleranceMs shorter is a
// problem that says both lengths, with one more for each of the title's chapters that begins past
// the file's end; with plan.AcceptShort it is no problem, and Accepted says it for the log.
// Nothing when the title's length or the file's is not known.
inline constexpr std::int64_t ShortToleranceMs = 1000;
struct LengthCheck {
    std::vector<std::string> Problems;
    std::optional<std::string> Accepted;
};
LengthCheck checkLength(const nlohmann::json& identified, const MuxPlan& plan);

} // namespace korvath::mkv
