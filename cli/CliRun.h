#pragma once
// korvath-cli from arguments to exit status: 0 success, 1 error, 2 usage error, 128 + the
// signal number after SIGINT (130) or SIGTERM (143).

namespace korvath::cli {

int runCli(int argc, const char* const* argv);

} // namespace korvath::cli
