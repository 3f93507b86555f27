// Checks arbitrary bytes as a question file, as morva-check does, and checks that
// - the file cut into small parts gives the questions and warnings it gives whole, numbered on
//   from part to part, since the tool checks the parts of a large file side by side;
// - the input's bytes, looked through many at a time, decode and escape as their characters do one
//   at a time, and fall into the records and fields that walks record by record and byte by byte
//   find;
// - the report, plain (with either underline) and JSON, is valid UTF-8 that holds no control
//   character but its line feeds (and the underline's own escapes), on either stream; JSON,
//   which is for programs, may hold DEL as it stands;
// - the plain report warns as the check of each record's own bytes does, though it looks for bytes
//   that do not decode in the texts of most records.

#include "Checks.h"
#include "FuzzCheck.h"
#include "Markup.h"
#include "QuestionFields.h"
#include "Report.h"
#include "Utf8.h"
#include "Utf8Output.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace {

using Checked = std::tuple<std::size_t, std::size_t, QuestionFields, std::vector<Warning>>;

std::vector<Checked> Questions(const FileCheck& check) {
    std::vector<Checked> all;
    for (const FilePart& part : check.Parts())
        for (const CheckedQuestion& c : check.Check(part).checked) // the part lives as long
            all.emplace_back(c.number, c.line, FieldsOf(*c.question), c.warnings);
    return all;
}

// What a terminal would take for a command: any control character but the line feed, outside the
// underline's ESC [ 4 m and ESC [ 24 m.
bool IsSafe(std::string_view out, bool json) {
    for (const std::string_view escape : {"\x1b[4m", "\x1b[24m"})
        for (std::size_t at; (at = out.find(escape)) != out.npos;)
            return IsSafe(out.substr(0, at), json) && IsSafe(out.substr(at + escape.size()), json);
    if (FirstInvalidUtf8(out) != out.npos)
        return false;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto b = static_cast<unsigned char>(out[i]);
        if ((b < 0x20 && b != '\n') || (b == 0x7F && !json))
            return false;
        if (b == 0xC2 && i + 1 < out.size() && static_cast<unsigned char>(out[i + 1]) < 0xA0)
            return false; // U+0080 to U+009F
    }
    return true;
}

// The lines of a plain report that give warnings.
std::string WarningLines(const std::string& report) {
    std::string lines;
    std::istringstream in(report);
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("  warning  "))
            lines += line + "\n";
    return lines;
}

// The input as a file of its own, in memory: morva-check reads files by name.
class MemoryFile {
public:
    MemoryFile() : m_fd(memfd_create("fuzz.csv", MFD_CLOEXEC)) {}
    ~MemoryFile() { close(m_fd); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    std::string Hold(std::string_view bytes) const {
        Check(ftruncate(m_fd, 0) == 0 &&
                  pwrite(m_fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()),
              "cannot write the memory file", bytes);
        return "/proc/self/fd/" + std::to_string(m_fd);
    }

private:
    int m_fd;
};

// The input decoded one character at a time, as the renderer counts them, against the whole of it;
// and its shape as a record.
void CheckAgainstCharacters(std::string_view input) {
    for (const Escape escape : {Escape::Terminal, Escape::Json, Escape::None}) {
        std::string alone, whole;
        std::size_t undecodable = 0, first = std::string_view::npos;
        for (std::size_t i = 0; i < input.size();) {
            const std::string_view character = input.substr(i, Cp932CharSize(input, i));
            if (AppendCp932(alone, character, escape) > 0 && ++undecodable == 1)
                first = i;
            i += character.size();
        }
        Check(AppendCp932(whole, input, escape) == undecodable && whole == alone,
              "decodes otherwise than its characters", input);
        Check(FirstUndecodable(input) == first, "another first undecodable character", input);
    }
    for (const bool cutShort : {false, true}) {
        Check(ShapeOf(input, cutShort) == ShapeOfByBytes(input, cutShort), "another shape", input);
        // And as records, found with their shapes in one look.
        const std::string_view text = ReadableText(input);
        RecordWalk walk(text);
        ShapeWalk shapes(text, cutShort);
        Record expected, found;
        RecordShape shape;
        while (walk.Next(expected))
            Check(shapes.Next(found, shape) && found.bytes == expected.bytes &&
                      found.offset == expected.offset &&
                      shape == ShapeOf(expected.bytes,
                                       cutShort &&
                                           expected.offset + expected.bytes.size() == text.size()),
                  "records or shapes found otherwise", input);
        Check(!shapes.Next(found, shape), "a record more", input);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    CheckAgainstCharacters(input);
    const FileCheck whole(input);
    const FileCheck parts(input, 64);
    const std::vector<Checked> questions = Questions(whole);
    Check(questions.size() == whole.QuestionCount(), "question count differs", input);
    Check(Questions(parts) == questions, "parts give other questions", input);
    Check(parts.FileWarnings() == whole.FileWarnings(), "parts give other file warnings", input);

    std::string expected; // the warnings' lines in the plain report
    for (const auto& [number, line, fields, warnings] : questions)
        for (const Warning& w : warnings)
            expected += "  warning  question " + std::to_string(number) + ", line " +
                        std::to_string(w.line) + ": " + ForTerminal(w.what) + "\n";

    static const MemoryFile file;
    const std::string path = file.Hold(input);
    for (const ReportOptions options :
         {ReportOptions{.json = false, .underline = Underline::Underscores},
          ReportOptions{.json = false, .underline = Underline::Ansi},
          ReportOptions{.json = true, .underline = Underline::Underscores}}) {
        std::ostringstream out, err;
        const int status = CheckFiles({path}, options, out, err);
        Check(status == 0 || status == 1, "a file in memory could not be checked", input);
        Check(IsSafe(out.str(), options.json) && IsSafe(err.str(), false), "unsafe output", input);
        if (!options.json)
            Check(WarningLines(out.str()) == expected, "the report warns otherwise", input);
    }
    return 0;
}
