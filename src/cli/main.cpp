/*
 * Hands the arguments, without the program name, and the standard streams to runCli.
 */
#include <iostream>
#include <string>
#include <vector>

#include "cli/CliContext.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return zelvori::cli::runCli(args, std::cout, std::cerr);
}
