/*
 * Turns the bytes of a zipped spreadsheet into rows for a callback, within limits on text memory
 * and unpacked size. ReadWorkbook checks the signature, opens the archive, tells the formats apart
 * by their entries and leaves the sheet to ReadOds or ReadXlsx, with one RowBuilder and one Budget
 * for the whole run. Zip::Parse streams an entry through expat to an XmlHandler, so that the entry
 * need not be held whole. RowBuilder takes Begin, then Cell from left to right, then End, which
 * hands the row on. An Error without a value means success.
 */
#include "WorkbookParts.h"

#include <expat.h>
#include <zip.h>

#include <algorithm>
#include <cstring>

namespace workbook {

namespace {

constexpr std::size_t kMaxRows = 1'048'576; // what both formats and their programs hold
constexpr std::size_t kMaxColumns = 16'384;
// What a row costs beyond its texts, so that millions of tiny rows are held to the limit too.
constexpr std::size_t kRowOverhead = 64;

std::string InMiB(std::uint64_t bytes) {
    return std::to_string(bytes >> 20) + " MiB";
}

// Expat's callbacks, passed on to an XmlHandler with names unprefixed; the first error stops it.
struct Parse {
    XML_Parser parser;
    XmlHandler& handler;
    Error error;

    // The name without its prefix. The readers know the parts' names, not their namespaces, so
    // that parsing without namespaces (twice as fast) loses them nothing.
    static std::string_view Local(const char* name) {
        // "table:table-cell" gives "table-cell". The view points into expat's own memory, so a
        // handler that keeps the name past its callback must copy it.
        const char* separator = std::strchr(name, ':');
        return separator ? separator + 1 : name;
    }
    // Expat may still make a callback or two after it is stopped, so a later error must not
    // replace the first. The stop is final, not a pause: XML_Parse then returns an error, and
    // Zip::Parse finds the reason in `error`.
    void Stop(Error e) {
        if (e && !error) {
            error = std::move(e);
            XML_StopParser(parser, XML_FALSE);
        }
    }
    static void OnStart(void* self, const char* name, const char** attributes) {
        auto& p = *static_cast<Parse*>(self);
        p.Stop(p.handler.Start(Local(name), attributes));
    }
    static void OnEnd(void* self, const char* name) {
        auto& p = *static_cast<Parse*>(self);
        p.Stop(p.handler.End(Local(name)));
    }
    // Expat may split one run of text over several calls, so a handler has to join the pieces
    // until the element ends.
    static void OnText(void* self, const char* text, int length) {
        auto& p = *static_cast<Parse*>(self);
        p.Stop(p.handler.Text({text, static_cast<std::size_t>(length)}));
    }
    // No workbook part has a document type; its entities are how XML is made to explode.
    static void OnDoctype(void* self, const char*, const char*, const char*, int) {
        static_cast<Parse*>(self)->Stop("a document type declaration, which no workbook has");
    }
};

} // namespace

// Counts what really comes out of the archive, added up over all parts parsed with this budget. A
// total equal to the limit still passes.
Error Budget::Unpacked(std::size_t bytes) {
    m_unpacked += bytes;
    if (m_unpacked > m_limits.unpackedBytes)
        return "the workbook unpacks to more than " + InMiB(m_limits.unpackedBytes) +
               " of XML, more than a sheet of questions needs (a damaged file, or one made to "
               "exhaust memory)";
    return std::nullopt;
}

Error Budget::Text(std::size_t bytes) {
    m_text += bytes;
    return Room(0);
}

// Asks whether `bytes` more would fit without charging them; Text charges first and then asks for
// 0 more.
Error Budget::Room(std::size_t bytes) const {
    if (m_text + bytes > m_limits.textBytes)
        return "the workbook's texts take more than " + InMiB(m_limits.textBytes) +
               " of memory, more than a sheet of questions needs (a damaged file, or one made to "
               "exhaust memory)";
    return std::nullopt;
}

// Expat's array holds names and values in turn and ends with a null, hence the steps of two.
// Prefixes are ignored, so "id" also finds "r:id", and the first match wins.
const char* Attribute(const char** attributes, std::string_view name) {
    for (; *attributes; attributes += 2)
        if (Parse::Local(attributes[0]) == name)
            return attributes[1];
    return nullptr;
}

std::unique_ptr<Zip> Zip::Open(std::string_view bytes, std::string& error) {
    zip_error_t zipError;
    zip_error_init(&zipError);
    // The 0 leaves the buffer with the caller: libzip reads from it without a copy, so `bytes`
    // must outlive the Zip.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &zipError);
    ::zip* archive =
        source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &zipError) : nullptr;
    if (!archive) {
        error = "no zip file, as .xlsx and .ods are (" +
                std::string(zip_error_strerror(&zipError)) + ")";
        // Only a successful open takes over the source; after a failed one it is still ours to
        // free.
        if (source)
            zip_source_free(source);
    }
    zip_error_fini(&zipError);
    return archive ? std::unique_ptr<Zip>(new Zip(archive)) : nullptr;
}

Zip::~Zip() {
    // Closes without writing anything back, and frees the source along with the archive.
    zip_discard(m_archive);
}

bool Zip::Has(const std::string& entry) const {
    return zip_name_locate(m_archive, entry.c_str(), 0) >= 0;
}

namespace {

// Reads an entry in pieces, each handed to `piece`, which may stop it with an error.
template <typename Piece> Error ReadEntry(::zip* archive, const std::string& entry, Piece piece) {
    zip_file_t* file = zip_fopen(archive, entry.c_str(), 0);
    if (!file)
        return entry + ": " + zip_strerror(archive);
    char buffer[1 << 16];
    Error error;
    for (;;) {
        const zip_int64_t got = zip_fread(file, buffer, sizeof buffer);
        if (got < 0) {
            error = entry + ": " + zip_file_strerror(file) + "; the workbook is damaged";
            break;
        }
        // The empty read at the end is handed on too, with `true`: this last call is how expat
        // learns that the document is complete.
        if ((error = piece(std::string_view(buffer, static_cast<std::size_t>(got)), got == 0)))
            break;
        if (got == 0)
            break;
    }
    zip_fclose(file);
    return error;
}

} // namespace

// An entry that is missing, longer than `limit` or unreadable gives nullopt alike. Its bytes are
// not charged to the Budget.
std::optional<std::string> Zip::Small(const std::string& entry, std::size_t limit) const {
    if (!Has(entry))
        return std::nullopt;
    std::string bytes;
    const Error error = ReadEntry(m_archive, entry, [&](std::string_view piece, bool) -> Error {
        if (bytes.size() + piece.size() > limit)
            return "too large";
        bytes += piece;
        return std::nullopt;
    });
    return error ? std::nullopt : std::optional(bytes);
}

Error Zip::Parse(const std::string& entry, XmlHandler& handler, Budget& budget) const {
    const XML_Parser parser = XML_ParserCreate("UTF-8");
    if (!parser)
        return "out of memory";
    workbook::Parse parse{parser, handler, std::nullopt};
    XML_SetUserData(parser, &parse);
    XML_SetElementHandler(parser, Parse::OnStart, Parse::OnEnd);
    XML_SetCharacterDataHandler(parser, Parse::OnText);
    XML_SetStartDoctypeDeclHandler(parser, Parse::OnDoctype);
    Error error = ReadEntry(m_archive, entry, [&](std::string_view piece, bool last) -> Error {
        // Charged before parsing, so a part that unpacks without end stops within one 64 KiB piece
        // of the limit.
        if (Error e = budget.Unpacked(piece.size()))
            return e;
        if (XML_Parse(parser, piece.data(), static_cast<int>(piece.size()), last) !=
            XML_STATUS_ERROR)
            return std::nullopt;
        // The handler's own error goes first, since expat would only report that parsing was
        // aborted.
        if (parse.error)
            return entry + ": " + *parse.error;
        return entry + ", line " + std::to_string(XML_GetCurrentLineNumber(parser)) + ": " +
               XML_ErrorString(XML_GetErrorCode(parser)) + "; the workbook is damaged";
    });
    XML_ParserFree(parser);
    return error;
}

Error RowBuilder::Begin(std::size_t number) {
    // Number 0 means the row after the last: when row 5 was repeated 3 times, End left 7 here and
    // this gives 8.
    m_row.number = number ? number : m_row.number + 1;
    if (m_row.number > kMaxRows)
        return "row " + std::to_string(m_row.number) + " lies beyond the last row a spreadsheet " +
               "has (" + std::to_string(kMaxRows) + "); the workbook is damaged";
    m_row.cells.clear();
    m_row.notText.clear();
    m_row.width = 0;
    m_nextColumn = 0;
    m_textBytes = 0;
    return std::nullopt;
}

Error RowBuilder::Cell(std::size_t column, std::string text, CellKind kind, std::size_t repeated) {
    if (column == std::string::npos)
        column = m_nextColumn;
    // `column` is checked before the subtraction, which could otherwise wrap around. Column 16383
    // takes one cell, but not two.
    if (column < m_nextColumn || column > kMaxColumns || repeated > kMaxColumns - column)
        return "row " + std::to_string(m_row.number) + " has cells out of order or beyond the " +
               "last column a spreadsheet has; the workbook is damaged";
    // Moved on before the test for empty cells, because they take up places too: after three empty
    // cells the next one is column 3.
    m_nextColumn = column + repeated;
    // A formula counts as content even when its result is empty.
    if (text.empty() && kind != CellKind::Formula)
        return std::nullopt;
    m_row.width = m_nextColumn;
    // Copies stop at the kept columns, so a cell repeated thousands of times costs seven texts at
    // most. A text at column 5 repeated 4 times fills columns 5 and 6, while the width becomes 9.
    for (std::size_t c = column; c < m_nextColumn && c < kSheetColumns; ++c) {
        if (m_row.cells.size() <= c)
            m_row.cells.resize(c + 1);
        m_row.cells[c] = text;
        m_textBytes += text.size();
    }
    // Beyond the kept columns a run is noted once, by its first column: a number at column 9
    // repeated 100 times adds one entry, at column 5 repeated 4 times two, for 5 and 6.
    for (std::size_t c = column;
         kind != CellKind::Text && c < m_nextColumn && (c == column || c < kSheetColumns); ++c)
        m_row.notText.emplace_back(c, kind);
    return std::nullopt;
}

// `repeated` counts the row itself. Empty rows only move the number on: row 5 repeated 3 times
// leaves 7, and no row is handed out.
Error RowBuilder::End(std::size_t repeated) {
    if (m_row.width == 0) { // nothing in it
        m_row.number += repeated - 1;
        // Begin is called here for its error message, as the number is already too high.
        return m_row.number > kMaxRows ? Begin(m_row.number) : std::nullopt;
    }
    for (std::size_t n = 0; n < repeated; ++n) {
        if (n > 0) {
            if (++m_row.number > kMaxRows)
                return Begin(m_row.number);
        }
        // Each repetition is charged, as the receiver may keep a copy of each, and before the row
        // is handed out. A row with 100 bytes of text repeated 1000 times costs 164,000 bytes.
        if (Error e = m_budget.Text(m_textBytes + kRowOverhead))
            return e;
        m_onRow(m_row);
    }
    return std::nullopt;
}

// Estimates the height of a row as the lines of its tallest cell, at least 1. In a column 50 wide,
// `width` is 40, and 85 ASCII letters take 85 / 40 + 1 = 3 lines.
std::size_t LinesOf(const SheetRow& row) {
    std::size_t lines = 1;
    for (std::size_t c = 0; c < kSheetColumns; ++c) {
        const auto width = static_cast<std::size_t>(kColumnWidths[c] * 0.8); // words wrap early
        std::size_t cellLines = 0, places = 0;
        // Runs one step past the end, where a made-up line break closes the last line; an empty
        // cell thus counts as one line.
        for (std::size_t i = 0; i <= row.cells[c].size(); ++i) {
            const char ch = i < row.cells[c].size() ? row.cells[c][i] : '\n';
            if (ch == '\n') {
                cellLines += places / width + 1;
                places = 0;
            } else if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) { // a character's start
                // Anything outside ASCII counts as two places, as full-width characters take;
                // continuation bytes count nothing.
                places += static_cast<unsigned char>(ch) < 0x80 ? 1 : 2;
            }
        }
        lines = std::max(lines, cellLines);
    }
    return lines;
}

// Works in one pass, so the ampersands it writes are not escaped again. Apostrophes stay as they
// are, so an attribute value must stand in double quotes.
void AppendXmlEscaped(std::string& out, std::string_view text) {
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
}

} // namespace workbook

// The second signature is that of an archive without entries, which passes here and is refused
// later by ReadWorkbook.
bool LooksLikeZip(std::string_view bytes) {
    return bytes.starts_with("PK\x03\x04") || bytes.starts_with("PK\x05\x06");
}

// Rows go to `onRow` while the sheet is still being read, so an error may come after some were
// delivered; the caller must be ready to drop them.
std::optional<std::string> ReadWorkbook(std::string_view bytes, const ReadRowHandler& onRow,
                                        const WorkbookLimits& limits) {
    using namespace workbook;
    if (!LooksLikeZip(bytes))
        return "no zip file, as .xlsx and .ods are (it does not start as one)";
    std::string error;
    const std::unique_ptr<Zip> zip = Zip::Open(bytes, error);
    if (!zip)
        return error;
    Budget budget(limits);
    RowBuilder rows(onRow, budget);
    // The entry must match exactly; a missing or longer one compares unequal, and the .xlsx test
    // follows.
    if (zip->Small("mimetype", 100) == "application/vnd.oasis.opendocument.spreadsheet")
        return ReadOds(*zip, rows, budget);
    if (zip->Has("xl/workbook.xml"))
        return ReadXlsx(*zip, rows, budget);
    return "a zip file, but neither an .xlsx nor an .ods workbook";
}
