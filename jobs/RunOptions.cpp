/*
 * Turns a group into its extension through a table whose order must match StreamGroup's numeric
 * values.
 */
#include "RunOptions.h"

namespace korvath {

std::string RunOptions::extension(StreamGroup group) const {
    using Field = std::string (RunOptions::*)() const;
    constexpr Field fields[] = {&RunOptions::videoExt, &RunOptions::audioExt, &RunOptions::subExt};
    return (this->*fields[static_cast<int>(group)])();
}

} // namespace korvath
