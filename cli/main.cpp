/*
 * Prepares the console, then passes runCli pointers into the argument strings, which must stay
 * unchanged meanwhile; the closing null is not counted.
 */
#include "CliRun.h"
#include "SystemConsole.h"

#include <vector>

int main(int argc, char** argv) {
    korvath::cli::prepareConsole();
    const std::vector<std::string> arguments = korvath::cli::utf8Arguments(argc, argv);
    std::vector<const char*> pointers;
    for (const std::string& argument : arguments) pointers.push_back(argument.c_str());
    pointers.push_back(nullptr);
    return korvath::cli::runCli(static_cast<int>(arguments.size()), pointers.data());
}
