#include "Report.h"

#include "ByteClasses.h"
#include "ByteWords.h"
#include "Checks.h"
#include "ChoiceLabels.h"
#include "FileIo.h"
#include "Markup.h"
#include "Unfinished.h"
#include "Utf8Output.h"

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string_view>
#include <thread>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

using Tally = std::array<std::size_t, kWarningKinds>; // warnings by kind

// A part's output, written through a pointer into room made for a whole question at once: a
// question's output is made of many small pieces, and growing a string for each costs more than
// the pieces themselves.
class Output {
public:
    // Room for `n` bytes more: write at most that much from the pointer returned, then End().
    char* Room(std::size_t n) {
        if (m_capacity - m_size < n)
            Grow(n);
        return m_data.get() + m_size;
    }
    void End(const char* end) { m_size = static_cast<std::size_t>(end - m_data.get()); }

    std::string_view Text() const { return {m_data.get(), m_size}; }
    void Clear() { m_size = 0; }

private:
    void Grow(std::size_t n) {
        m_capacity = std::max(2 * m_capacity, m_size + n);
        auto data = std::make_unique_for_overwrite<char[]>(m_capacity);
        if (m_size > 0)
            std::memcpy(data.get(), m_data.get(), m_size);
        m_data = std::move(data);
    }

    std::unique_ptr<char[]> m_data;
    std::size_t m_size = 0, m_capacity = 0;
};

// What one part of a file comes to.
struct PartReport {
    Output text;
    Tally tally{};
};

// The pieces that make the display text of a question text of ASCII alone, where every byte is a
// character: label i stands between before[i] and the underlined marked[i], and `rest` ends it.
// They are what the markup renderer gives, without the copies it makes.
// Kept as offsets in the text (which is shorter than 4 GiB), so that one costs few stores to make.
struct AsciiDisplay {
    std::string_view text;
    std::array<std::uint32_t, 4> from{}, markers{},
        ends{}; // of each part and what stands before it
    std::uint32_t count = 0, restAt = 0;

    std::string_view Before(std::size_t i) const {
        return text.substr(from[i], markers[i] - from[i]);
    }
    std::string_view Marked(std::size_t i) const {
        return text.substr(markers[i] + 1, ends[i] - markers[i] - 1);
    }
    std::string_view Rest() const { return text.substr(restAt); }
};

// Where the first `a` or `b` from `from` on is; the size of `text` when there is none. Sixteen
// bytes at a time, the last 16 read where the text ends; a shorter text a byte at a time.
std::size_t FindEither(std::string_view text, std::size_t from, char a, char b) {
    const std::size_t size = text.size();
#if defined(__SSE2__)
    if (size >= 16) {
        const __m128i first = _mm_set1_epi8(a), second = _mm_set1_epi8(b);
        for (std::size_t i = from; i < size; i += 16) {
            const std::size_t at = std::min(i, size - 16), skip = i - at;
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
            const unsigned found = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(
                                       _mm_cmpeq_epi8(v, first), _mm_cmpeq_epi8(v, second)))) >>
                                   skip;
            if (found != 0)
                return i + static_cast<std::size_t>(std::countr_zero(found));
        }
        return size;
    }
#endif
    for (std::size_t i = from; i < size; ++i)
        if (text[i] == a || text[i] == b)
            return i;
    return size;
}

// Where the first byte that `bits` marks from `from` on is, in a text of 64 bytes at most; the size
// of the text when there is none.
std::size_t FirstOf(std::uint64_t bits, std::size_t from, std::size_t size) {
    const std::uint64_t after = bits & ~BitsBelow(from);
    return after != 0 ? static_cast<std::size_t>(std::countr_zero(after)) : size;
}

// What a question text of a block (64 bytes) at most holds, found in one look: whether it is ASCII,
// whether a terminal is given it as it stands, and where its markers, spaces and brackets are.
struct TextMasks {
    std::uint64_t high = 0;     // bytes from 0x80 on
    std::uint64_t controls = 0; // C0 control characters and DEL, which a terminal is not given
    std::uint64_t markers = 0, spaces = 0, closes = 0; // '#' and '[', ' ', ']'
};

// Most texts are a block long at most: 16 bytes at a time, the last 16 read where the text ends (a
// shorter text copied), so that no bit stands past its end. Nothing for a longer text.
std::optional<TextMasks> MasksOf(std::string_view text) {
#if defined(__SSE2__)
    const std::size_t size = text.size();
    if (size > 64)
        return std::nullopt;
    char shortText[16] = {};
    const char* const bytes = size >= 16 ? text.data() : shortText;
    if (size < 16)
        text.copy(shortText, size);
    TextMasks m;
    for (std::size_t k = 0; k < std::max<std::size_t>(size, 1); k += 16) {
        const std::size_t from = size >= 16 ? std::min(k, size - 16) : 0, drop = k - from;
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + from));
        const auto bits = [&](__m128i found) {
            return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(found)) >>
                                              drop)
                   << k;
        };
        const auto is = [&](char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); };
        m.high |= bits(v);
        m.controls |= bits(_mm_or_si128(_mm_and_si128(_mm_cmpgt_epi8(_mm_set1_epi8(0x20), v),
                                                      _mm_cmpgt_epi8(v, _mm_set1_epi8(-1))),
                                        is(0x7F)));
        m.markers |= bits(_mm_or_si128(is('#'), is('[')));
        m.spaces |= bits(is(' '));
        m.closes |= bits(is(']'));
    }
    return m;
#else
    return std::nullopt;
#endif
}

// The renderer's walk over " " + `text`: a part starts at "#" or "[" and ends before the next
// space, or at the "]" that is not shown; four at the most. From the text's masks where it has
// them, else by searches through it.
AsciiDisplay AsciiDisplayOf(std::string_view text, const std::optional<TextMasks>& masks) {
    const auto find = [&](std::size_t from, char a, char b) {
        if (!masks)
            return FindEither(text, from, a, b);
        return FirstOf(a == '#'   ? masks->markers
                       : a == ' ' ? masks->spaces
                                  : masks->closes,
                       from, text.size());
    };
    AsciiDisplay d{text};
    std::size_t at = 0;
    for (; d.count < 4; ++d.count) {
        const std::size_t marker = find(at, '#', '[');
        if (marker == text.size())
            break;
        const bool hash = text[marker] == '#';
        const std::size_t end = find(marker + 1, hash ? ' ' : ']', hash ? ' ' : ']');
        d.from[d.count] = static_cast<std::uint32_t>(at);
        d.markers[d.count] = static_cast<std::uint32_t>(marker);
        d.ends[d.count] = static_cast<std::uint32_t>(end);
        at = end + (hash || end == text.size() ? 0 : 1);
        if (end == text.size()) {
            ++d.count;
            break;
        }
    }
    d.restAt = static_cast<std::uint32_t>(at);
    return d;
}

constexpr std::string_view kLabels[] = {"(a)", "(b)", "(c)", "(d)"};

// What the pieces of a question's output are written with: each takes the position to write at
// and gives the one after what it wrote.
char* Put(char* at, std::string_view bytes) {
    std::memcpy(at, bytes.data(), bytes.size());
    return at + bytes.size();
}

char* PutText(char* at, std::string_view cp932, Escape escape) {
    std::size_t undecodable = 0;
    return PutCp932(at, cp932, escape, undecodable);
}

template <class Integer> char* PutNumber(char* at, Integer n) {
    return std::to_chars(at, at + 24, n).ptr;
}

// The most a question's own output (its warnings aside) can take besides its texts.
constexpr std::size_t kQuestionRoom = 512;

class Formatter {
public:
    Formatter(const ReportOptions& options, std::string_view path) : m_options(options) {
        AppendUtf8(m_jsonPath, path, Escape::Json);
    }

    // `text`: a part's written before, whose memory serves again.
    PartReport Part(const CheckedPart& questions, Output text) const {
        PartReport report{std::move(text)};
        report.text.Clear();
        for (const CheckedQuestion& c : questions.checked) {
            for (const Warning& w : c.warnings)
                ++report.tally[static_cast<std::size_t>(w.kind)];
            const CQuestion& q = *c.question;
            // The text twice (as it stands and displayed, with labels and underlines), the others
            // once; and the file's name in JSON.
            char* const at = report.text.Room(Cp932Room(q.GetTexts().size() + q.GetText().size()) +
                                              m_jsonPath.size() + kQuestionRoom);
            std::size_t undecodable = 0; // in the texts
            report.text.End(m_options.json ? Json(at, c, undecodable) : Plain(at, c, undecodable));
            // The warning of bytes that do not decode, when the check left it to the texts, goes
            // before those of the kinds after it.
            std::optional<Warning> bytes;
            if (c.decodesAsItsTexts && undecodable > 0) {
                bytes = UndecodableWarning(c.line);
                ++report.tally[static_cast<std::size_t>(WarningKind::Bytes)];
            }
            std::size_t given = 0;
            const auto give = [&](const Warning& w) {
                m_options.json ? JsonWarning(report.text, w, given++ == 0)
                               : PlainWarning(report.text, c, w);
            };
            for (const Warning& w : c.warnings) {
                if (bytes && w.kind > WarningKind::Bytes)
                    give(*std::exchange(bytes, std::nullopt));
                give(w);
            }
            if (bytes)
                give(*bytes);
            if (m_options.json)
                JsonDisplay(report.text, q.GetText());
        }
        return report;
    }

private:
    // `undecodable`: of the characters of its texts.
    char* Plain(char* at, const CheckedQuestion& c, std::size_t& undecodable) const {
        const CQuestion& q = *c.question;
        *at++ = '\n';
        at = Place(at, c.number, c.line);
        *at++ = '\n';
        // A text of ASCII alone that a terminal is given as it stands, as most are, is copied, and
        // so are the pieces of its display.
        const std::optional<TextMasks> masks = MasksOf(q.GetText());
        const bool plain = masks && (masks->high | masks->controls) == 0;
        at = Line(at, "text", q.GetText(), undecodable, plain);
        at = Put(at, "  display "); // the displayed text starts with a space of its own
        at = Display(at, q.GetText(), masks, plain);
        *at++ = '\n';
        for (std::size_t i = 0; i < 4; ++i)
            at = Line(at, kChoiceLabels[i], q.GetChoice(i), undecodable);
        at = Put(at, "  correct  ");
        at = PutNumber(at, q.m_nCorrect);
        if (q.m_nCorrect >= 0 && q.m_nCorrect <= 3) {
            *at++ = ' ';
            at = Put(at, kChoiceLabels[q.m_nCorrect]);
        }
        *at++ = '\n';
        return Line(at, "comment", q.GetComment(), undecodable);
    }

    static void PlainWarning(Output& out, const CheckedQuestion& c, const Warning& w) {
        std::string what;
        AppendUtf8(what, w.what, Escape::Terminal);
        char* at = out.Room(what.size() + kQuestionRoom);
        at = Put(at, "  warning  ");
        at = Place(at, c.number, w.line);
        at = Put(at, ": ");
        at = Put(at, what);
        *at++ = '\n';
        out.End(at);
    }

    // "question 3, line 4"
    static char* Place(char* at, std::size_t number, std::size_t line) {
        at = Put(at, "question ");
        at = PutNumber(at, number);
        at = Put(at, ", line ");
        return PutNumber(at, line);
    }

    // `plain`: the text is one that the terminal is given as it stands.
    static char* Line(char* at, std::string_view label, std::string_view text,
                      std::size_t& undecodable, bool plain = false) {
        at = Put(at, "  ");
        at = Put(at, label);
        if (!text.empty()) {
            std::memset(at, ' ', 9 - label.size());
            at += 9 - label.size();
        }
        at = plain ? Put(at, text) : PutCp932(at, text, Escape::Terminal, undecodable);
        *at++ = '\n';
        return at;
    }

    // Marked parts underlined on a terminal, between "_" otherwise. `masks`: the text's, if it has
    // them; `plain`: as in Line.
    char* Display(char* at, std::string_view questionText, const std::optional<TextMasks>& masks,
                  bool plain) const {
        const bool ansi = m_options.underline == Underline::Ansi;
        const std::string_view open = ansi ? "\x1b[4m" : "_", close = ansi ? "\x1b[24m" : "_";
        if (masks ? masks->high == 0 : byte_words::IsAscii(questionText)) {
            const AsciiDisplay d = AsciiDisplayOf(questionText, masks);
            const auto piece = [plain](char* to, std::string_view bytes) {
                return plain ? Put(to, bytes) : PutText(to, bytes, Escape::Terminal);
            };
            *at++ = ' ';
            for (std::size_t i = 0; i < d.count; ++i) {
                at = piece(at, d.Before(i));
                at = Put(at, open);
                at = Put(at, kLabels[i]);
                at = piece(at, d.Marked(i));
                at = Put(at, close);
            }
            return piece(at, d.Rest());
        }
        const RenderedMarkup markup = RenderMarkup(DisplayText(questionText));
        const std::string_view text = markup.text;
        const std::array<MarkupRange, 4> bytes = ByteRanges(markup);
        std::size_t from = 0;
        for (std::size_t i = 0; i < markup.rangeCount; ++i) {
            const std::size_t first = bytes[i].first;
            at = PutText(at, text.substr(from, first - from), Escape::Terminal);
            at = Put(at, open);
            from = bytes[i].end;
            at = PutText(at, text.substr(first, from - first), Escape::Terminal);
            at = Put(at, close);
        }
        return PutText(at, text.substr(from), Escape::Terminal);
    }

    // Up to the warnings, which follow; then the display. `undecodable`: as in Plain.
    char* Json(char* at, const CheckedQuestion& c, std::size_t& undecodable) const {
        const CQuestion& q = *c.question;
        at = Put(at, "{\"file\":\"");
        at = Put(at, m_jsonPath);
        at = Put(at, "\",\"number\":");
        at = PutNumber(at, c.number);
        at = Put(at, ",\"line\":");
        at = PutNumber(at, c.line);
        at = Put(at, ",\"text\":");
        at = JsonString(at, q.GetText(), undecodable);
        at = Put(at, ",\"choices\":[");
        for (std::size_t i = 0; i < 4; ++i) {
            if (i > 0)
                *at++ = ',';
            at = JsonString(at, q.GetChoice(i), undecodable);
        }
        at = Put(at, "],\"correct\":");
        at = PutNumber(at, q.m_nCorrect);
        at = Put(at, ",\"comment\":");
        at = JsonString(at, q.GetComment(), undecodable);
        return Put(at, ",\"warnings\":[");
    }

    static void JsonWarning(Output& out, const Warning& w, bool first) {
        std::string what;
        AppendUtf8(what, w.what, Escape::Json);
        char* at = out.Room(what.size() + kQuestionRoom);
        at = Put(at, first ? "{\"code\":\"" : ",{\"code\":\"");
        at = Put(at, CodeOf(w.kind));
        at = Put(at, "\",\"line\":");
        at = PutNumber(at, w.line);
        at = Put(at, ",\"message\":\"");
        at = Put(at, what);
        at = Put(at, "\"}");
        out.End(at);
    }

    static void JsonDisplay(Output& out, std::string_view questionText) {
        char* at = out.Room(Cp932Room(questionText.size()) + kQuestionRoom);
        at = Put(at, "],\"display\":\"");
        std::array<MarkupRange, 4> ranges{};
        std::size_t count = 0;
        if (byte_words::IsAscii(questionText)) {
            const AsciiDisplay d = AsciiDisplayOf(questionText, MasksOf(questionText));
            *at++ = ' ';
            std::size_t characters = 1;
            for (; count < d.count; ++count) {
                at = PutText(at, d.Before(count), Escape::Json);
                at = Put(at, kLabels[count]);
                at = PutText(at, d.Marked(count), Escape::Json);
                characters += d.Before(count).size();
                ranges[count] = {characters,
                                 characters + kLabels[count].size() + d.Marked(count).size()};
                characters = ranges[count].end;
            }
            at = PutText(at, d.Rest(), Escape::Json);
        } else {
            const RenderedMarkup markup = RenderMarkup(DisplayText(questionText));
            at = PutText(at, markup.text, Escape::Json);
            ranges = markup.ranges;
            count = markup.rangeCount;
        }
        at = Put(at, "\",\"underlines\":[");
        for (std::size_t i = 0; i < count; ++i) {
            if (i > 0)
                *at++ = ',';
            *at++ = '[';
            at = PutNumber(at, ranges[i].first);
            *at++ = ',';
            at = PutNumber(at, ranges[i].end);
            *at++ = ']';
        }
        out.End(Put(at, "]}\n"));
    }

    static char* JsonString(char* at, std::string_view cp932, std::size_t& undecodable) {
        *at++ = '"';
        at = PutCp932(at, cp932, Escape::Json, undecodable);
        *at++ = '"';
        return at;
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

// The cores this process may run on (taskset, cgroups' cpusets), which can be fewer than the
// machine has: more threads than that only take turns, each with its part in the caches.
std::size_t CoresToRunOn() {
    cpu_set_t cores;
    if (sched_getaffinity(0, sizeof cores, &cores) == 0)
        return static_cast<std::size_t>(CPU_COUNT(&cores));
    return std::thread::hardware_concurrency();
}

} // namespace

// Each thread takes address space of its own, a
// malloc arena (64 MiB with glibc on 64 bits, twice that while it is made) and a stack (8 MiB),
// so that under a low address space limit (ulimit -v) many would leave too little for the file
// itself. There they take at most half the room that is left; one always runs.
std::size_t CheckThreads() {
    const std::size_t cores = std::clamp<std::size_t>(CoresToRunOn(), 1, 16);
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return cores;
    constexpr std::size_t kPerWorker = std::size_t{72} << 20;
    const std::size_t used = AddressSpaceInUse();
    const std::size_t room = limit.rlim_cur > used ? (limit.rlim_cur - used) / 2 : 0;
    return std::clamp<std::size_t>(room / kPerWorker, 1, cores);
}

namespace {

// The parts of a file are checked and formatted side by side, and written in file order, so
// that a large file takes a fraction of the time; a few parts ahead at the most, so that memory
// stays bounded. The texts of parts written serve the parts to come, so that their memory is not
// given back to the system and faulted in again for each.
template <class Write>
void CheckInParts(const FileCheck& check, const Formatter& format, Write write) {
    const std::size_t ahead = CheckThreads();
    std::mutex spareLock;
    std::vector<Output> spare;
    const auto work = [&](const FilePart& part) {
        Output text;
        if (const std::lock_guard lock(spareLock); !spare.empty()) {
            text = std::move(spare.back());
            spare.pop_back();
        }
        return format.Part(check.Check(part, BytesCheck::ByTexts), std::move(text));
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
            const FileCheck check(bytes); // read in place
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
                const std::string_view text = part.text.Text();
                out.write(text.data(), static_cast<std::streamsize>(text.size()));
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
