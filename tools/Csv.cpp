#include "Csv.h"

#include <array>
#include <cstring>
#include <utility>

namespace {

constexpr char kQuote = '"';

constexpr std::string_view kNotClosed = "a quoted cell is not closed by a quotation mark";
constexpr std::string_view kNotDoubled = "a quotation mark inside a quoted cell is not doubled, "
                                         "or one stands inside a cell that is not quoted";

bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}

// The cells of one row at a time, read from `text` on. A cell with doubled quotation marks is
// copied without them into `m_unquoted`; the others are views of the text itself.
class CsvReader {
public:
    CsvReader(std::string_view text, char separator)
        : m_at(text.data()), m_end(text.data() + text.size()), m_separator(separator) {
        for (const char c : {separator, kQuote, '\r', '\n'})
            m_endsPlain[static_cast<unsigned char>(c)] = true;
    }

    bool AtEnd() const { return m_at == m_end; }

    // Reads the row that starts here, and its line end; the row's cells are then in Cells().
    // False, with `what` set, for broken quoting.
    bool ReadRow(std::string_view& what) {
        m_cells.clear();
        m_unquoted.clear();
        m_copied.clear();
        if (IsLineEnd(*m_at)) { // an empty line: no cells
            SkipLineEnd();
            return true;
        }
        for (;;) {
            if (!(m_at < m_end && *m_at == kQuote ? ReadQuoted(what) : ReadPlain(what)))
                return false;
            if (m_at == m_end)
                break;
            if (*m_at != m_separator) { // a line end, as the cell's reading made sure
                SkipLineEnd();
                break;
            }
            ++m_at;
        }
        for (const auto& [cell, offset] : m_copied)
            m_cells[cell] = std::string_view(m_unquoted).substr(offset, m_cells[cell].size());
        return true;
    }

    const std::vector<std::string_view>& Cells() const { return m_cells; }

private:
    void SkipLineEnd() { m_at += *m_at == '\r' && m_at + 1 < m_end && m_at[1] == '\n' ? 2 : 1; }

    // A cell without quotation marks, up to the separator or the line end.
    bool ReadPlain(std::string_view& what) {
        const char* const start = m_at;
        while (m_at < m_end && !m_endsPlain[static_cast<unsigned char>(*m_at)])
            ++m_at;
        if (m_at < m_end && *m_at == kQuote) {
            what = kNotDoubled;
            return false;
        }
        m_cells.emplace_back(start, static_cast<std::size_t>(m_at - start));
        return true;
    }

    // A quoted cell: its text runs to the quotation mark that is not doubled, which the
    // separator, a line end or the end of the text must follow.
    bool ReadQuoted(std::string_view& what) {
        const char* const start = ++m_at;
        const char* piece = start; // of the text not yet copied, when quotes are doubled
        bool doubled = false;
        for (;;) {
            const auto* quote = static_cast<const char*>(
                std::memchr(m_at, kQuote, static_cast<std::size_t>(m_end - m_at)));
            if (quote == nullptr) {
                what = kNotClosed;
                return false;
            }
            m_at = quote + 1;
            if (m_at == m_end || *m_at != kQuote)
                break;
            if (!std::exchange(doubled, true))
                m_copied.emplace_back(m_cells.size(), m_unquoted.size());
            m_unquoted.append(piece, m_at); // up to and with the first of the two
            piece = ++m_at;
        }
        if (m_at < m_end && *m_at != m_separator && !IsLineEnd(*m_at)) {
            what = kNotDoubled;
            return false;
        }
        if (!doubled) {
            m_cells.emplace_back(start, static_cast<std::size_t>(m_at - 1 - start));
            return true;
        }
        const std::size_t offset = m_copied.back().second;
        m_unquoted.append(piece, m_at - 1);
        // Its size now, its place in m_unquoted once the row is read (which may move it).
        m_cells.emplace_back(start, m_unquoted.size() - offset);
        return true;
    }

    const char* m_at;
    const char* const m_end;
    const char m_separator;
    std::array<bool, 256> m_endsPlain{};
    std::vector<std::string_view> m_cells;
    std::string m_unquoted;
    std::vector<std::pair<std::size_t, std::size_t>> m_copied; // cell, its offset in m_unquoted
};

} // namespace

std::optional<CsvError> ReadCsv(std::string_view text, char separator, const CsvRowHandler& onRow) {
    CsvReader reader(text, separator);
    for (std::size_t row = 1; !reader.AtEnd(); ++row) {
        std::string_view what;
        if (!reader.ReadRow(what))
            return CsvError{row, std::string(what)};
        onRow(row, reader.Cells());
    }
    return std::nullopt;
}

void AppendCsvCell(std::string& out, std::string_view cell, std::size_t apostrophes) {
    out += '"';
    out.append(apostrophes, '\'');
    for (std::size_t quote; (quote = cell.find('"')) != std::string_view::npos;) {
        out.append(cell.substr(0, quote + 1)) += '"';
        cell.remove_prefix(quote + 1);
    }
    (out += cell) += '"';
}
