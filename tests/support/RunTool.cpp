#include "RunTool.h"

#include "ChildProcess.h"

#include <stdexcept>

namespace korvath::test {

ToolRun runTool(const std::vector<std::string>& argv) {
    if (argv.empty()) throw std::invalid_argument("runTool: no program given");
    ChildResult ran;
    try {
        ran = runChild(ChildRequest{.Argv = argv});
    } catch (const std::runtime_error& error) {
        throw std::runtime_error(std::string(error.what()) + " (is it installed and on the PATH?)");
    }
    return {ran.ExitCode, std::move(ran.Output), std::move(ran.Errors)};
}

bool toolAvailable(const std::string& name, const std::string& versionOption) {
    try {
        return runTool({name, versionOption}).ok();
    } catch (const std::runtime_error&) {
        return false;
    }
}

} // namespace korvath::test
