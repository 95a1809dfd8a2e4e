#pragma once
// The core's file errors. Each names the file and carries the system's reason; what() is the
// text both front ends show: Cannot open file "PATH": REASON (create, write, read, rename alike).

#include <stdexcept>
#include <string>

namespace korvath {

class FileError : public std::runtime_error {
public:
    enum class Action { Open, Create, Write, Read, Rename };
    FileError(Action action, std::string path, std::string reason);

    Action action() const { return Act; }
    const std::string& path() const { return Path; }
    const std::string& reason() const { return Reason; }

    // The system's message for an errno value.
    static std::string reasonFor(int errnoValue);

private:
    Action Act;
    std::string Path;
    std::string Reason;
};

} // namespace korvath
