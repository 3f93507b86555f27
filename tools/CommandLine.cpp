/*
 * Prints usage errors and help, and judges standard output by its state after a flush, which shows
 * the failures of earlier writes too.
 */
#include "CommandLine.h"

#include "Utf8Output.h"

#include <iostream>

int UsageProblem(std::string_view tool, std::string_view problem) {
    std::cerr << tool << ": " << ForTerminal(problem) << "\nTry '" << tool << " --help'.\n";
    return 2;
}

int ShowHelp(std::string_view help) {
    std::cout << help;
    return std::cout.flush() ? 0 : 2;
}

bool FlushStandardOutput(std::string_view tool) {
    if (std::cout.flush())
        return true;
    std::cerr << tool << ": cannot write standard output\n";
    return false;
}
