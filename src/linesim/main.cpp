/*
 * Passes the arguments, without the program name, and the standard streams to runLineSimCli.
 */
#include <iostream>
#include <string>
#include <vector>

#include "linesim/LineSimCommands.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return zelvori::linesim::runLineSimCli(args, std::cin, std::cout, std::cerr);
}
