// morva-sheet export|import: a question file as a spreadsheet (CSV, .xlsx, .ods) and back, so
// that authors can edit their questions in a spreadsheet.
#include "CommandLine.h"
#include "FileIo.h"
#include "Sheet.h"
#include "Unfinished.h"
#include "Utf8Output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Converts a question file to a sheet or a sheet to a question file. Parse checks the command line
// as a whole; main then refuses unsuitable outputs, reads the input into memory and converts it
// there. Messages are shown before the status is looked at, and the output is written last, only
// when the conversion is done. A run that stops earlier therefore leaves an existing output file
// as it was.
constexpr std::string_view kHelp = R"(usage: morva-sheet export FILE [-o PATH]
       morva-sheet import [--replace-quotes] SHEET OUT

export writes the questions of the question file FILE (comma-separated, code page
932) as a spreadsheet: the header row question,A,B,C,D,answer,comment, one row per
question, the answer as A to D (an index outside 0 to 3 as its number), line
breaks inside cells. PATH's extension chooses the format: .xlsx (Office Open XML)
or .ods (OpenDocument), where every text is a text cell, the header bold and
frozen, and the answer checked against A to D; a text longer than an .xlsx cell
holds (32,767 characters) is refused, never cut (use .ods). Otherwise CSV, also
to standard output without -o: UTF-8 with a byte order mark, every text between
quotation marks. A text that a spreadsheet would take for a formula (one starting
with = + - @ or their full-width forms, also after spaces, or with a tab or a line
break) goes out behind an apostrophe, and a text's leading apostrophes are
doubled; import takes them off again. Export writes nothing for a file that looks
like UTF-8, one that a zero byte cuts short, or one with bytes that are not code
page 932, and says why; it names the quotation marks and plus signs that MORVA's
reading dropped, which no sheet can give back.

import reads such a sheet, an .xlsx or .ods (its first worksheet), or a CSV (UTF-8
with or without byte order mark, or code page 932; separated by commas, semicolons
or tabs, as its header row is; CR LF or LF line ends), and writes the question
file OUT. Every row is checked first; OUT is written only when no row has a
problem, and replaced only once the new file is complete. Each problem is one line
SHEET:ROW: COLUMN (HEADER): what is wrong, rows and columns named as a spreadsheet
shows them. Problems: a row without exactly seven cells; an answer that is neither
A to D (either case) nor a whole number; a character that code page 932 lacks; a
quotation mark or a plus sign in a text, which a question file cannot hold (use “ ”
and ＋); in a workbook, a formula, or a number or date where a text belongs; a
sheet without a question. More than seven cells in a CSV most likely come from a
separator inside a text (a semicolon or a tab ticked in the spreadsheet's import
dialog). Empty rows are skipped (in CSV with a note); an answer outside 0 to 3 is
written with a note.

  -o PATH            write the sheet to PATH instead of standard output (which
                     must then be no terminal: the sheet's bytes are no text for it)
  --replace-quotes   import quotation marks as “ or ” and plus signs as ＋
  -h, --help         show this help

Exit status: 0 written, 1 not written because of the problems shown, 2 a file
could not be read or written (out of memory, or a question whose texts reach
4 GiB, included), a sheet is no readable CSV or workbook (or one that unpacks
beyond what a sheet of questions needs), or the command line is wrong.
)";

constexpr std::string_view kTool = "morva-sheet";

int Usage(std::string_view problem) {
    return UsageProblem(kTool, problem);
}

// The file layer's own words for what failed are shown here, and nowhere else.
int FileFailure(const FileError& error) {
    // The description may contain a file's name, so it goes through ForTerminal like the other
    // messages. The 2 is the exit status for files that could not be read or written.
    std::cerr << "morva-sheet: " << ForTerminal(DescribeInEnglish(error)) << '\n';
    return 2;
}

// Whether the two names lead to one file (through links too): writing one would lose the other.
bool SameFile(const std::string& a, const std::string& b) {
    struct stat first, second;
    // Device and inode together identify a file whatever its name, so ./a.csv, a hard link and a
    // symbolic link all match a.csv. A name that stat cannot reach gives false, as is usual for an
    // output that does not exist yet.
    return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// What Parse found. Apart from `help`, the fields may be relied on only while `problem` is empty.
struct CommandLine {
    std::string command;
    std::vector<std::string> paths;
    std::optional<std::string> output; // -o
    bool replaceQuotes = false;
    bool help = false;
    std::string problem; // what is wrong with it, if anything
};

// Sorts the arguments first and checks them against the command afterwards, so options may stand
// before or after the command and the paths.
CommandLine Parse(int argc, char** argv) {
    CommandLine line;
    bool optionsEnd = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // The first argument that is no option is the command, and later ones are paths. After
        // "--" a leading dash no longer makes an option.
        if ((optionsEnd || !arg.starts_with("-")) && line.command.empty()) {
            line.command = arg;
        } else if (optionsEnd || !arg.starts_with("-")) {
            line.paths.emplace_back(arg);
        } else if (arg == "--") {
            optionsEnd = true;
        } else if (arg == "-h" || arg == "--help") {
            line.help = true;
        } else if (arg == "--replace-quotes") {
            line.replaceQuotes = true;
        } else if (arg == "-o" && i + 1 < argc) {
            // Takes the next argument whatever it looks like, so a path that starts with a dash
            // works here without "--".
            line.output = argv[++i];
        } else if (arg == "-o") {
            line.problem = "-o needs a path";
        } else {
            line.problem = "unknown option " + std::string(arg);
        }
    }
    // Returned before the paths are counted, so that -h alone draws no complaint about a missing
    // command and an option's problem is not overwritten by a later one.
    if (!line.problem.empty() || line.help)
        return line;
    if (line.command == "export") {
        // These counts are what lets main use paths[0] for both commands and paths[1] for import
        // without checking again.
        if (line.paths.size() != 1)
            line.problem = "export takes one question file";
        else if (line.replaceQuotes)
            line.problem = "--replace-quotes belongs to import";
    } else if (line.command == "import") {
        if (line.paths.size() != 2)
            line.problem = "import takes a sheet and the question file to write";
        else if (line.output)
            line.problem = "-o belongs to export; import writes to OUT";
    } else {
        line.problem = line.command.empty() ? "no command given (export or import)"
                                            : "unknown command " + line.command;
    }
    return line;
}

} // namespace

int main(int argc, char** argv) {
    const CommandLine line = Parse(argc, argv);
    // Comes before the problem, so help is shown even when another argument is wrong.
    if (line.help) {
        return ShowHelp(kHelp);
    }
    if (!line.problem.empty())
        return Usage(line.problem);

    const std::string& input = line.paths[0];
    // Empty only for an export without -o, which means standard output; an import always has a
    // target.
    const std::optional<std::string> target =
        line.command == "export" ? line.output : line.paths[1];
    // A sheet's cells are the file's bytes, escape sequences and all, as gzip will not write
    // compressed data to a terminal.
    if (!target && isatty(STDOUT_FILENO))
        return Usage("will not write a sheet to a terminal; give -o PATH, or redirect standard "
                     "output to a file");
    // Checked before anything is read or written. Without it, an import given the same name twice
    // would replace the sheet with the question file.
    if (target && SameFile(input, *target))
        return Usage("the output " + *target + " is the input file itself; give another name");
    FileBytes file;
    FileError error;
    if (!ReadWholeFile(input, file, error))
        return FileFailure(error);
    // A view into `file`, not a copy. Only the import uses it; the export moves `file` away, after
    // which the view must not be read.
    const std::string_view bytes(file.data(), file.size());
    SheetResult result;
    // The conversion runs inside Unfinished, which hands back a message when it did not get to its
    // end. `result` is then not used, and the program leaves with 2.
    if (const auto unfinished = Unfinished([&] {
            result =
                line.command == "export"
                    ? ExportSheet(std::move(file), input,
                                  target ? FormatOfPath(*target) : SheetFormat::Csv)
                    : ImportSheet(bytes, input,
                                  ImportOptions{.replaceQuotes = line.replaceQuotes, .limits = {}});
        })) {
        std::cerr << "morva-sheet: " << ForTerminal(input) << ": " << *unfinished << '\n';
        return 2;
    }
    // Shown whatever the status: a conversion that is done can have notes too, such as an answer
    // outside 0 to 3.
    for (const std::string& message : result.messages)
        std::cerr << ForTerminal(message) << '\n'; // they name the files, which are outside input
    // The values of SheetStatus serve as the exit status, so changing them changes what scripts
    // see.
    if (result.status != SheetStatus::Done)
        return static_cast<int>(result.status);

    if (target) {
        // The target is replaced only by a complete file; a failure here is reported like one in
        // reading.
        if (!WriteWholeFileAtomically(*target, result.output, error))
            return FileFailure(error);
        return 0;
    }
    // Without a target the sheet is all that goes to standard output, the messages having gone to
    // standard error. A failed flush gives 2, since the sheet may be cut short.
    std::cout << result.output;
    return FlushStandardOutput(kTool) ? 0 : 2;
}
