#pragma once

// The pieces that the .xlsx and the .ods reader share: a zip file whose XML entries are parsed
// as they unpack (so that memory holds no entry whole), a row being put together, and the
// limits on what a workbook may make this program hold.

#include "Workbook.h"

#include <memory>

struct zip;

namespace workbook {

using Error = std::optional<std::string>;

// What a workbook has cost so far, against its limits.
class Budget {
public:
    explicit Budget(const WorkbookLimits& limits) : m_limits(limits) {}
    Error Unpacked(std::size_t bytes);
    Error Text(std::size_t bytes);
    // Whether `bytes` more could still be held, charging nothing yet.
    Error Room(std::size_t bytes) const;

private:
    const WorkbookLimits& m_limits;
    std::uint64_t m_unpacked = 0;
    std::uint64_t m_text = 0;
};

// An XML part's events, names without their prefix. Returning an error stops the parse.
class XmlHandler {
public:
    virtual ~XmlHandler() = default;
    virtual Error Start(std::string_view name, const char** attributes) = 0;
    virtual Error End(std::string_view name) = 0;
    virtual Error Text(std::string_view text) = 0;
};

// The value of the attribute whose name (prefix left off) is `name`, if it is there.
const char* Attribute(const char** attributes, std::string_view name);

class Zip {
public:
    // Null with `error` set when `bytes` are no zip file.
    static std::unique_ptr<Zip> Open(std::string_view bytes, std::string& error);
    ~Zip();
    Zip(const Zip&) = delete;
    Zip& operator=(const Zip&) = delete;

    bool Has(const std::string& entry) const;
    // The entry's bytes when it is there and unpacks to at most `limit` bytes.
    std::optional<std::string> Small(const std::string& entry, std::size_t limit) const;
    // Parses the entry as it unpacks.
    Error Parse(const std::string& entry, XmlHandler& handler, Budget& budget) const;

private:
    explicit Zip(::zip* archive) : m_archive(archive) {}
    ::zip* m_archive;
};

// Puts the cells of one row together and hands the row on when it holds something.
class RowBuilder {
public:
    RowBuilder(const ReadRowHandler& onRow, Budget& budget) : m_onRow(onRow), m_budget(budget) {}

    // `number` 0: the row after the last one.
    Error Begin(std::size_t number);
    // `column` npos: the column after the last cell.
    Error Cell(std::size_t column, std::string text, CellKind kind, std::size_t repeated = 1);
    // The row, `repeated` times over.
    Error End(std::size_t repeated = 1);

private:
    const ReadRowHandler& m_onRow;
    Budget& m_budget;
    ReadRow m_row;
    std::size_t m_nextColumn = 0;
    std::size_t m_textBytes = 0;
};

// The readers of the two formats, on an opened zip.
Error ReadXlsx(const Zip& zip, RowBuilder& rows, Budget& budget);
Error ReadOds(const Zip& zip, RowBuilder& rows, Budget& budget);

// Column widths in characters: the question and the comment wide, the answer a header's.
constexpr double kColumnWidths[kSheetColumns] = {50, 18, 18, 18, 18, 9, 40};

// How many lines the row's wrapped texts take in those widths, estimated (a character outside
// ASCII taking two places), for a row height that shows them whole.
std::size_t LinesOf(const SheetRow& row);

// Escapes & < > and " for XML text and attribute values.
void AppendXmlEscaped(std::string& out, std::string_view text);

} // namespace workbook
