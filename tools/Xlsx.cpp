// .xlsx: written by libxlsxwriter, read here with libzip and expat (libxlsxwriter only writes).
#include "Utf8.h"
#include "WorkbookParts.h"

#include <xlsxwriter.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <utility>

namespace {

// Writes rows of cells as a workbook by way of a temporary file, and reads a workbook back from an
// opened zip. Reading goes from one XML part to the next: the workbook gives the first sheet's
// relationship id, the relationships turn that id into a zip entry, the shared strings fill a
// table, and the worksheet's cells then look their texts up in it. That order is needed, since
// each step uses what the one before found. Each part has its own handler, and the finished cells
// go to the caller's RowBuilder.
constexpr std::size_t kAnswer = 5;

// Whether `text` holds _xHHHH_ at `at`: the format's escape of a character that XML cannot hold.
bool EscapeAt(std::string_view text, std::size_t at) {
    // std::string_view::substr throws when it starts past the end, which at + 2 can do on the last
    // character; clamped, it gives too few digits and the size test below fails.
    const std::string_view digits = text.substr(std::min(at + 2, text.size()), 4);
    return text.substr(at, 2) == "_x" && digits.size() == 4 && at + 6 < text.size() &&
           text[at + 6] == '_' && std::all_of(digits.begin(), digits.end(), [](char c) {
               return std::isxdigit(static_cast<unsigned char>(c));
           });
}

// A text as an .xlsx string: libxlsxwriter writes control characters as _xHHHH_ but leaves a
// text that looks like one as it is; its underscore is escaped here (_x005F_) so that it reads
// back as typed.
std::string Escaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    // Only the underscore is replaced and the loop goes on with the character after it: _x0041_
    // becomes _x005F_x0041_. Unescaped turns the first seven characters back into an underscore
    // and copies x0041_ as it is.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (EscapeAt(text, i))
            out += "_x005F_";
        else
            out += text[i];
    }
    return out;
}

} // namespace

// Row 0 is the header. `out` is assigned only after the workbook was closed without an error; on
// every false return `error` holds the reason.
bool WriteXlsx(const std::vector<SheetRow>& rows, std::string& out, std::string& error) {
    // libxlsxwriter writes a file only: a temporary one, read back and removed.
    const char* folder = std::getenv("TMPDIR");
    // mkstemp overwrites the six X in place, so the path has to be a writable string, and
    // afterwards it holds the name used below.
    std::string path = std::string(folder && *folder ? folder : "/tmp") + "/morva-sheet.XXXXXX";
    const int fd = mkstemp(path.data());
    if (fd < 0) {
        error = "cannot make a temporary file in " + path.substr(0, path.rfind('/'));
        return false;
    }
    // Only the name is needed from here on: libxlsxwriter opens the file by its path.
    close(fd);
    lxw_workbook_options options{};
    // In this mode a row can no longer be changed once a later one is begun, so the loop below
    // finishes each row, height included, before the next.
    options.constant_memory = LXW_TRUE; // rows go to disk as they are written
    lxw_workbook* book = workbook_new_opt(path.c_str(), &options);
    lxw_worksheet* sheet = book ? workbook_add_worksheet(book, nullptr) : nullptr;
    if (!sheet) {
        if (book)
            workbook_close(book);
        std::remove(path.c_str());
        error = "libxlsxwriter cannot start a workbook (out of memory?)";
        return false;
    }
    // Text format (@) on every cell, so that what an author types stays text too.
    lxw_format* header = workbook_add_format(book);
    format_set_bold(header);
    format_set_num_format(header, "@");
    lxw_format* text = workbook_add_format(book);
    format_set_text_wrap(text);
    format_set_align(text, LXW_ALIGN_VERTICAL_TOP);
    format_set_num_format(text, "@");
    lxw_format* answer = workbook_add_format(book);
    format_set_align(answer, LXW_ALIGN_CENTER);
    format_set_align(answer, LXW_ALIGN_VERTICAL_TOP);
    format_set_num_format(answer, "@");
    // A column's format also covers cells that are never written, such as the empty ones skipped
    // below and the rows under the last question.
    for (lxw_col_t c = 0; c < kSheetColumns; ++c)
        worksheet_set_column(sheet, c, c, workbook::kColumnWidths[c], c == kAnswer ? answer : text);
    worksheet_freeze_panes(sheet, 1, 0);

    lxw_error status = LXW_NO_ERROR;
    // The first call that fails ends both loops, and its status is kept for the message at the
    // end.
    for (lxw_row_t r = 0; r < rows.size() && status == LXW_NO_ERROR; ++r) {
        // .xlsx keeps no height that a program would work out on opening; some show one
        // line of each row otherwise.
        if (const std::size_t lines = workbook::LinesOf(rows[r]); lines > 1)
            status = worksheet_set_row(sheet, r, std::min(409.0, 15.0 * double(lines)), nullptr);
        for (lxw_col_t c = 0; c < kSheetColumns && status == LXW_NO_ERROR; ++c) {
            const std::string& cell = rows[r].cells[c];
            lxw_format* format = r == 0 ? header : c == kAnswer ? answer : text;
            if (c == kAnswer && rows[r].numberInAnswer)
                status =
                    worksheet_write_number(sheet, r, c, std::strtod(cell.c_str(), nullptr), format);
            else if (!cell.empty())
                status = worksheet_write_string(sheet, r, c, Escaped(cell).c_str(), format);
        }
    }
    // libxlsxwriter finds the end of the list by the null pointer, so it has to stay last.
    const char* letters[] = {"A", "B", "C", "D", nullptr};
    lxw_data_validation validation{};
    validation.validate = LXW_VALIDATION_TYPE_LIST;
    validation.value_list = const_cast<char**>(letters);
    validation.error_title = const_cast<char*>("answer");
    validation.error_message = const_cast<char*>("The answer is one of A, B, C and D.");
    // Rows count from 0 here, so the check starts below the header and runs to the sheet's last
    // row; questions added later are checked too.
    if (status == LXW_NO_ERROR)
        status = worksheet_data_validation_range(sheet, 1, kAnswer, LXW_ROW_MAX - 1, kAnswer,
                                                 &validation);
    // Closing writes the file and frees the workbook, so it happens after a failed write as well;
    // the earlier error is then the one reported.
    const lxw_error closed = workbook_close(book);
    if (status == LXW_NO_ERROR)
        status = closed;
    if (status == LXW_NO_ERROR) {
        // The file is complete only after workbook_close, so it cannot be read any earlier. A file
        // that does not open leaves the stream failed but not at its end, which the test below
        // reports.
        std::ifstream in(path, std::ios::binary);
        out.assign(std::istreambuf_iterator<char>(in), {});
        if (!in.good() && !in.eof())
            status = LXW_ERROR_CREATING_TMPFILE;
    }
    // Reached after success and failure alike, so that no temporary file stays behind.
    std::remove(path.c_str());
    if (status != LXW_NO_ERROR)
        error = std::string("libxlsxwriter: ") + lxw_strerror(status);
    return status == LXW_NO_ERROR;
}

namespace workbook {

namespace {

// _xHHHH_ as the character it stands for.
std::string Unescaped(std::string text) {
    // Most of the work is saved for a text without "_x", which cannot hold an escape and is
    // returned as it came.
    std::size_t at = text.find("_x");
    if (at == std::string::npos)
        return text;
    std::string out(text, 0, at);
    while (at < text.size()) {
        if (EscapeAt(text, at)) {
            unsigned code = 0;
            // EscapeAt has already checked for four hexadecimal digits, so the conversion cannot
            // fail: _x000D_ gives 0x0D, a carriage return. The step of 7 below passes the whole
            // escape, so its result is not looked at again.
            std::from_chars(text.data() + at + 2, text.data() + at + 6, code, 16);
            utf8::Append(out, static_cast<char32_t>(code));
            at += 7;
        } else {
            out += text[at++];
        }
    }
    return out;
}

// The column of a cell reference such as D14, 0 for A; npos when there is none.
std::size_t ColumnOf(const char* reference) {
    if (!reference)
        return std::string::npos;
    // Letters count in base 26 with A as 1: D14 gives 4, so index 3, and AA1 gives 1 * 26 + 1 =
    // 27, so index 26. The loop stops once the value passes 16,384, the format's number of
    // columns, so a long run of letters cannot overflow.
    std::size_t column = 0;
    const char* p = reference;
    for (; *p >= 'A' && *p <= 'Z' && column <= 16'384; ++p)
        column = column * 26 + static_cast<std::size_t>(*p - 'A' + 1);
    return p == reference ? std::string::npos : column - 1;
}

// A missing, unreadable or overflowing number gives 0, which RowBuilder::Begin takes as the row
// after the last one. Digits followed by something else count up to there.
std::size_t NumberOf(const char* text) {
    std::size_t n = 0;
    if (!text || std::from_chars(text, text + std::strlen(text), n).ec != std::errc())
        return 0;
    return n;
}

// Collects text inside <t> (of <si> or <is>), leaving out phonetic runs (<rPh>).
class Strings {
public:
    void Start(std::string_view name) {
        if (name == "rPh")
            m_phonetic = true;
        else if (name == "t" && !m_phonetic)
            m_inText = true;
    }
    void End(std::string_view name) {
        if (name == "rPh")
            m_phonetic = false;
        else if (name == "t")
            m_inText = false;
    }
    // Appends, because one item may hold several <t>, one for each differently formatted run, and
    // expat may deliver a single text in pieces.
    void Text(std::string_view text) {
        if (m_inText)
            m_text += text;
    }
    // Leaves the collected text empty, so that the next item does not begin with this one's.
    std::string Take() { return std::exchange(m_text, {}); }

private:
    bool m_phonetic = false;
    bool m_inText = false;
    std::string m_text;
};

// xl/workbook.xml: the relationship of the first sheet.
struct FirstSheet : XmlHandler {
    std::string id;
    Error Start(std::string_view name, const char** attributes) override {
        // The first sheet that has an id wins. The attribute is r:id in the file; Attribute leaves
        // the prefix off, and sheetId is a different name.
        if (name == "sheet" && id.empty())
            if (const char* rid = Attribute(attributes, "id"))
                id = rid;
        return std::nullopt;
    }
    Error End(std::string_view) override { return std::nullopt; }
    Error Text(std::string_view) override { return std::nullopt; }
};

// xl/_rels/workbook.xml.rels: where the parts are.
struct Relationships : XmlHandler {
    std::map<std::string, std::string> targets;
    std::string sharedStrings;
    Error Start(std::string_view name, const char** attributes) override {
        if (name != "Relationship")
            return std::nullopt;
        const char* id = Attribute(attributes, "Id");
        const char* target = Attribute(attributes, "Target");
        const char* type = Attribute(attributes, "Type");
        if (!id || !target)
            return std::nullopt;
        // A target with a leading slash counts from the root of the zip, others from xl/:
        // /xl/worksheets/sheet1.xml and worksheets/sheet1.xml both become
        // xl/worksheets/sheet1.xml.
        std::string path = *target == '/' ? std::string(target + 1) : "xl/" + std::string(target);
        // Only the end of the type is compared, as the namespace before it differs between the
        // format's strict and transitional forms. The path is copied here before it is moved into
        // the map.
        if (type && std::string_view(type).ends_with("/sharedStrings"))
            sharedStrings = path;
        targets[id] = std::move(path);
        return std::nullopt;
    }
    Error End(std::string_view) override { return std::nullopt; }
    Error Text(std::string_view) override { return std::nullopt; }
};

// Builds the table that cells refer to by position. Each <si> adds one entry, an empty one too, or
// the indexes after it would shift.
struct SharedStrings : XmlHandler {
    explicit SharedStrings(Budget& b) : budget(b) {}
    Budget& budget;
    Strings strings;
    std::vector<std::string> table;
    Error Start(std::string_view name, const char**) override {
        strings.Start(name);
        return std::nullopt;
    }
    Error End(std::string_view name) override {
        strings.End(name);
        if (name != "si")
            return std::nullopt;
        table.push_back(Unescaped(strings.Take()));
        // The string object is charged along with its text, so that a great many empty entries
        // also reach the limit.
        return budget.Text(table.back().size() + sizeof(std::string));
    }
    Error Text(std::string_view text) override {
        strings.Text(text);
        return std::nullopt;
    }
};

// Follows one cell at a time: <c> sets its type and column, <f> and <v> inside it fill `formula`
// and `value`, and </c> hands the result to the RowBuilder. The table is held by reference and has
// to outlive this handler.
struct Worksheet : XmlHandler {
    Worksheet(const std::vector<std::string>& table, RowBuilder& builder)
        : shared(table), rows(builder) {}
    const std::vector<std::string>& shared;
    RowBuilder& rows;
    Strings strings; // an inline string's
    std::string type;
    std::size_t column = std::string::npos;
    bool formula = false;
    bool inValue = false;
    std::string value;

    Error Start(std::string_view name, const char** attributes) override {
        if (name == "row")
            return rows.Begin(NumberOf(Attribute(attributes, "r")));
        if (name == "c") {
            const char* t = Attribute(attributes, "t");
            // A cell without a type is a number in this format. One without a reference gets
            // column npos, which the RowBuilder takes as the column after the last cell.
            type = t ? t : "n";
            column = ColumnOf(Attribute(attributes, "r"));
            formula = false;
            value.clear();
        } else if (name == "f") {
            formula = true;
        } else if (name == "v") {
            inValue = true;
        } else {
            strings.Start(name);
        }
        return std::nullopt;
    }
    Error End(std::string_view name) override {
        if (name == "row")
            return rows.End();
        if (name == "v")
            inValue = false;
        else if (name != "c")
            strings.End(name);
        else if (type == "s") {
            // The value is an index from 0: "3" means the table's fourth string. NumberOf gives 0
            // for an empty value, which would pass as the first string, hence the separate test.
            const std::size_t index = NumberOf(value.c_str());
            if (value.empty() || index >= shared.size())
                return "a cell refers to shared string " + value +
                       ", which is not there; the "
                       "workbook is damaged";
            return rows.Cell(column, shared[index], Kind(CellKind::Text));
        } else if (type == "inlineStr") {
            return rows.Cell(column, Unescaped(strings.Take()), Kind(CellKind::Text));
        } else if (type == "b") {
            return rows.Cell(column,
                             value == "1"   ? "TRUE"
                             : value == "0" ? "FALSE"
                                            : value,
                             Kind(CellKind::Value));
        } else if (type == "str") {
            return rows.Cell(column, Unescaped(value), Kind(CellKind::Text));
        } else {
            return rows.Cell(column, value, Kind(CellKind::Value)); // a number, date or error
        }
        return std::nullopt;
    }
    // A formula outranks the type of its result, so a cell with <f> is reported as a formula even
    // where it yields a text.
    CellKind Kind(CellKind kind) const { return formula ? CellKind::Formula : kind; }

    Error Text(std::string_view text) override {
        // Text outside <v> goes to `strings`, which keeps only what is inside <t>; a formula's own
        // text is thus dropped.
        if (inValue)
            value += text;
        else
            strings.Text(text);
        return std::nullopt;
    }
};

} // namespace

Error ReadXlsx(const Zip& zip, RowBuilder& rows, Budget& budget) {
    FirstSheet first;
    Relationships relationships;
    if (Error e = zip.Parse("xl/workbook.xml", first, budget))
        return e;
    if (!zip.Has("xl/_rels/workbook.xml.rels"))
        return "an .xlsx without xl/_rels/workbook.xml.rels; the workbook is damaged";
    if (Error e = zip.Parse("xl/_rels/workbook.xml.rels", relationships, budget))
        return e;
    const auto sheet = relationships.targets.find(first.id);
    if (first.id.empty() || sheet == relationships.targets.end() || !zip.Has(sheet->second))
        return "an .xlsx whose first worksheet is not there; the workbook is damaged";
    SharedStrings shared(budget);
    // The part is optional: a workbook with only numbers or inline strings can do without it. The
    // table then stays empty, and a cell that refers to it ends the parse with an error.
    if (!relationships.sharedStrings.empty() && zip.Has(relationships.sharedStrings))
        if (Error e = zip.Parse(relationships.sharedStrings, shared, budget))
            return e;
    Worksheet worksheet(shared.table, rows);
    return zip.Parse(sheet->second, worksheet, budget);
}

} // namespace workbook
