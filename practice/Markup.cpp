#include "Markup.h"

#include <iterator>
#include <utility>

namespace {

constexpr std::string_view kLabels[] = {"(a)", "(b)", "(c)", "(d)"};
constexpr std::size_t kLabelLength = 3;

// One forward walk over the display text. Every change the rendering makes lies at or after the
// end of the last range, so the displayed text can be written front to back while reading.
class Renderer {
public:
    explicit Renderer(std::string_view display) : m_in(display) {
        m_out.text.reserve(display.size() + std::size(kLabels) * (kLabelLength - 1));
    }

    RenderedMarkup Run() && {
        while (m_out.rangeCount < std::size(kLabels) && CopyUntil('#', '[')) {
            const bool hash = m_in[m_at++] == '#';
            const std::size_t first = m_chars;
            m_out.text += kLabels[m_out.rangeCount];
            m_chars += kLabelLength;
            const bool closed = CopyUntil(hash ? ' ' : ']', hash ? ' ' : ']');
            m_out.ranges[m_out.rangeCount++] = {first, m_chars};
            if (!closed)
                break; // the part ran to the end of the text
            if (!hash)
                ++m_at; // the closing "]" is not shown
        }
        m_out.text.append(m_in.substr(m_at));
        return std::move(m_out);
    }

private:
    // Copies whole characters up to the first single-byte `a` or `b`, which is left unread.
    // Returns false when the text ran out first.
    bool CopyUntil(char a, char b) {
        const std::size_t from = m_at;
        for (; m_at < m_in.size(); ++m_chars) {
            const std::size_t size = Cp932CharSize(m_in, m_at);
            if (size == 1 && (m_in[m_at] == a || m_in[m_at] == b))
                break;
            m_at += size;
        }
        m_out.text.append(m_in.substr(from, m_at - from));
        return m_at < m_in.size();
    }

    std::string_view m_in;
    std::size_t m_at = 0; // byte position in m_in
    RenderedMarkup m_out;
    std::size_t m_chars = 0; // characters written to m_out.text
};

} // namespace

RenderedMarkup RenderMarkup(std::string_view display) {
    return Renderer(display).Run();
}

// One walk over the text for all ranges: they come in text order.
std::array<MarkupRange, 4> ByteRanges(const RenderedMarkup& rendered) {
    std::array<MarkupRange, 4> ranges{};
    std::size_t byte = 0, character = 0;
    auto advanceTo = [&](std::size_t target) {
        for (; character < target && byte < rendered.text.size(); ++character)
            byte += Cp932CharSize(rendered.text, byte);
        return byte;
    };
    for (std::size_t i = 0; i < rendered.rangeCount; ++i) {
        ranges[i].first = advanceTo(rendered.ranges[i].first);
        ranges[i].end = advanceTo(rendered.ranges[i].end);
    }
    return ranges;
}
