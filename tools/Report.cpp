#include "Report.h"

#include "Checks.h"
#include "FileIo.h"
#include "Markup.h"
#include "Text.h"

#include <ostream>
#include <string_view>

namespace {

constexpr std::string_view kChoiceLabels[] = {"(A)", "(B)", "(C)", "(D)"};

// What a question looks like once its bytes are Unicode.
struct DecodedQuestion {
    std::u32string text, choices[4], comment, display;
    RenderedMarkup markup; // ranges index `display`
};

DecodedQuestion Decode(const CQuestion& q) {
    DecodedQuestion d;
    d.text = FromCp932(q.GetText());
    for (int i = 0; i < 4; ++i)
        d.choices[i] = FromCp932(q.GetChoice(i));
    d.comment = FromCp932(q.GetComment());
    d.markup = RenderMarkup(std::string(" ").append(q.GetText()));
    d.display = FromCp932(d.markup.text);
    return d;
}

// File data is no terminal command: control characters are shown as their pictures (CR as ␍).
void AppendForTerminal(std::string& out, std::u32string_view text) {
    for (const char32_t c : text)
        AppendUtf8(out, c < 0x20 ? U'\u2400' + c : c == 0x7F ? U'\u2421' : c);
}

void AppendDisplay(std::string& out, const DecodedQuestion& d, Underline underline) {
    const std::string_view on = underline == Underline::Ansi ? "\x1b[4m" : "_";
    const std::string_view off = underline == Underline::Ansi ? "\x1b[24m" : "_";
    const std::u32string_view display = d.display;
    std::size_t at = 0;
    for (std::size_t i = 0; i < d.markup.rangeCount; ++i) {
        const MarkupRange r = d.markup.ranges[i];
        AppendForTerminal(out, display.substr(at, r.first - at));
        out += on;
        AppendForTerminal(out, display.substr(r.first, r.end - r.first));
        out += off;
        at = r.end;
    }
    AppendForTerminal(out, display.substr(at));
}

void AppendLine(std::string& out, std::string_view label, std::u32string_view text) {
    out += "  ";
    out += label;
    if (!text.empty())
        out.append(9 - label.size(), ' ');
    AppendForTerminal(out, text);
    out += '\n';
}

std::string PlainQuestion(std::size_t number, const CQuestion& q,
                          const std::vector<std::string>& warnings, Underline underline) {
    const DecodedQuestion d = Decode(q);
    std::string out = "question " + std::to_string(number) + "\n";
    AppendLine(out, "text", d.text);
    out += "  display  ";
    AppendDisplay(out, d, underline);
    out += '\n';
    for (int i = 0; i < 4; ++i)
        AppendLine(out, kChoiceLabels[i], d.choices[i]);
    out += "  correct  " + std::to_string(q.m_nCorrect);
    if (q.m_nCorrect >= 0 && q.m_nCorrect <= 3)
        out += " " + std::string(kChoiceLabels[q.m_nCorrect]);
    out += '\n';
    AppendLine(out, "comment", d.comment);
    for (const std::string& w : warnings)
        AppendLine(out, "warning", FromUtf8(w));
    return out;
}

void AppendJsonString(std::string& out, std::u32string_view text) {
    out += '"';
    for (const char32_t c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                static constexpr char kHex[] = "0123456789abcdef";
                out += "\\u00";
                out += kHex[c >> 4];
                out += kHex[c & 0xF];
            } else {
                AppendUtf8(out, c);
            }
        }
    }
    out += '"';
}

std::string JsonQuestion(const std::string* path, std::size_t number, const CQuestion& q,
                         const std::vector<std::string>& warnings) {
    const DecodedQuestion d = Decode(q);
    std::string out = "{";
    if (path != nullptr) {
        out += "\"file\":";
        AppendJsonString(out, FromUtf8(*path));
        out += ',';
    }
    out += "\"number\":" + std::to_string(number) + ",\"text\":";
    AppendJsonString(out, d.text);
    out += ",\"choices\":[";
    for (int i = 0; i < 4; ++i) {
        out += i > 0 ? "," : "";
        AppendJsonString(out, d.choices[i]);
    }
    out += "],\"correct\":" + std::to_string(q.m_nCorrect) + ",\"comment\":";
    AppendJsonString(out, d.comment);
    out += ",\"warnings\":[";
    for (std::size_t i = 0; i < warnings.size(); ++i) {
        out += i > 0 ? "," : "";
        AppendJsonString(out, FromUtf8(warnings[i]));
    }
    out += "],\"display\":";
    AppendJsonString(out, d.display);
    out += ",\"underlines\":[";
    for (std::size_t i = 0; i < d.markup.rangeCount; ++i) {
        out += i > 0 ? "," : "";
        out += "[" + std::to_string(d.markup.ranges[i].first) + "," +
               std::to_string(d.markup.ranges[i].end) + "]";
    }
    out += "]}\n";
    return out;
}

} // namespace

int CheckFiles(const std::vector<std::string>& paths, const ReportOptions& options,
               std::ostream& out, std::ostream& err) {
    bool unreadable = false, warned = false, shown = false;
    for (const std::string& path : paths) {
        FileBytes bytes;
        std::string error;
        if (!ReadWholeFile(path, bytes, error)) {
            err << "morva-check: " << error << '\n';
            unreadable = true;
            continue;
        }
        const FileCheck check = CheckQuestionFile({bytes.data(), bytes.size()});
        for (const std::string& w : check.fileWarnings)
            err << "morva-check: " << path << ": " << w << '\n';
        warned = warned || !check.fileWarnings.empty();
        if (!options.json)
            out << (shown ? "\n" : "") << "file " << path << ": " << check.questions.GetCount()
                << (check.questions.GetCount() == 1 ? " question\n" : " questions\n");
        shown = true;
        for (std::size_t i = 0; i < check.questions.GetCount(); ++i) {
            const CQuestion& q = *check.questions[i];
            const std::vector<std::string>& warnings = check.warnings[i];
            warned = warned || !warnings.empty();
            if (options.json)
                out << JsonQuestion(paths.size() > 1 ? &path : nullptr, i + 1, q, warnings);
            else
                out << '\n' << PlainQuestion(i + 1, q, warnings, options.underline);
        }
    }
    return unreadable ? 2 : warned ? 1 : 0;
}
