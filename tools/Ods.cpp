// .ods: the zip made with libzip, the XML written and read here (no library in Debian writes
// OpenDocument spreadsheets from C or C++; expat parses what is read).
#include "WorkbookParts.h"

#include <zip.h>

#include <algorithm>
#include <charconv>
#include <cstring>

namespace {

// The whole content of the mimetype entry, with no line feed after it. kManifest repeats the same
// string for the path "/", so the two must change together.
constexpr std::string_view kMimeType = "application/vnd.oasis.opendocument.spreadsheet";
// A line's height in a row, and how wide a character of kColumnWidths is.
constexpr double kLineCm = 0.53, kCharacterCm = 0.19;
// Counted from 0, so the answer is column F. The validation's base cell F2 and the five plain
// cells of the spare rows in Content say the same in their own way and must follow a change here.
constexpr std::size_t kAnswer = 5;
// Rows below the questions that carry the answer's validation, for the questions an author adds.
constexpr std::size_t kRowsForNewQuestions = 1000;

// Head puts these on the root of each XML part it opens. The prefix "of" is used only inside an
// attribute's value, the validation's condition. The leading space parts the first declaration
// from the element's name.
constexpr std::string_view kNamespaces =
    R"( xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0")"
    R"( xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0")"
    R"( xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0")"
    R"( xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0")"
    R"( xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0")"
    R"( xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0")"
    R"( xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2")"
    R"( xmlns:config="urn:oasis:names:tc:opendocument:xmlns:config:1.0")"
    R"( xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0")";

// Follows Head("manifest:manifest") and closes the element opened there. A part added in WriteOds
// needs its entry here too.
constexpr std::string_view kManifest =
    R"(<manifest:file-entry manifest:full-path="/" manifest:version="1.2")"
    R"( manifest:media-type="application/vnd.oasis.opendocument.spreadsheet"/>)"
    R"(<manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/>)"
    R"(<manifest:file-entry manifest:full-path="settings.xml" manifest:media-type="text/xml"/>)"
    "</manifest:manifest>\n";

// The header row frozen: the view's split below row 1, in the items that both LibreOffice and
// Gnumeric read.
constexpr std::string_view kSettings =
    R"(<office:settings><config:config-item-set config:name="ooo:view-settings">)"
    R"(<config:config-item-map-indexed config:name="Views"><config:config-item-map-entry>)"
    R"(<config:config-item config:name="ViewId" config:type="string">view1</config:config-item>)"
    R"(<config:config-item-map-named config:name="Tables">)"
    R"(<config:config-item-map-entry config:name="questions">)"
    R"(<config:config-item config:name="HorizontalSplitMode" config:type="short">2</config:config-item>)"
    R"(<config:config-item config:name="VerticalSplitMode" config:type="short">2</config:config-item>)"
    R"(<config:config-item config:name="HorizontalSplitPosition" config:type="int">0</config:config-item>)"
    R"(<config:config-item config:name="VerticalSplitPosition" config:type="int">1</config:config-item>)"
    R"(<config:config-item config:name="ActiveSplitRange" config:type="short">2</config:config-item>)"
    R"(<config:config-item config:name="PositionLeft" config:type="int">0</config:config-item>)"
    R"(<config:config-item config:name="PositionRight" config:type="int">0</config:config-item>)"
    R"(<config:config-item config:name="PositionTop" config:type="int">0</config:config-item>)"
    R"(<config:config-item config:name="PositionBottom" config:type="int">1</config:config-item>)"
    R"(</config:config-item-map-entry></config:config-item-map-named>)"
    R"(<config:config-item config:name="ActiveTable" config:type="string">questions</config:config-item>)"
    R"(</config:config-item-map-entry></config:config-item-map-indexed>)"
    "</config:config-item-set></office:settings></office:document-settings>\n";

// Every cell is text (the N0 style), so that what an author types stays text too; texts wrap.
constexpr std::string_view kStyles =
    R"(<office:automatic-styles>)"
    R"(<number:text-style style:name="N0"><number:text-content/></number:text-style>)"
    R"(<style:style style:name="ce1" style:family="table-cell" style:data-style-name="N0">)"
    R"(<style:table-cell-properties fo:wrap-option="wrap" style:vertical-align="top"/>)"
    R"(</style:style>)"
    R"(<style:style style:name="ce2" style:family="table-cell" style:data-style-name="N0">)"
    R"(<style:text-properties fo:font-weight="bold"/></style:style>)"
    R"(<style:style style:name="ce3" style:family="table-cell" style:data-style-name="N0">)"
    R"(<style:table-cell-properties style:vertical-align="top" style:text-align-source="fix"/>)"
    R"(<style:paragraph-properties fo:text-align="center"/></style:style>)";

// Cells refer to this by the name "answer". F2 is the first answer below the header row. The
// condition's line needs the delimiter x, because its text holds a parenthesis followed by a
// quotation mark, which would end a plain raw string.
constexpr std::string_view kValidation =
    R"(<table:content-validations><table:content-validation table:name="answer")"
    R"x( table:condition="of:cell-content-is-in-list(&quot;A&quot;;&quot;B&quot;;&quot;C&quot;;&quot;D&quot;)")x"
    R"( table:allow-empty-cell="true" table:display-list="unsorted")"
    R"( table:base-cell-address="questions.F2">)"
    R"(<table:error-message table:title="answer" table:message-type="stop" table:display="true">)"
    R"(<text:p>The answer is one of A, B, C and D.</text:p></table:error-message>)"
    R"(</table:content-validation></table:content-validations>)";

// Gives the XML declaration and an opening tag only: the text that the caller appends must close
// the element, as kManifest, kSettings and the end of Content do.
std::string Head(std::string_view element) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>)"
           "\n<" +
           std::string(element) + std::string(kNamespaces) + R"( office:version="1.2">)";
}

// A text as paragraphs: a line break starts a new one; spaces that XML would collapse (one at
// the start, or after another) and tabs are elements.
void AppendParagraphs(std::string& out, std::string_view text) {
    // There is at least one paragraph, even for an empty text, and an empty line becomes an empty
    // paragraph: "a", two line feeds and "b" make three.
    out += "<text:p>";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') {
            out += "</text:p><text:p>";
        } else if (c == '\t') {
            out += "<text:tab/>";
        } else if (c == ' ' && (i == 0 || text[i - 1] == '\n' || text[i - 1] == ' ')) {
            // Only the spaces that would be lost become an element. In "a", three spaces, "b", the
            // first space follows a letter and is written as it is; the second starts a run of 2,
            // written as one element with the count 2. Then i moves on by 1, and the loop's own
            // step takes it to "b".
            std::size_t run = 1;
            while (i + run < text.size() && text[i + run] == ' ')
                ++run;
            out += run == 1 ? "<text:s/>" : "<text:s text:c=\"" + std::to_string(run) + "\"/>";
            i += run - 1;
        } else {
            workbook::AppendXmlEscaped(out, std::string_view(&text[i], 1));
        }
    }
    out += "</text:p>";
}

// Builds content.xml from front to back in one string: styles, validation, then the table, whose
// rows and cells name the styles declared before. The first of `rows` is the header. The class of
// the same name in namespace workbook reads such a part back.
std::string Content(const std::vector<SheetRow>& rows) {
    std::string out = Head("office:document-content");
    // kStyles leaves its automatic-styles element open, so that the column and row styles made
    // below go into it; it is closed just before the body.
    out += kStyles;
    for (std::size_t c = 0; c < kSheetColumns; ++c)
        out += R"(<style:style style:name="co)" + std::to_string(c) +
               R"(" style:family="table-column"><style:table-column-properties)"
               R"( style:column-width=")" +
               std::to_string(workbook::kColumnWidths[c] * kCharacterCm) + R"(cm"/></style:style>)";
    // Row styles ro1 to roN by the lines a row takes, a height for programs that do not work out
    // the best one (LibreOffice does).
    std::size_t mostLines = 1;
    // Each row's line count, at most 40, which is also the number of its style. Rows of 1, 3 and
    // 55 lines give 1, 3 and 40, so ro1 to ro40 are declared, used or not. A count of 0 would name
    // a style that does not exist.
    std::vector<std::size_t> lines;
    for (const SheetRow& row : rows)
        mostLines = std::max(mostLines,
                             lines.emplace_back(std::min<std::size_t>(workbook::LinesOf(row), 40)));
    for (std::size_t n = 1; n <= mostLines; ++n)
        out += R"(<style:style style:name="ro)" + std::to_string(n) +
               R"(" style:family="table-row"><style:table-row-properties style:row-height=")" +
               std::to_string(kLineCm * double(n)) +
               R"(cm" style:use-optimal-row-height="true"/></style:style>)";
    out += "</office:automatic-styles><office:body><office:spreadsheet>";
    // OpenDocument wants the validations before the first table of the spreadsheet.
    out += kValidation;
    out += R"(<table:table table:name="questions">)";
    // The column's default style serves the cells without one of their own, such as those of the
    // spare rows at the end, so that a question typed there is text as well.
    for (std::size_t c = 0; c < kSheetColumns; ++c)
        out += R"(<table:table-column table:style-name="co)" + std::to_string(c) +
               R"(" table:default-cell-style-name=")" + (c == kAnswer ? "ce3" : "ce1") + "\"/>";
    for (std::size_t r = 0; r < rows.size(); ++r) {
        out += R"(<table:table-row table:style-name="ro)" + std::to_string(lines[r]) + "\">";
        for (std::size_t c = 0; c < kSheetColumns; ++c) {
            const std::string& cell = rows[r].cells[c];
            // The style on every cell too: Gnumeric takes no column's default.
            out += "<table:table-cell";
            // The header's cells get no validation, not even in the answer column, whose heading
            // need not be one of the four letters.
            if (r == 0)
                out += R"( table:style-name="ce2")";
            else if (c == kAnswer)
                out += R"( table:style-name="ce3" table:content-validation-name="answer")";
            else
                out += R"( table:style-name="ce1")";
            // The cell's text goes into the attribute unescaped, so it must be a plain number
            // whenever numberInAnswer is set. A cell "3" has the value 3 and the paragraph "3",
            // and is read back below as CellKind::Value.
            if (c == kAnswer && rows[r].numberInAnswer) {
                out += R"( office:value-type="float" office:value=")" + cell + "\">";
            } else if (cell.empty()) {
                // An empty cell is still written, so that the cells after it keep their columns
                // and an empty answer keeps its validation.
                out += "/>";
                continue;
            } else {
                out += R"( office:value-type="string">)";
            }
            AppendParagraphs(out, cell);
            out += "</table:table-cell>";
        }
        out += "</table:table-row>";
    }
    // One element stands for all the spare rows. Its five repeated cells are the columns before
    // kAnswer. When the file is read again, they arrive as a single row with a repeat count of
    // 1000, not as 1000 rows.
    out += R"(<table:table-row table:number-rows-repeated=")" +
           std::to_string(kRowsForNewQuestions) +
           R"("><table:table-cell table:number-columns-repeated="5"/>)"
           R"(<table:table-cell table:content-validation-name="answer"/><table:table-cell/>)"
           "</table:table-row>";
    out += "</table:table></office:spreadsheet></office:body></office:document-content>\n";
    return out;
}

} // namespace

// Makes the archive in memory: libzip writes into a buffer source, whose bytes are then copied to
// `out`. On failure `error` is set, and `out` may already have been resized, so its content counts
// only when the result is true.
bool WriteOds(const std::vector<SheetRow>& rows, std::string& out, std::string& error) {
    // libzip does not copy these strings (the last argument of zip_source_buffer is 0) and reads
    // them only in zip_close, so they must live until then. Their order here is the order of the
    // entries, which puts the mimetype first.
    const std::string parts[][2] = {
        {"mimetype", std::string(kMimeType)},
        {"META-INF/manifest.xml", Head("manifest:manifest") + std::string(kManifest)},
        {"settings.xml", Head("office:document-settings") + std::string(kSettings)},
        {"content.xml", Content(rows)},
    };
    zip_error_t zipError;
    zip_error_init(&zipError);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &zipError);
    // A successful open hands our reference to the buffer over to the archive; after a failed one
    // it is still ours to free.
    zip_t* archive = buffer ? zip_open_from_source(buffer, ZIP_TRUNCATE, &zipError) : nullptr;
    bool ok = archive != nullptr;
    if (ok)
        zip_source_keep(buffer); // for reading the result after zip_close
    for (const auto& [name, bytes] : parts) {
        if (!ok)
            break;
        zip_source_t* part = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        const zip_int64_t index =
            part ? zip_file_add(archive, name.c_str(), part, ZIP_FL_ENC_UTF_8) : -1;
        // zip_file_add takes the source over only when it succeeds.
        if (index < 0 && part)
            zip_source_free(part);
        // The mimetype comes first and stored, so that it can be read at a fixed offset; the
        // rest deflated at the fastest level, which takes a third of the default's time.
        const auto at = static_cast<zip_uint64_t>(index);
        // The index is tested first: after a failed add, `at` is -1 turned into a huge unsigned
        // number and must not be used.
        ok = index >= 0 &&
             (name == "mimetype" ? zip_set_file_compression(archive, at, ZIP_CM_STORE, 0)
                                 : zip_set_file_compression(archive, at, ZIP_CM_DEFLATE, 1)) == 0;
    }
    // The parts are compressed and the archive is laid out here, not when they are added. After a
    // failed step the archive is discarded instead, with nothing written.
    if (ok)
        ok = zip_close(archive) == 0;
    else if (archive)
        zip_discard(archive);
    if (ok) {
        zip_stat_t stat;
        ok = zip_source_stat(buffer, &stat) == 0 && zip_source_open(buffer) == 0;
        if (ok) {
            // The size is known only now that the archive is closed. A read that gives fewer bytes
            // counts as a failure.
            out.resize(stat.size);
            ok = zip_source_read(buffer, out.data(), stat.size) ==
                 static_cast<zip_int64_t>(stat.size);
            zip_source_close(buffer);
        }
    }
    if (!ok)
        error = "libzip cannot make the .ods (out of memory?)";
    if (buffer)
        zip_source_free(buffer); // the reference kept, or the one never handed to an archive
    zip_error_fini(&zipError);
    return ok;
}

namespace workbook {

namespace {

// A repeat count from an attribute: 1 when it is missing, not a number, zero or too large for
// std::size_t, since from_chars leaves n as it was when it fails. Characters after the digits are
// ignored, so "3x" gives 3.
std::size_t CountOf(const char* text) {
    std::size_t n = 1;
    if (text && (std::from_chars(text, text + std::strlen(text), n).ec != std::errc() || n == 0))
        n = 1;
    return n;
}

// content.xml: the rows of the first table. Text follows OpenDocument's rules: white space is
// one space, none at a paragraph's start; <text:s>, <text:tab> and <text:line-break> are the
// characters they stand for; paragraphs are lines; annotations are left out.
class Content : public XmlHandler {
public:
    Content(RowBuilder& rows, Budget& budget) : m_rows(rows), m_budget(budget) {}

    // Names are compared without their namespace prefix. A row's or cell's repeat count is only
    // noted here, and handed to the RowBuilder at the element's end, when its content is known.
    Error Start(std::string_view name, const char** attributes) override {
        if (m_done)
            return std::nullopt;
        // Within an annotation every element counts, not just the annotation itself, so that End
        // can count back without looking at names. An annotation with one paragraph goes 1, 2, 1,
        // 0, and reading resumes at 0.
        if (m_annotation > 0 || name == "annotation") {
            ++m_annotation;
            return std::nullopt;
        }
        // Paragraphs before the table, such as the validation's error message that WriteOds puts
        // there, belong to no cell and are passed over until m_inTable is set.
        if (name == "table") {
            m_inTable = true;
        } else if (!m_inTable) {
        } else if (name == "table-row") {
            m_rowsRepeated = CountOf(Attribute(attributes, "number-rows-repeated"));
            return m_rows.Begin(0);
        } else if (name == "table-cell" || name == "covered-table-cell") {
            StartCell(attributes);
        } else if (name == "p" || name == "h") {
            // Paragraphs are counted, because an empty m_text does not mean that this is the
            // first: an empty paragraph followed by "b" must give a line feed and "b".
            if (m_paragraphs++ > 0)
                m_text += '\n';
            m_inParagraph = true;
            m_space = true; // no space at the start
        } else if (name == "s") {
            // Without a count the element is one space. These spaces are appended directly, past
            // the collapsing in Text, which is how a run written by AppendParagraphs comes back at
            // its full length.
            m_text.append(CountOf(Attribute(attributes, "c")), ' ');
            m_space = false;
        } else if (name == "tab") {
            m_text += '\t';
            m_space = false;
        } else if (name == "line-break") {
            m_text += '\n';
            // White space right after a line break is dropped, as at a paragraph's start.
            m_space = true;
        }
        return m_budget.Room(m_text.size());
    }

    Error End(std::string_view name) override {
        if (m_done)
            return std::nullopt;
        // The tests come in the same order as in Start, so that each element counted there is
        // counted back here.
        if (m_annotation > 0) {
            --m_annotation;
            return std::nullopt;
        }
        if (!m_inTable)
            return std::nullopt;
        // The end of the first table ends the reading, and later sheets are ignored. A cell is
        // handed over at its end, with its own value if it has one and its text otherwise. Covered
        // cells are handed over too, so that those to their right keep their columns. Both strings
        // may be moved from, as StartCell sets them anew.
        if (name == "table")
            m_done = true;
        else if (name == "p" || name == "h")
            m_inParagraph = false;
        else if (name == "table-row")
            return m_rows.End(m_rowsRepeated);
        else if (name == "table-cell" || name == "covered-table-cell")
            return m_rows.Cell(std::string::npos, std::move(m_value ? *m_value : m_text), m_kind,
                               m_columnsRepeated);
        return std::nullopt;
    }

    Error Text(std::string_view text) override {
        if (m_done || m_annotation > 0 || !m_inParagraph) // white space between elements
            return std::nullopt;
        // Of a run of white space only the first character is kept, as a space. At a paragraph's
        // start, " a", two spaces and "b" give "a b". The parser may deliver one text in several
        // pieces; m_space outlasts the call, so a run split between two pieces still gives one
        // space.
        for (const char c : text) {
            const bool white = c == ' ' || c == '\t' || c == '\r' || c == '\n';
            if (white && !m_space)
                m_text += ' ';
            else if (!white)
                m_text += c;
            m_space = white;
        }
        return m_budget.Room(m_text.size());
    }

private:
    // A value other than the cell's text: a number's (or a date's, or a truth value's) own
    // value, as the answer column needs it, not as it is shown.
    void StartCell(const char** attributes) {
        // Everything kept for a cell is set anew here, except m_inParagraph and m_space, which
        // each paragraph's start sets.
        m_columnsRepeated = CountOf(Attribute(attributes, "number-columns-repeated"));
        const bool formula = Attribute(attributes, "formula") != nullptr;
        m_text.clear();
        m_value.reset();
        m_paragraphs = 0;
        const char* type = Attribute(attributes, "value-type");
        const std::string_view t = type ? type : "";
        // A formula counts as one whatever the type of its result. A cell without a type is text.
        m_kind = formula                      ? CellKind::Formula
                 : t.empty() || t == "string" ? CellKind::Text
                                              : CellKind::Value;
        // A number shown as "50%" with the value 0.5 gives "0.5". Where the attribute is missing,
        // the pointer is null and the cell's text is used instead.
        const char* value = t == "string"    ? Attribute(attributes, "string-value")
                            : t == "boolean" ? Attribute(attributes, "boolean-value")
                            : t == "date"    ? Attribute(attributes, "date-value")
                            : t == "time"    ? Attribute(attributes, "time-value")
                            : t.empty()      ? nullptr
                                             : Attribute(attributes, "value");
        // Any truth value but "true" comes out as FALSE.
        if (value && t == "boolean")
            m_value = std::string_view(value) == "true" ? "TRUE" : "FALSE";
        else if (value)
            m_value = value;
    }

    RowBuilder& m_rows;
    Budget& m_budget;
    // Set by the first table and not cleared after it; from that table's end on, m_done decides.
    bool m_inTable = false;
    bool m_done = false;
    // How many elements are open from the annotation inwards; 0 outside one.
    int m_annotation = 0;
    std::size_t m_rowsRepeated = 1;
    std::size_t m_columnsRepeated = 1;
    CellKind m_kind = CellKind::Text;
    std::string m_text;
    // When set, given to the RowBuilder in place of m_text.
    std::optional<std::string> m_value;
    std::size_t m_paragraphs = 0;
    bool m_inParagraph = false;
    // Whether white space that comes next is dropped: at a paragraph's start, after a line break
    // and after other white space.
    bool m_space = true;
};

} // namespace

// The rows reach `rows` while the part is being parsed, so an error can come after some of them
// have been handed over. The same budget serves the parsing and the handler's cell texts.
Error ReadOds(const Zip& zip, RowBuilder& rows, Budget& budget) {
    if (!zip.Has("content.xml"))
        return "an .ods without content.xml; the workbook is damaged";
    Content content(rows, budget);
    return zip.Parse("content.xml", content, budget);
}

} // namespace workbook
