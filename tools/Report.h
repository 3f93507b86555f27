#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

enum class Underline { Ansi, Underscores };

struct ReportOptions {
    bool json = false;
    Underline underline = Underline::Underscores; // how marked parts are shown in plain output
};

// The threads that CheckFiles checks a file's parts on: one for each core that this process may run
// on (taskset), 16 at the most, fewer under a low address space limit; one at the least.
std::size_t CheckThreads();

// Shows on `out` how MORVA reads each file, question by question, with its warnings; says on
// `err` why a file could not be read, and what belongs to no question. Returns the exit status:
// 2 when a file could not be read, else 1 when there was a warning, else 0.
int CheckFiles(const std::vector<std::string>& paths, const ReportOptions& options,
               std::ostream& out, std::ostream& err);
