#include "CliRun.h"

int main(int argc, char** argv) {
    return korvath::cli::runCli(argc, argv);
}
