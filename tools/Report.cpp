#include "Report.h"

#include "Checks.h"
#include "ChoiceLabels.h"
#include "FileIo.h"
#include "Markup.h"
#include "Unfinished.h"
#include "Utf8Output.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <deque>
#include <future>
#include <mutex>
#include <ostream>
#include <string_view>
#include <thread>

namespace {

using Tally = std::array<std::size_t, kWarningKinds>; // warnings by kind

// What one part of a file comes to.
struct PartReport {
    std::string text;
    Tally tally{};
};

class Formatter {
public:
    Formatter(const ReportOptions& options, std::string_view path) : m_options(options) {
        AppendUtf8(m_jsonPath, path, Escape::Json);
    }

    // `text`: a part's written before, whose memory serves again.
    PartReport Part(const FilePart& part, const CheckedPart& questions, std::string text) const {
        PartReport report{std::move(text)};
        report.text.clear();
        // About what a part's text comes to as UTF-8 with its labels, so that it grows once.
        report.text.reserve(3 * part.Size());
        for (const CheckedQuestion& c : questions.checked) {
            for (const Warning& w : c.warnings)
                ++report.tally[static_cast<std::size_t>(w.kind)];
            if (m_options.json)
                Json(c, report.text);
            else
                Plain(c, report.text);
        }
        return report;
    }

private:
    void Plain(const CheckedQuestion& c, std::string& out) const {
        const CQuestion& q = *c.question;
        out += '\n';
        Place(out, c.number, c.line);
        out += '\n';
        Line(out, "text", q.GetText());
        out += "  display "; // the displayed text starts with a space of its own
        Display(out, RenderMarkup(DisplayText(q.GetText())));
        out += '\n';
        for (std::size_t i = 0; i < 4; ++i)
            Line(out, kChoiceLabels[i], q.GetChoice(i));
        out += "  correct  ";
        Number(out, q.m_nCorrect);
        if (q.m_nCorrect >= 0 && q.m_nCorrect <= 3) {
            out += ' ';
            out += kChoiceLabels[q.m_nCorrect];
        }
        out += '\n';
        Line(out, "comment", q.GetComment());
        for (const Warning& w : c.warnings) {
            out += "  warning  ";
            Place(out, c.number, w.line);
            out += ": ";
            AppendUtf8(out, w.what, Escape::Terminal);
            out += '\n';
        }
    }

    // "question 3, line 4"
    static void Place(std::string& out, std::size_t number, std::size_t line) {
        out += "question ";
        Number(out, number);
        out += ", line ";
        Number(out, line);
    }

    static void Line(std::string& out, std::string_view label, std::string_view text) {
        out += "  ";
        out += label;
        if (!text.empty())
            out.append(9 - label.size(), ' ');
        AppendCp932(out, text, Escape::Terminal);
        out += '\n';
    }

    // Marked parts underlined on a terminal, between "_" otherwise.
    void Display(std::string& out, const RenderedMarkup& markup) const {
        const bool ansi = m_options.underline == Underline::Ansi;
        const std::string_view text = markup.text;
        const std::array<MarkupRange, 4> bytes = ByteRanges(markup);
        std::size_t from = 0;
        for (std::size_t i = 0; i < markup.rangeCount; ++i) {
            const std::size_t first = bytes[i].first;
            AppendCp932(out, text.substr(from, first - from), Escape::Terminal);
            out += ansi ? "\x1b[4m" : "_";
            from = bytes[i].end;
            AppendCp932(out, text.substr(first, from - first), Escape::Terminal);
            out += ansi ? "\x1b[24m" : "_";
        }
        AppendCp932(out, text.substr(from), Escape::Terminal);
    }

    void Json(const CheckedQuestion& c, std::string& out) const {
        const CQuestion& q = *c.question;
        out += "{\"file\":\"";
        out += m_jsonPath;
        out += "\",\"number\":";
        Number(out, c.number);
        out += ",\"line\":";
        Number(out, c.line);
        out += ",\"text\":";
        JsonString(out, q.GetText());
        out += ",\"choices\":[";
        for (std::size_t i = 0; i < 4; ++i) {
            out += i > 0 ? "," : "";
            JsonString(out, q.GetChoice(i));
        }
        out += "],\"correct\":";
        Number(out, q.m_nCorrect);
        out += ",\"comment\":";
        JsonString(out, q.GetComment());
        out += ",\"warnings\":[";
        for (std::size_t i = 0; i < c.warnings.size(); ++i) {
            const Warning& w = c.warnings[i];
            out += i > 0 ? ",{\"code\":\"" : "{\"code\":\"";
            out += CodeOf(w.kind);
            out += "\",\"line\":";
            Number(out, w.line);
            out += ",\"message\":\"";
            AppendUtf8(out, w.what, Escape::Json);
            out += "\"}";
        }
        const RenderedMarkup markup = RenderMarkup(DisplayText(q.GetText()));
        out += "],\"display\":";
        JsonString(out, markup.text);
        out += ",\"underlines\":[";
        for (std::size_t i = 0; i < markup.rangeCount; ++i) {
            out += i > 0 ? "," : "";
            out += '[';
            Number(out, markup.ranges[i].first);
            out += ',';
            Number(out, markup.ranges[i].end);
            out += ']';
        }
        out += "]}\n";
    }

    // Without a string of its own: a question's output is made of many small pieces.
    template <class Integer> static void Number(std::string& out, Integer n) {
        char digits[24];
        out.append(digits, std::to_chars(digits, digits + sizeof digits, n).ptr);
    }

    static void JsonString(std::string& out, std::string_view cp932) {
        out += '"';
        AppendCp932(out, cp932, Escape::Json);
        out += '"';
    }

    const ReportOptions& m_options;
    std::string m_jsonPath;
};

// Address space this process takes now; 0 where the system does not say.
std::size_t AddressSpaceInUse() {
    unsigned long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%lu", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    return pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// Threads to check parts on: one a core, 16 at the most. Each takes address space of its own, a
// malloc arena (64 MiB with glibc on 64 bits, twice that while it is made) and a stack (8 MiB),
// so that under a low address space limit (ulimit -v) many would leave too little for the file
// itself. There they take at most half the room that is left; one always runs.
std::size_t Workers() {
    const std::size_t cores = std::clamp(std::thread::hardware_concurrency(), 1u, 16u);
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return cores;
    constexpr std::size_t kPerWorker = std::size_t{72} << 20;
    const std::size_t used = AddressSpaceInUse();
    const std::size_t room = limit.rlim_cur > used ? (limit.rlim_cur - used) / 2 : 0;
    return std::clamp<std::size_t>(room / kPerWorker, 1, cores);
}

// The parts of a file are checked and formatted side by side, and written in file order, so
// that a large file takes a fraction of the time; a few parts ahead at the most, so that memory
// stays bounded. The texts of parts written serve the parts to come, so that their memory is not
// given back to the system and faulted in again for each.
template <class Write>
void CheckInParts(const FileCheck& check, const Formatter& format, Write write) {
    const std::size_t ahead = Workers();
    std::mutex spareLock;
    std::vector<std::string> spare;
    const auto work = [&](const FilePart& part) {
        std::string text;
        if (const std::lock_guard lock(spareLock); !spare.empty()) {
            text = std::move(spare.back());
            spare.pop_back();
        }
        return format.Part(part, check.Check(part), std::move(text));
    };
    std::deque<std::future<PartReport>> pending;
    const auto writeFirst = [&] {
        PartReport report = pending.front().get();
        pending.pop_front();
        write(report);
        const std::lock_guard lock(spareLock);
        spare.push_back(std::move(report.text));
    };
    for (const FilePart& part : check.Parts()) {
        if (pending.size() == ahead)
            writeFirst();
        // Where no thread can be started, the part is checked when its turn comes.
        pending.push_back(
            std::async(std::launch::async | std::launch::deferred, work, std::cref(part)));
    }
    while (!pending.empty())
        writeFirst();
}

std::string Summary(std::size_t files, std::size_t questions, std::size_t unreadable,
                    const Tally& tally) {
    std::string out = std::to_string(questions) + (questions == 1 ? " question" : " questions");
    if (files > 1)
        out += " in " + std::to_string(files) + " files";
    std::size_t warnings = 0;
    std::string kinds;
    for (std::size_t k = 0; k < kWarningKinds; ++k) {
        if (tally[k] == 0)
            continue;
        warnings += tally[k];
        kinds += (kinds.empty() ? "" : ", ") + std::string(CodeOf(static_cast<WarningKind>(k))) +
                 " " + std::to_string(tally[k]);
    }
    out += warnings == 0 ? "; no warnings"
                         : "; " + std::to_string(warnings) +
                               (warnings == 1 ? " warning (" : " warnings (") + kinds + ")";
    if (unreadable > 0)
        out += "; " + std::to_string(unreadable) +
               (unreadable == 1 ? " file could not be read" : " files could not be read");
    return out;
}

} // namespace

int CheckFiles(const std::vector<std::string>& paths, const ReportOptions& options,
               std::ostream& out, std::ostream& err) {
    std::size_t files = 0, questions = 0, unreadable = 0;
    Tally tally{};
    // A file too large for memory, whether reading or checking it ran out, or with a question too
    // large for MORVA, is one that could not be read.
    for (const std::string& path : paths) {
        const auto unfinished = Unfinished([&] {
            FileBytes bytes;
            FileError error;
            if (!ReadWholeFile(path, bytes, error)) {
                err << "morva-check: " << ForTerminal(DescribeInEnglish(error)) << '\n';
                ++unreadable;
                return;
            }
            const FileCheck check(std::string_view(bytes.data(), bytes.size()));
            const std::string name = ForTerminal(path);
            for (const Warning& w : check.FileWarnings()) {
                err << "morva-check: " << name << ", line " << w.line << ": " << ForTerminal(w.what)
                    << '\n';
                ++tally[static_cast<std::size_t>(w.kind)];
            }
            if (!options.json)
                out << (files > 0 ? "\n" : "") << "file " << name << ": " << check.QuestionCount()
                    << (check.QuestionCount() == 1 ? " question\n" : " questions\n");
            ++files;
            questions += check.QuestionCount();
            CheckInParts(check, Formatter(options, path), [&](const PartReport& part) {
                out << part.text;
                for (std::size_t k = 0; k < kWarningKinds; ++k)
                    tally[k] += part.tally[k];
            });
        });
        if (unfinished) {
            err << "morva-check: " << ForTerminal(path) << ": " << *unfinished << '\n';
            ++unreadable;
        }
    }
    if (!options.json)
        out << (files > 0 ? "\n" : "") << Summary(files, questions, unreadable, tally) << '\n';
    const bool warned = std::any_of(tally.begin(), tally.end(), [](std::size_t n) { return n; });
    return unreadable > 0 ? 2 : warned ? 1 : 0;
}
