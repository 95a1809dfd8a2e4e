#pragma once
// The options file mkvmerge reads as "mkvmerge @FILE": a JSON array of strings, one per
// command-line word. Names and languages go through this file and never through the command
// line: under LC_ALL=C, mkvmerge cuts a non-ASCII argument at its first non-ASCII character.

#include "MuxPlan.h"

#include <nlohmann/json.hpp>

#include <string>

namespace korvath::mkv {

// The oldest mkvmerge that takes every option built here: the hearing-impaired, commentary and
// original flags came with 54.0.0.
inline constexpr int OldestMkvmergeMajor = 54;

// A file as mkvmerge is given it: absolute, or from "./" when relative, so that no name that
// begins with "+", "=" or "@" (a title "@at" makes "@at.mkv") is read as mkvmerge's own syntax.
std::string fileWord(const std::string& path);

// The words, in order: the output and title, then per track its options before its file (every
// file holds one track, id 0), appended parts with "+" (and their own --sync) and track append
// mode, and the chapters. Every file is a fileWord.
nlohmann::json mkvmergeOptions(const MuxPlan& plan);

} // namespace korvath::mkv
