// Workbooks (.xlsx and .ods): what the real spreadsheet programs saved, the round trip, and the
// workbooks that import refuses.
#include "Sheet.h"

#include "QuestionFile.h"
#include "Zips.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// Reads a whole fixture in binary mode, so that the CR LF line ends and the bytes of a zip arrive
// unchanged. A file that cannot be opened fails the running test under its name but does not stop
// it: the result is then an empty string, and the comparisons that follow fail as well.
std::string ReadFixture(const std::string& name) {
    std::ifstream in(std::string(MORVA_WORKBOOK_FIXTURES) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    return {std::istreambuf_iterator<char>(in), {}};
}

// Inline strings let this row stand in a workbook without a shared string table. It claims row 1
// and the cells A1 to G1 by reference, so the rows that tests append after it start at 2.
const std::string kXlsxHeaderRow =
    R"(<row r="1"><c r="A1" t="inlineStr"><is><t>question</t></is></c>)"
    R"(<c r="B1" t="inlineStr"><is><t>A</t></is></c><c r="C1" t="inlineStr"><is><t>B</t></is></c>)"
    R"(<c r="D1" t="inlineStr"><is><t>C</t></is></c><c r="E1" t="inlineStr"><is><t>D</t></is></c>)"
    R"(<c r="F1" t="inlineStr"><is><t>answer</t></is></c>)"
    R"(<c r="G1" t="inlineStr"><is><t>comment</t></is></c></row>)";

// An .xlsx of the least that one holds, its sheet's rows as given.
std::string XlsxOf(const std::string& rows, const std::string& sharedStrings = "") {
    // Begins with a space, so that it can be joined straight to an element's name, as in "<sst" +
    // ns.
    const std::string ns = R"( xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main")";
    const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    // The sheet is found in two steps: workbook.xml names the relationship rId1, and the .rels
    // entry gives the part that rId1 stands for. The ids and the target have to agree with each
    // other and with the name of the sheet's own entry.
    std::vector<std::pair<std::string, std::string>> entries = {
        {"xl/workbook.xml", "<workbook" + ns + " xmlns:r=\"" + rel +
                                "\"><sheets><sheet name=\"s\" sheetId=\"1\" r:id=\"rId1\"/>"
                                "</sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"" +
             rel +
             "/worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\"" +
             rel + "/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml",
         "<worksheet" + ns + "><sheetData>" + rows + "</sheetData></worksheet>"},
    };
    // Without shared strings the part is left out, though the relationship rId2 still names it.
    // Most tests here import such a workbook, so a missing table must do no harm until a cell
    // refers to it; the case of shared string 9 further down rests on that.
    if (!sharedStrings.empty())
        entries.emplace_back("xl/sharedStrings.xml", "<sst" + ns + ">" + sharedStrings + "</sst>");
    return ZipOf(entries);
}

// Only the first cell declares a value type. The others hold just a paragraph, so each workbook
// that begins with this row also checks that an untyped cell counts as text.
const std::string kOdsHeaderRow =
    "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>question</text:p>"
    "</table:table-cell><table:table-cell><text:p>A</text:p></table:table-cell>"
    "<table:table-cell><text:p>B</text:p></table:table-cell><table:table-cell><text:p>C</text:p>"
    "</table:table-cell><table:table-cell><text:p>D</text:p></table:table-cell>"
    "<table:table-cell><text:p>answer</text:p></table:table-cell><table:table-cell>"
    "<text:p>comment</text:p></table:table-cell></table:table-row>";

// Puts `rows` into the first table and a header row into a second one. Import has to read the
// first table alone: were the second read on after it, its header would come in as a question
// whose answer, the word "answer", is refused.
std::string OdsOf(const std::string& rows) {
    return ZipOf(
        {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
         {"content.xml",
          "<office:document-content"
          " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
          " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
          " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\"><office:body>"
          "<office:spreadsheet><table:table table:name=\"s\">" +
              rows + "</table:table><table:table table:name=\"second\">" + kOdsHeaderRow +
              "</table:table></office:spreadsheet></office:body></office:document-content>"}});
}

// An .xlsx row of inline strings; "=..." a formula cell, "#..." a number cell.
std::string XlsxRow(int number, const std::vector<std::string>& cells) {
    // `number` is the row's number in the sheet, counted from 1. The texts go into the XML as they
    // are, so a caller must not pass a bare & or < unless broken XML is wanted.
    std::string row = "<row r=\"" + std::to_string(number) + "\">";
    for (std::size_t c = 0; c < cells.size(); ++c) {
        // One letter per column: cell 0 of row 2 is A2, cell 8 is I2. This holds for up to 26
        // cells.
        const std::string ref = std::string(1, static_cast<char>('A' + c)) + std::to_string(number);
        // An empty cell is not written at all. The cells after it keep their column through their
        // reference: in a row whose eighth text is empty, I2 directly follows G2, and import has
        // to count the gap.
        if (cells[c].empty())
            continue;
        // The formula goes in without its equals sign, as .xlsx stores it, and with a result of 3
        // beside it. Import thus has a value at hand that it could take, and the tests see that it
        // refuses the formula all the same.
        if (cells[c][0] == '=')
            row += "<c r=\"" + ref + "\"><f>" + cells[c].substr(1) + "</f><v>3</v></c>";
        else if (cells[c][0] == '#')
            row += "<c r=\"" + ref + "\"><v>" + cells[c].substr(1) + "</v></c>";
        else
            row += "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + cells[c] + "</t></is></c>";
    }
    return row + "</row>";
}

// The .ods counterpart of XlsxRow, with the same marks for formula and number cells. It takes no
// row number, since a row's place in the table is its number. Some tests cut the first 17
// characters off the result, the length of the opening tag, to put one with a repeat count there
// instead; a change to that tag has to be carried over to them.
std::string OdsRow(const std::vector<std::string>& cells) {
    std::string row = "<table:table-row>";
    for (const std::string& cell : cells) {
        // Cells here have no references, so an empty one must be written to keep those after it in
        // their columns.
        if (cell.empty())
            row += "<table:table-cell/>";
        else if (cell[0] == '=')
            row += "<table:table-cell table:formula=\"of:" + cell +
                   "\" office:value-type=\"float\" office:value=\"3\"><text:p>3</text:p>"
                   "</table:table-cell>";
        else if (cell[0] == '#')
            row += "<table:table-cell office:value-type=\"float\" office:value=\"" +
                   cell.substr(1) + "\"><text:p>" + cell.substr(1) + "</text:p></table:table-cell>";
        else
            row += "<table:table-cell office:value-type=\"string\"><text:p>" + cell +
                   "</text:p></table:table-cell>";
    }
    return row + "</table:table-row>";
}

// The long question of the .ods fixtures (40,000 characters), as MORVA writes it.
const std::string kLongLine = "\"long " + std::string(39'991, 'x') +
                              " end\",\"a\",\"b\",\"c\",\"d\",0,\"40,000 characters\"\r\n";

// Puts the long question in front of the last line of `file`, which must have at least two lines
// and end in CR LF.
std::string WithLongBeforeLast(std::string file) {
    // The search starts three bytes before the end, which passes over the CR LF that closes the
    // file, and finds the one before it. For "a\r\nb\r\n", 6 bytes long, it starts at 3, finds 1,
    // and the insertion point is 3, where "b" begins. Line breaks inside a text do not mislead it,
    // since a plus sign stands between their CR and LF.
    const std::size_t last = file.rfind("\r\n", file.size() - 3) + 2;
    return file.insert(last, kLongLine);
}

TEST(WorkbookFixtureTest, WhatTheSpreadsheetsSavedImportsAsEdited) {
    const std::string expected = ReadFixture("expected.csv");
    const std::string withLong = WithLongBeforeLast(expected);
    // LibreOffice 7.4 drops the tab in "tab\there" when it loads an .ods, its own too.
    std::string withLongNoTab = withLong;
    // Takes out the one character after "tab", at its first occurrence. That text has to be in
    // expected.csv: if it were not found, the sum would wrap round to a small position and some
    // other character would go.
    withLongNoTab.erase(withLongNoTab.find("tab\there") + 3, 1);
    // The exported files must give questions.csv again, the ones saved by a spreadsheet the edited
    // text in expected.csv. The long question is expected just from the workbooks that began as
    // .ods: its 40,000 characters are more than an .xlsx cell holds. It is the last line of the
    // export, but the last but one after the edit.
    const struct {
        std::string fixture;
        std::string file;
    } cases[] = {
        {"exported.xlsx", ReadFixture("questions.csv")},
        {"exported-long.ods", ReadFixture("questions.csv") + kLongLine},
        {"calc-from-xlsx.xlsx", expected},
        {"calc-from-xlsx.ods", expected},
        {"calc-from-ods.ods", withLongNoTab},
        {"gnumeric-from-xlsx.xlsx", expected},
        {"gnumeric-from-xlsx.ods", expected},
        {"gnumeric-from-ods.ods", withLong},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        const SheetResult result = ImportSheet(ReadFixture(c.fixture), c.fixture);
        EXPECT_EQ(result.status, SheetStatus::Done);
        // Checked apart from the status, because an import that is Done can still carry notes.
        EXPECT_EQ(result.messages, std::vector<std::string>{});
        EXPECT_EQ(result.output, c.file);
    }
}

TEST(WorkbookFixtureTest, ExportMakesWhatIsCommitted) {
    // The committed exports are what export makes now (the zip's dates aside): compare the XML.
    const SheetResult xlsx = ExportSheet(ReadFixture("questions.csv"), "q.csv", SheetFormat::Xlsx);
    ASSERT_EQ(xlsx.status, SheetStatus::Done);
    // Compares the sheet's XML alone, so a change to the styles or another part of the .xlsx is
    // not noticed here. A wanted change to the sheet's XML needs the committed exported.xlsx to be
    // made anew.
    EXPECT_EQ(EntryOf(xlsx.output, "xl/worksheets/sheet1.xml"),
              EntryOf(ReadFixture("exported.xlsx"), "xl/worksheets/sheet1.xml"));
}

// Looks for literal pieces of the XML in both formats, so even a harmless change in the order of
// attributes makes it fail. The two questions differ where the export has to choose: an answer
// index within 0 to 3 against one outside, and a comment of one line against one of three.
TEST(WorkbookExportTest, WritesTextCellsABoldFrozenHeaderAndTheAnswersValidation) {
    // The second question's comment takes three lines, its row three lines' height.
    const std::string file = "\"007\",\"a\",\"b\",\"c\",\"d\",2,\"x\"\r\n"
                             "\"Q\",\"a\",\"b\",\"c\",\"d\",7,\"x\r+\ny\r+\nz\"\r\n";
    const SheetResult xlsx = ExportSheet(file, "q.csv", SheetFormat::Xlsx);
    ASSERT_EQ(xlsx.status, SheetStatus::Done);
    const std::string sheet = EntryOf(xlsx.output, "xl/worksheets/sheet1.xml");

    // 007 has to be a string cell: as a number it would lose its zeros, and import refuses a
    // number where a text belongs.
    EXPECT_NE(sheet.find(R"(<c r="A2" s="2" t="inlineStr"><is><t>007</t></is></c>)"),
              std::string::npos)
        << sheet;
    // The index 2 counts from 0, so it is shown as the letter C. An index that has no letter, such
    // as the 7 of the next question, stays a number, so that import can give it back.
    EXPECT_NE(sheet.find(R"(<c r="F2" s="3" t="inlineStr"><is><t>C</t></is></c>)"),
              std::string::npos);
    EXPECT_NE(sheet.find(R"(<c r="F3" s="3"><v>7</v></c>)"), std::string::npos); // a number
    // A row of single lines gets no height of its own; the row with three lines gets 45, which is
    // 15 for each.
    EXPECT_NE(sheet.find(R"(<row r="2">)"), std::string::npos);
    EXPECT_NE(sheet.find(R"(<row r="3" ht="45" customHeight="1">)"), std::string::npos);
    EXPECT_NE(sheet.find(R"(<pane ySplit="1" topLeftCell="A2" activePane="bottomLeft" )"
                         R"(state="frozen"/>)"),
              std::string::npos);
    // The range starts in row 2, to leave the header out, and runs to 1048576, the last row of an
    // .xlsx sheet, so that questions added below the exported ones are checked too.
    EXPECT_NE(sheet.find(R"(<dataValidation type="list" allowBlank="1" showInputMessage="1" )"
                         R"(showErrorMessage="1" errorTitle="answer" error="The answer is one )"
                         R"(of A, B, C and D." sqref="F2:F1048576"><formula1>"A,B,C,D")"),
              std::string::npos);
    EXPECT_NE(EntryOf(xlsx.output, "xl/styles.xml").find("<b/>"), std::string::npos);

    const SheetResult ods = ExportSheet(file, "q.csv", SheetFormat::Ods);
    ASSERT_EQ(ods.status, SheetStatus::Done);
    EXPECT_EQ(EntryOf(ods.output, "mimetype"), "application/vnd.oasis.opendocument.spreadsheet");
    const std::string content = EntryOf(ods.output, "content.xml");
    EXPECT_NE(content.find(R"(<table:table-cell table:style-name="ce1" office:value-type="string">)"
                           R"(<text:p>007</text:p>)"),
              std::string::npos);
    EXPECT_NE(
        content.find(
            R"(<table:table-cell table:style-name="ce3" table:content-validation-name="answer" )"
            R"(office:value-type="float" office:value="7"><text:p>7</text:p>)"),
        std::string::npos);
    // An .ods row names a style where an .xlsx row has its height as an attribute. Just the name
    // is looked for here, not the height behind it.
    EXPECT_NE(content.find(R"(<table:table-row table:style-name="ro3">)"), std::string::npos);
    // The quotation marks are escaped because the condition is itself the value of an XML
    // attribute.
    EXPECT_NE(content.find("of:cell-content-is-in-list(&quot;A&quot;;&quot;B&quot;;&quot;C&quot;;"
                           "&quot;D&quot;)"),
              std::string::npos);
    EXPECT_NE(EntryOf(ods.output, "settings.xml")
                  .find(R"(<config:config-item config:name="VerticalSplitMode" )"
                        R"(config:type="short">2</config:config-item>)"),
              std::string::npos);
}

TEST(WorkbookExportTest, RefusesWhatTheFormatCannotHoldAndNamesIt) {
    // Builds a file whose first question is harmless and whose second has the comment under test.
    // The messages must therefore say question 2, which shows that the count is right and starts
    // from 1.
    const auto file = [](const std::string& comment) {
        CQuestionList list;
        list.Add("Q", "a", "b", "c", "d", 0, "x");
        list.Add("Q", "a", "b", "c", "d", 0, comment);
        return WriteQuestionText(list);
    };
    // 32,767 characters go into an .xlsx cell (the double-byte あ counting one); one more not.
    const std::string fits = std::string(32'765, 'x') + "\x82\xA0" + "y";
    // The text has 32,765 + 1 + 1 = 32,767 characters but 32,768 bytes, so a limit that counted
    // bytes would refuse it. With "z" added it has 32,768 characters, the number in the message.
    EXPECT_EQ(ExportSheet(file(fits), "q.csv", SheetFormat::Xlsx).status, SheetStatus::Done);
    SheetResult result = ExportSheet(file(fits + "z"), "q.csv", SheetFormat::Xlsx);
    EXPECT_EQ(result.status, SheetStatus::Problems);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.messages,
              std::vector<std::string>{"q.csv: question 2: comment: 32768 characters, more than "
                                       "an .xlsx cell holds (32,767); export to .ods instead, "
                                       "which holds any length"});
    // The same text goes into an .ods, as the message promises. Each advice to use another format
    // in this test is followed up with an export that must succeed.
    EXPECT_EQ(ExportSheet(file(fits + "z"), "q.csv", SheetFormat::Ods).status, SheetStatus::Done);

    // XML holds no control character but tab and line break; .xlsx escapes them.
    result = ExportSheet(file("a\x01"), "q.csv", SheetFormat::Ods);
    EXPECT_EQ(result.status, SheetStatus::Problems);
    EXPECT_EQ(result.messages,
              std::vector<std::string>{"q.csv: question 2: comment: the control character U+0001, "
                                       "which an .ods cannot hold; export to .xlsx or .csv "
                                       "instead"});
    EXPECT_EQ(ExportSheet(file("a\x01"), "q.csv", SheetFormat::Xlsx).status, SheetStatus::Done);
}

// What a sheet of any format cannot carry is told as for CSV, before any row is made.
TEST(WorkbookExportTest, RefusesWhatCsvExportRefuses) {
    // The null byte is joined on as a string of its own, because a string literal converted to
    // std::string would end at it.
    const std::string files[] = {
        "\"caf\xC3\xA9\",\"a\",\"b\",\"c\",\"d\",0,\"x\"\r\n",                       // UTF-8
        "\"Q\",\"a\",\"b\",\"c\",\"d\",0,\"x\"\r\n" + std::string(1, '\0') + "more", // cut short
    };
    for (const std::string& file : files) {
        const SheetResult csv = ExportSheet(file, "q.csv", SheetFormat::Csv);
        // Has to hold before the comparison below means anything: were the CSV export to accept
        // the file, there would be no messages to match. The wording is taken from the CSV result
        // and not repeated, so it can change without touching this test.
        ASSERT_EQ(csv.status, SheetStatus::Problems);
        for (const SheetFormat format : {SheetFormat::Xlsx, SheetFormat::Ods}) {
            const SheetResult sheet = ExportSheet(file, "q.csv", format);
            EXPECT_EQ(sheet.status, SheetStatus::Problems);
            EXPECT_EQ(sheet.messages, csv.messages);
            EXPECT_EQ(sheet.output, "");
        }
    }
}

// ---- the round trip

std::string RandomText(std::mt19937& random, bool controls) {
    // What the question file carries, spreadsheet-like texts and XML's special characters
    // among it; spaces in runs and at the ends, which XML would collapse.
    static const std::vector<std::string> pieces = {
        "a",   "Z",       " ",         "  ",       ",",        ";",     "\t",   "'",   "=",
        "-",   "@",       "&",         "<",        ">",        "#",     "[",    "]",   "\\",
        "~",   "\r\n",    "\x82\xA0",  "\x82\xF1", "\x81\x5B", "\xB1",  "007",  "1e5", "1/2",
        "50%", "_x0041_", "=SUM(1,2)", "\x88\x9F", "\x81\x60", "&amp;", "\x01", "\x1F"};
    std::string text;
    // Up to 11 pieces, and none at all for one draw in twelve, so empty texts occur as well.
    // Double-byte characters are added as whole pieces and never split. No piece holds a quotation
    // mark, which a question file cannot carry.
    for (auto n = random() % 12; n > 0; --n) {
        const std::string& piece = pieces[random() % pieces.size()];
        // Without `controls`, a piece that starts with a control character other than tab or CR is
        // skipped, which makes the text shorter but draws no replacement. The cast matters where
        // char is signed: 0x82 would be negative there, and the double-byte pieces would be
        // dropped with the controls.
        if (controls || static_cast<unsigned char>(piece[0]) >= 0x20 || piece[0] == '\t' ||
            piece[0] == '\r')
            text += piece;
    }
    return text;
}

TEST(WorkbookRoundTripTest, ExportThenImportGivesTheSameBytes) {
    // The four indexes that have a letter, the nearest ones on either side of them, and the ends
    // of the 32-bit range, where a parser that overflows or goes through a narrower type would
    // show.
    const std::int32_t indexes[] = {0,
                                    1,
                                    2,
                                    3,
                                    -1,
                                    4,
                                    std::numeric_limits<std::int32_t>::min(),
                                    std::numeric_limits<std::int32_t>::max()};
    for (const SheetFormat format : {SheetFormat::Xlsx, SheetFormat::Ods}) {
        // A fixed seed, set anew for each format, so that a failure can be repeated and does not
        // depend on the format that ran before.
        std::mt19937 random(2027);
        for (int round = 0; round < 200; ++round) {
            // An .xlsx can carry control characters in escaped form, while the .ods export refuses
            // them; with them the .ods rounds would fail at the first assertion.
            const bool controls = format == SheetFormat::Xlsx;
            CQuestionList list;
            // One to five questions, never none, since import refuses a sheet without questions.
            // The order in which the arguments below are drawn is up to the compiler, so the same
            // seed may fill the fields differently in another build.
            for (auto n = random() % 5 + 1; n > 0; --n)
                list.Add(RandomText(random, controls), RandomText(random, controls),
                         RandomText(random, controls), RandomText(random, controls),
                         RandomText(random, controls), indexes[random() % std::size(indexes)],
                         RandomText(random, controls));
            const std::string file = WriteQuestionText(list);
            SCOPED_TRACE(file);
            const SheetResult sheet = ExportSheet(file, "q", format);
            ASSERT_EQ(sheet.status, SheetStatus::Done) << testing::PrintToString(sheet.messages);
            const SheetResult back =
                ImportSheet(sheet.output, format == SheetFormat::Xlsx ? "s.xlsx" : "s.ods");
            ASSERT_EQ(back.status, SheetStatus::Done) << testing::PrintToString(back.messages);
            // The bytes can be compared because `file` was itself written by WriteQuestionText.
            // The messages of `back` are shown on failure but not required to be empty: an index
            // outside 0 to 3 brings a note with it.
            EXPECT_EQ(back.output, file);
        }
    }
}

TEST(WorkbookRoundTripTest, SampleFileComesBackByteForByte) {
    std::ifstream in(MORVA_SAMPLE_FILE, std::ios::binary);
    const std::string file{std::istreambuf_iterator<char>(in), {}};
    for (const SheetFormat format : {SheetFormat::Xlsx, SheetFormat::Ods}) {
        const SheetResult sheet = ExportSheet(file, "grammar.csv", format);
        ASSERT_EQ(sheet.status, SheetStatus::Done);
        // The name "sheet" has no extension, so import has to tell from the content that this is a
        // workbook, and of which format.
        EXPECT_EQ(ImportSheet(sheet.output, "sheet").output, file);
    }
}

// Where the round trip gives other bytes: the NEC and IBM duplicates come back as their JIS twins
// (≒ 0x8790 as 0x81E0, ∵ 0x879A as 0x81E6), and an index as the number MORVA reads of it.
TEST(WorkbookRoundTripTest, GivesTheSameQuestionsWhereTheBytesDiffer) {
    // The index 2.9 must come back as 2, and the missing index of the second question as 0.
    const std::string file = "\"\x87\x90\",\"\x87\x9A\",\"b\",\"c\",\"d\",2.9,\"x\"\r\n"
                             "\"Q\",\"a\",\"b\",\"c\",\"d\",,\"x\"\r\n";
    const std::string back = "\"\x81\xE0\",\"\x81\xE6\",\"b\",\"c\",\"d\",2,\"x\"\r\n"
                             "\"Q\",\"a\",\"b\",\"c\",\"d\",0,\"x\"\r\n";
    for (const auto& [format, name] :
         {std::pair{SheetFormat::Csv, "s.csv"}, std::pair{SheetFormat::Xlsx, "s.xlsx"},
          std::pair{SheetFormat::Ods, "s.ods"}}) {
        SCOPED_TRACE(name);
        // The status of the export is not checked separately: a failed one has no output to
        // import, and the comparison with `back` then fails. CSV is among the formats because the
        // change of bytes is the same for all three.
        const SheetResult result = ImportSheet(ExportSheet(file, "q", format).output, name);
        EXPECT_EQ(result.output, back);
        EXPECT_EQ(ReadQuestionText(result.output).GetCount(), 2u);
    }
}

// ---- import

TEST(WorkbookImportTest, ReadsTheFormsTheProgramsWrite) {
    // Both workbooks below must give these bytes. The two questions are alike because each
    // workbook makes them from one row: the first by a loop, the second by a repeat count. "Q
    // two" has two spaces, which a reader that trims or collapses too eagerly would lose.
    const std::string file = "\"Q  two\",\"a\",\"a\",\"a\",\"x y\",1,\"p1\r+\np2\"\r\n"
                             "\"Q  two\",\"a\",\"a\",\"a\",\"x y\",1,\"p1\r+\np2\"\r\n";
    // Shared strings with runs and a phonetic guide; rows and cells without their references.
    const std::string shared = "<si><t>question</t></si><si><t>A</t></si><si><t>B</t></si>"
                               "<si><t>C</t></si><si><t>D</t></si><si><t>answer</t></si>"
                               "<si><t>comment</t></si><si><r><t>Q </t></r><r><rPr><b/></rPr>"
                               "<t> two</t></r><rPh><t>ignored</t></rPh></si>"
                               "<si><t>x_x0020_y</t></si>";
    // The header row and its cells have no references, so their places follow from their order.
    // Its texts are the shared strings 0 to 6.
    std::string xlsxRows = "<row>";
    for (int s = 0; s < 7; ++s)
        xlsxRows += "<c t=\"s\"><v>" + std::to_string(s) + "</v></c>";
    xlsxRows += "</row>";
    // The rows are numbered 4 and 6, so that rows 2, 3 and 5 are missing; the gaps must not become
    // questions. String 7 joins its runs "Q " and " two" and leaves the phonetic text out, and in
    // string 8 _x0020_ is the escape for a space. The three cells with "a" use three forms: a
    // plain string value, an inline text and an inline run.
    for (int r = 2; r <= 3; ++r)
        xlsxRows += "<row r=\"" + std::to_string(r * 2) +
                    "\"><c t=\"s\"><v>7</v></c><c t=\"str\"><v>a</v></c>"
                    "<c t=\"inlineStr\"><is><t>a</t></is></c><c t=\"inlineStr\"><is><r><t>a</t>"
                    "</r></is></c><c t=\"s\"><v>8</v></c><c><v>1</v></c>"
                    "<c t=\"inlineStr\"><is><t>p1\np2</t></is></c></row>";
    SheetResult result = ImportSheet(XlsxOf(xlsxRows, shared), "s.xlsx");
    EXPECT_EQ(result.messages, std::vector<std::string>{});
    EXPECT_EQ(result.output, file);

    // Repeated cells and rows, spans, spaces as elements, white space collapsed (and none
    // taken from between the elements), annotations left out, and a number cell as the answer.
    const std::string odsRow =
        "<table:table-row table:number-rows-repeated=\"2\"><table:table-cell "
        "office:value-type=\"string\"><text:p>Q<text:s/> <text:span>two</text:span></text:p>"
        "<office:annotation><text:p>note</text:p></office:annotation></table:table-cell>"
        "<table:table-cell table:number-columns-repeated=\"3\" office:value-type=\"string\">"
        "<text:p>a</text:p></table:table-cell><table:table-cell office:value-type=\"string\">"
        "<text:p>x \n   y</text:p></table:table-cell><table:table-cell "
        "office:value-type=\"float\" office:value=\"1\"><text:p>1.0</text:p></table:table-cell>"
        "<table:table-cell>\n  <text:p>p1</text:p>\n  <text:p>p2</text:p>\n</table:table-cell>"
        "<table:table-cell table:number-columns-repeated=\"1016\"/></table:table-row>"
        "<table:table-row table:number-rows-repeated=\"1048570\"><table:table-cell "
        "table:number-columns-repeated=\"1024\"/></table:table-row>";
    // In the first cell the space element and the plain space after it make two spaces, while the
    // blanks and the line feed in "x \n   y" come to one. The answer is taken from the value 1,
    // not from the text 1.0. The two paragraphs of the comment become two lines. The repeated
    // empty cells and rows at the end must count neither as an eighth column nor as questions.
    result = ImportSheet(OdsOf(kOdsHeaderRow + odsRow), "s.ods");
    EXPECT_EQ(result.messages, std::vector<std::string>{});
    EXPECT_EQ(result.output, file);
}

TEST(WorkbookImportTest, SaysWhatIsWrongWithEachRowAndWritesNothing) {
    // The limits are those of a signed 32-bit integer, the type of the answer index.
    const std::string answer = "neither A, B, C, D nor a whole number from -2147483648 to "
                               "2147483647";
    const std::string formula = "a formula, which a question file cannot hold; make the cell a "
                                "text (type an apostrophe ' before it, or format the cell as text)";
    // The order of the problems is part of what is checked: row by row, within a row from left to
    // right, and the number of cells after the cells themselves. The case with two bad answers
    // shows that reading goes on past the first bad row. Its 1.5 is refused, although a fraction
    // that already stands in a question file is cut to a whole number.
    const struct {
        std::vector<std::vector<std::string>> rows; // from row 2
        std::vector<std::string> problems;          // without the file's name
    } cases[] = {
        {{{"Q", "a", "b", "c", "=SUM(1,2)", "A", "x"}}, {":2: E (D): " + formula}},
        // A number where a text belongs: what the spreadsheet made of 007 or 1/2.
        {{{"Q", "#7", "b", "c", "d", "A", "#46024"}},
         {":2: B (A): a number, date or truth value (7) where a text belongs: the spreadsheet took "
          "what was typed for one; format the cell as text and type it again",
          ":2: G (comment): a number, date or truth value (46024) where a text belongs: the "
          "spreadsheet took what was typed for one; format the cell as text and type it again"}},
        {{{"Q", "a", "b", "c", "d", "A", "x", "", "=1"}},
         {":2: I: " + formula,
          ":2: row: 9 cells where 7 belong (question,A,B,C,D,answer,comment)"}},
        // Missing cells are empty; only the answer cannot be.
        {{{"Q only"}}, {":2: F (answer): " + answer}},
        {{{"Q", "a", "b", "c", "d", "E", "x"}, {"Q", "a", "b", "c", "d", "#1.5", "x"}},
         {":2: F (answer): " + answer, ":3: F (answer): " + answer}},
        {{{"Q", "a", "b", "c", "d", "A", "x", "more"}},
         {":2: row: 8 cells where 7 belong (question,A,B,C,D,answer,comment)"}},
        {{{"caf\xC3\xA9", "a\"b", "b", "c", "d", "A", "x"}},
         {":2: A (question): é (U+00E9) is not in code page 932",
          ":2: B (A): a quotation mark \", which a question file cannot hold; use “ or ” "
          "instead (--replace-quotes does that)"}},
    };
    // The same rows and the same expected problems serve both formats, so the row and column names
    // must not depend on whether cells carry references (.xlsx) or are counted (.ods).
    for (const bool ods : {false, true}) {
        for (const auto& c : cases) {
            std::string rows = ods ? kOdsHeaderRow : kXlsxHeaderRow;
            // The first row of a case is row 2, below the header. OdsRow needs no number, as the
            // rows follow one another.
            for (std::size_t r = 0; r < c.rows.size(); ++r)
                rows += ods ? OdsRow(c.rows[r]) : XlsxRow(static_cast<int>(r) + 2, c.rows[r]);
            const std::string name = ods ? "s.ods" : "s.xlsx";
            SCOPED_TRACE(name + " " + rows);
            const SheetResult result = ImportSheet(ods ? OdsOf(rows) : XlsxOf(rows), name);
            std::vector<std::string> problems;
            for (const std::string& p : c.problems)
                problems.push_back(name + p);
            EXPECT_EQ(result.status, SheetStatus::Problems);
            EXPECT_EQ(result.messages, problems);
            EXPECT_EQ(result.output, "");
        }
    }
}

TEST(WorkbookImportTest, NeedsTheHeaderAndAQuestion) {
    const std::string header = ": header: the first row must be question,A,B,C,D,answer,comment "
                               "in columns A to G";
    // A question without a fault, so that the header is the one thing wrong where this row is
    // used.
    const std::string row = XlsxRow(2, {"Q", "a", "b", "c", "d", "A", "x"});
    // The first case has no row 1 at all, and the third has the header in row 2; both are still
    // reported for row 1, since the header is not searched for further down. In the last case
    // 1,000 repeated empty rows count as no question. That workbook is an .ods under the name
    // s.xlsx: the content decides how it is read, and the name serves for the message.
    const struct {
        std::string workbook;
        std::string problem;
    } cases[] = {
        {XlsxOf(row), "s.xlsx:1" + header},
        {XlsxOf(XlsxRow(1, {"question", "A", "B", "C", "D", "answer"}) + row), "s.xlsx:1" + header},
        {XlsxOf(XlsxRow(2, {"question", "A", "B", "C", "D", "answer", "comment"})),
         "s.xlsx:1" + header}, // the header in row 2
        {XlsxOf(kXlsxHeaderRow),
         "s.xlsx: no question below the header row; a question file without questions reads back "
         "as one empty question, so none is written"},
        {OdsOf(kOdsHeaderRow + "<table:table-row table:number-rows-repeated=\"1000\">"
                               "<table:table-cell table:number-columns-repeated=\"7\"/>"
                               "</table:table-row>"),
         "s.xlsx: no question below the header row; a question file without questions reads back "
         "as one empty question, so none is written"},
    };
    for (const auto& c : cases) {
        const SheetResult result = ImportSheet(c.workbook, "s.xlsx");
        EXPECT_EQ(result.status, SheetStatus::Problems);
        EXPECT_EQ(result.messages, std::vector<std::string>{c.problem});
    }
}

// The one kind of message here that comes with the status Done: the output is written with the 7
// in it, and the note goes along. A caller must therefore not take a message as a sign of failure.
TEST(WorkbookImportTest, NotesAnAnswerOutsideTheChoices) {
    const SheetResult result = ImportSheet(
        XlsxOf(kXlsxHeaderRow + XlsxRow(2, {"Q", "a", "b", "c", "d", "#7", "x"})), "s.xlsx");
    EXPECT_EQ(result.status, SheetStatus::Done);
    EXPECT_EQ(result.output, "\"Q\",\"a\",\"b\",\"c\",\"d\",7,\"x\"\r\n");
    EXPECT_EQ(result.messages,
              std::vector<std::string>{"s.xlsx:2: F (answer): note: 7 is written as given, and "
                                       "the question then has no right choice (A to D are 0 to "
                                       "3)"});
}

TEST(WorkbookImportTest, RefusesWhatIsNoReadableWorkbook) {
    // A real export, to be cut in half below. The directory of a zip stands at its end, so the
    // first half alone cannot be opened, though it starts like a zip.
    const std::string good =
        ExportSheet("\"Q\",\"a\",\"b\",\"c\",\"d\",0,\"x\"\r\n", "q", SheetFormat::Xlsx).output;
    // A header and a question that import accepts, so that what a case adds to them is the one
    // thing that can be refused.
    const std::string rows = kXlsxHeaderRow + XlsxRow(2, {"Q", "a", "b", "c", "d", "A", "x"});
    // Entities that refer to entities: &b; would grow to 3 times 10 characters, and further levels
    // would multiply that. The expected message names the declaration, so the file is refused for
    // having one, whatever its entities would come to.
    const std::string laughs = "<!DOCTYPE w [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;\">]>";
    // The row and column limits are tried by reference and by repeat count. 1048577 is one more
    // than the last row, and the message for the repeated row names it too, being the first row
    // beyond the end and not the number claimed. The count 4000000000 fits an unsigned 32-bit
    // integer but not a signed one, so it also tries the arithmetic.
    const struct {
        std::string bytes;
        std::string start; // of the one message
    } cases[] = {
        {"", "s.xlsx: no zip file, as .xlsx and .ods are ("},
        {"question,A,B,C,D,answer,comment\r\n", "s.xlsx: no zip file, as .xlsx and .ods are ("},
        {good.substr(0, good.size() / 2), "s.xlsx: no zip file, as .xlsx and .ods are ("},
        {ZipOf({{"word/document.xml", "<w/>"}}),
         "s.xlsx: a zip file, but neither an .xlsx nor an .ods workbook"},
        {XlsxOf("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>question</is></c></row>"),
         "s.xlsx: xl/worksheets/sheet1.xml, line 1: mismatched tag; the workbook is damaged"},
        {XlsxOf(rows + "<row r=\"3\"><c r=\"A3\" t=\"s\"><v>9</v></c></row>"),
         "s.xlsx: xl/worksheets/sheet1.xml: a cell refers to shared string 9, which is not there"},
        {ZipOf({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}}),
         "s.xlsx: an .ods without content.xml; the workbook is damaged"},
        {ZipOf({{"xl/workbook.xml", laughs + "<w>&b;</w>"}}),
         "s.xlsx: xl/workbook.xml: a document type declaration, which no workbook has"},
        // Rows and columns beyond what spreadsheets have, however they are claimed.
        {XlsxOf(rows + XlsxRow(1048577, {"Q"})), "s.xlsx: xl/worksheets/sheet1.xml: row 1048577 "
                                                 "lies beyond the last row a spreadsheet has"},
        {XlsxOf(rows + "<row r=\"3\"><c r=\"ZZZZ3\" t=\"inlineStr\"><is><t>Q</t></is></c></row>"),
         "s.xlsx: xl/worksheets/sheet1.xml: row 3 has cells out of order or beyond the last "
         "column"},
        {OdsOf(kOdsHeaderRow + "<table:table-row table:number-rows-repeated=\"4000000000\">" +
               OdsRow({"Q", "a", "b", "c", "d", "A", "x"}).substr(17)),
         "s.xlsx: content.xml: row 1048577 lies beyond the last row a spreadsheet has"},
        {OdsOf(kOdsHeaderRow +
               "<table:table-row><table:table-cell table:number-columns-repeated=\"4000000000\" "
               "office:value-type=\"string\"><text:p>Q</text:p></table:table-cell>"
               "</table:table-row>"),
         "s.xlsx: content.xml: row 2 has cells out of order or beyond the last column"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        const SheetResult result = ImportSheet(c.bytes, "s.xlsx");
        EXPECT_EQ(result.status, SheetStatus::Unreadable);
        // An assertion, because the next line reads the first message. A workbook that cannot be
        // read gives one message for the whole file, not a list by rows.
        ASSERT_EQ(result.messages.size(), 1u) << testing::PrintToString(result.messages);
        EXPECT_EQ(result.messages[0].substr(0, c.start.size()), c.start);
        EXPECT_EQ(result.output, "");
    }
}

TEST(WorkbookImportTest, HoldsABombToItsLimits) {
    ImportOptions small;
    // 1 MiB for the texts of the cells and 4 MiB for the unpacked XML, small enough for the test
    // to pass each limit quickly.
    small.limits = {.textBytes = 1 << 20, .unpackedBytes = 4 << 20};
    // A sheet that unpacks to 8 MiB (of spaces, which deflate to next to nothing).
    const std::string spaces = XlsxOf(kXlsxHeaderRow + std::string(8 << 20, ' ') +
                                      XlsxRow(2, {"Q", "a", "b", "c", "d", "A", "x"}));
    // Makes sure that the zip really is small: if ZipOf stored the entry without compressing it,
    // the test would no longer show a small file that unpacks to a large one.
    ASSERT_LT(spaces.size(), 100'000u);
    // The spaces stand between two rows and belong to no cell, so the limit on texts is not
    // touched. It is the 8 MiB of XML that exceeds the 4 MiB allowed.
    SheetResult result = ImportSheet(spaces, "s.xlsx", small);
    EXPECT_EQ(result.status, SheetStatus::Unreadable);
    EXPECT_EQ(result.messages,
              std::vector<std::string>{"s.xlsx: the workbook unpacks to more than 4 MiB of XML, "
                                       "more than a sheet of questions needs (a damaged file, or "
                                       "one made to exhaust memory)"});
    // Shows that the limit was the reason: the same bytes are a valid workbook otherwise.
    EXPECT_EQ(ImportSheet(spaces, "s.xlsx").status, SheetStatus::Done); // within the defaults

    // One row of 1 KiB repeated 10,000 times: 10 MiB of text from a few hundred bytes.
    const std::string row = OdsRow({std::string(1024, 'q'), "a", "b", "c", "d", "A", "x"});
    // The reverse case: the XML stays far below its limit, but 10,000 rows with a text of 1,024
    // bytes come to 10,240,000 bytes, well over 1 MiB. The number of rows is within what a sheet
    // may have, so the text limit has to stop it. The row's own opening tag, 17 characters, is cut
    // off and replaced by the one with the repeat count.
    result = ImportSheet(OdsOf(kOdsHeaderRow +
                               "<table:table-row table:number-rows-repeated="
                               "\"10000\">" +
                               row.substr(17)),
                         "s.ods", small);
    EXPECT_EQ(result.status, SheetStatus::Unreadable);
    EXPECT_EQ(result.messages,
              std::vector<std::string>{"s.ods: content.xml: the workbook's texts take more than 1 "
                                       "MiB of memory, more than a sheet of questions needs (a "
                                       "damaged file, or one made to exhaust memory)"});
}

} // namespace
