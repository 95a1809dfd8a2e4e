#pragma once
// The rebuild copies 2048-byte packs and leaves out every block that does not begin with a pack
// start code, so a source laid out otherwise (packs of other sizes, no program stream at all)
// would give an empty or broken copy. Such a source is refused before anything is created.

#include <string>

namespace korvath {

// Throws std::runtime_error "\"PATH\" is not a program stream of 2048-byte packs" unless the
// file begins with a pack start code and every other one in its first 32 KiB lies a whole
// number of 2048-byte packs after it; FileError when it cannot be opened or read.
void requirePackedSource(const std::string& path);

} // namespace korvath
