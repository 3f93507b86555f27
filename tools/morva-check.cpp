// morva-check FILE...: shows how MORVA reads question files and warns about lines that will not
// come out as their author meant.
#include "CommandLine.h"
#include "Report.h"
#include "Utf8Output.h"

#include <unistd.h>

#include <iostream>
#include <string_view>
#include <vector>

namespace {

// Turns the command line into a list of files and report options, and leaves reading, checking and
// printing to CheckFiles. The status that CheckFiles returns becomes the exit status, unless
// standard output cannot be flushed.
constexpr std::string_view kHelp = R"(usage: morva-check [--json] FILE...

Shows how MORVA reads each question file (comma-separated, code page 932), question
by question: number and line, text, the text as MORVA displays it (marked parts
underlined: ANSI underline on a terminal, between _ otherwise), the four choices,
the correct index and the comment, decoded to UTF-8 (bytes that do not decode show
as U+FFFD, control characters as symbols: a carriage return as U+240D). A closing
line counts the questions and the warnings by kind.

Warns, naming the question and the line (1-based, as editors number them), about:
  utf-8        a file that looks like UTF-8, with the command that converts it
  empty-line   an empty line, which becomes an empty question
  fields       a line with other than seven fields
  quote        a quotation mark inside a text
  index        a correct index outside 0 to 3
  plus         a plus sign not directly before a line feed
  bytes        bytes that are not valid code page 932
  long-choice  a choice too wide for the practice pane's field
  zero-byte    a zero byte (MORVA ignores the rest of the file)

  --json     one JSON object per line and question, with the keys "file", "number",
             "line", "text", "choices", "correct", "comment", "warnings" (objects
             with "code" as above, "line" and "message"), "display" (the displayed
             text, leading space included) and "underlines" ([first, end] character
             positions in "display"); no closing line
  -h, --help show this help

Exit status: 0 no warnings, 1 warnings, 2 a file could not be read (the reason is
on standard error) or the command line is wrong.
)";

// Names the program both in usage problems and when flushing standard output.
constexpr std::string_view kTool = "morva-check";

int Usage(std::string_view problem) {
    return UsageProblem(kTool, problem);
}

} // namespace

int main(int argc, char** argv) {
    ReportOptions options;
    std::vector<std::string> paths;
    bool optionsEnd = false;
    // Options and files may be mixed in any order. Help and an unknown option end the program at
    // once, before a file is read.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // After "--" every argument is a file, so one whose name starts with a dash can still be
        // given. Before it, a lone "-" is an unknown option.
        if (optionsEnd || !arg.starts_with("-")) {
            paths.emplace_back(arg);
        } else if (arg == "--") {
            optionsEnd = true;
        } else if (arg == "--json") {
            options.json = true;
        } else if (arg == "--help" || arg == "-h") {
            return ShowHelp(kHelp);
        } else {
            return Usage("unknown option " + std::string(arg));
        }
    }
    if (paths.empty())
        return Usage("no file given");
    // Decided by standard output alone: in a pipe or a file, escape sequences would end up in the
    // text, so underscores mark the parts there.
    options.underline = isatty(STDOUT_FILENO) ? Underline::Ansi : Underline::Underscores;

    const int status = CheckFiles(paths, options, std::cout, std::cerr);
    // Output that did not get out whole outweighs the result of the check, so a script never takes
    // a cut report for a complete one.
    return FlushStandardOutput(kTool) ? status : 2;
}
