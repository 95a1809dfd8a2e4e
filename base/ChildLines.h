#pragma once
// What a child program writes, cut into lines as it arrives; shared by the POSIX and the Windows
// runner, so both give the same lines.

#include <functional>
#include <string>

namespace korvath {

// Hands every whole line in `pending` ("\n" or "\r\n" ends one) to onLine and keeps the rest,
// which waits for more.
void takeChildLines(std::string& pending, const std::function<void(const std::string&)>& onLine);

} // namespace korvath
