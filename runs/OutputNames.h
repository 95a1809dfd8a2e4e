#pragma once
// The names of a demux run's outputs: output base + "." + box caption + "." + extension.

#include <string>

namespace korvath {

// Output folder (with the folder separator appended unless it ends in one; nothing when empty) + EVObase,
// + "_2" when the run goes on into the second file.
std::string outputBase(const std::string& outputFolder, const std::string& evoBase, bool continues);

// A caption can come from the disc's playlist: it must not move an output into another folder
// nor make a name that some file system refuses. "/", "\", ":", "*", "?", '"', "<", ">", "|" and
// control characters become "_", so the outputs can be copied anywhere.
std::string sanitisedCaption(const std::string& caption);

// The caption made safe and, when the file name would pass 255 bytes, cut to fit: the
// description first, then the base name; the kind, the number and the extension stay whole.
std::string outputName(const std::string& base, const std::string& caption, const std::string& extension);

} // namespace korvath
