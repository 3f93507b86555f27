#pragma once

#include <string_view>

// What morva-check and morva-sheet do alike with their command line and standard output. `tool`
// is the command's name, as messages begin with it.

// Says what is wrong with the command line on standard error, and where help is; gives the exit
// status for it, 2.
int UsageProblem(std::string_view tool, std::string_view problem);

// Writes the help text to standard output; gives the exit status: 0, or 2 when it could not be
// written.
int ShowHelp(std::string_view help);

// Flushes standard output; when it could not all be written, says so on standard error and gives
// false.
bool FlushStandardOutput(std::string_view tool);
