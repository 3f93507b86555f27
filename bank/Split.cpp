#include "Split.h"

namespace {

bool IsEscaped(const char* data, std::int32_t p, char escape) {
    return p > 0 && data[p - 1] == escape;
}

// Bytes [begin, end) without any escape byte. An end before begin gives an empty piece.
void CopyWithoutEscapes(std::string& output, const char* data, std::int32_t begin, std::int32_t end,
                        char escape) {
    output.clear();
    for (std::int32_t p = begin; p < end; ++p)
        if (data[p] != escape)
            output.push_back(data[p]);
}

// The quote state of a field scan. Step() reports whether the byte at p is a counted separator.
class QuoteScanner {
public:
    QuoteScanner(const char* data, char separator, char escape, char openQuote, char closeQuote)
        : m_data(data), m_separator(separator), m_escape(escape), m_openQuote(openQuote),
          m_closeQuote(closeQuote) {}

    bool Step(std::int32_t p) {
        const char c = m_data[p];
        m_opened = false;
        if (!m_inside && c == m_openQuote) {
            m_inside = m_opened = true;
            return false;
        }
        if (m_inside) {
            if (c != m_closeQuote)
                return false;
            m_inside = false; // the closing quote is then tested like any byte outside
        }
        return c == m_separator && !IsEscaped(m_data, p, m_escape);
    }

    // Whether the last Step() met an opening quote.
    bool Opened() const { return m_opened; }

private:
    const char* m_data;
    char m_separator, m_escape, m_openQuote, m_closeQuote;
    bool m_inside = false;
    bool m_opened = false;
};

} // namespace

std::int32_t SplitRecord(std::string& output, const char* data, std::int32_t length, std::int32_t n,
                         char separator, char escape) {
    if (data == nullptr || length == 0)
        return 0;
    std::int32_t p = 0;
    for (std::int32_t passed = 0; passed < n; ++p) {
        if (p >= length) {
            output.clear();
            return 0;
        }
        if (data[p] == separator && !IsEscaped(data, p, escape))
            ++passed;
    }
    const std::int32_t start = p;
    while (p < length && !(data[p] == separator && !IsEscaped(data, p, escape)))
        ++p;
    CopyWithoutEscapes(output, data, start, p, escape);
    return 1;
}

std::int32_t SplitField(std::string& output, const char* data, std::int32_t length, std::int32_t n,
                        char separator, char escape, char openQuote, char closeQuote) {
    if (data == nullptr || length == 0)
        return 0;
    QuoteScanner scanner(data, separator, escape, openQuote, closeQuote);
    std::int32_t p = 0;
    for (std::int32_t passed = 0; passed < n; ++p) {
        if (p >= length) {
            output.clear();
            return 0;
        }
        if (scanner.Step(p))
            ++passed;
    }
    // Each opening quote moves the start by one byte, wherever in the field it stands.
    std::int32_t start = p;
    std::int32_t end = length;
    for (; p < length; ++p) {
        if (scanner.Step(p)) {
            end = p > 0 && data[p - 1] == closeQuote ? p - 1 : p;
            break;
        }
        if (scanner.Opened())
            ++start;
    }
    CopyWithoutEscapes(output, data, start, end, escape);
    return 1;
}
