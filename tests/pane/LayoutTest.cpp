// Where the panes' texts are drawn, measured in a picture of the window on the offscreen platform:
// the baselines of a row, the room around a field's text, the underline of a marked part and the
// end of a cut choice.
#include "AnswerDlg.h"
#include "EditDlg.h"

#include "PaneTest.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTextCursor>
#include <QTextEdit>

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

template <class Pane> class LayoutTest : public PaneTest<Pane> {
protected:
    // The window as it is drawn, and a control's place in it.
    QImage Shot() const { return this->host.Window()->grab().toImage(); }
    QRect Place(int id) const { return Place(this->Item(id)); }
    QRect Place(const QWidget* item) const {
        return {item->mapTo(this->host.Window(), QPoint(0, 0)), item->size()};
    }
    // The "/" between the number and the total, which has no id of its own.
    QRect SlashPlace() const {
        for (const QLabel* label : this->pane.GetSafeHwnd()->template findChildren<QLabel*>())
            if (label->text() == u"/"_s)
                return Place(label);
        ADD_FAILURE() << "no /";
        return {};
    }

    // The lowest row of `area` with ink (a pixel darker than mid-grey), -1 for none.
    static int LowestInk(const QImage& shot, const QRect& area) {
        for (int y = area.bottom(); y >= area.top(); --y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (qGray(shot.pixel(x, y)) < 128)
                    return y;
        return -1;
    }
    // The baseline of `text` drawn in `area`: its lowest ink less how far the text's glyphs reach
    // below their baseline.
    int Baseline(const QImage& shot, const QRect& area, const QString& text) const {
        const int ink = LowestInk(shot, area);
        EXPECT_GE(ink, 0) << text.toStdString();
        return ink - this->pane.GetSafeHwnd()->fontMetrics().tightBoundingRect(text).bottom();
    }
    // A radio button's text: right of its indicator.
    QRect RadioText(int id) const {
        const QRect place = Place(id);
        const QStyle* style = this->Item(id)->style();
        const int indicator = style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) +
                              style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing);
        return place.adjusted(indicator, 0, 0, 0);
    }
};

TYPED_TEST_SUITE(LayoutTest, Panes, PaneName);

TYPED_TEST(LayoutTest, TextsOfARowShareTheirBaseline) {
    this->Load(12);
    // A radio button shows its letter alone here: the parentheses reach below the baseline by a
    // fraction of a pixel, which no threshold of ink measures exactly. Where the style draws the
    // text does not depend on the text.
    for (int i = 0; i < 4; ++i)
        this->pane.template DlgItem<QRadioButton>(kChoiceButtons[i]).setText(QChar(u'A' + i));
    const QImage shot = this->Shot();
    const QRect number = this->Place(IDC_NUMBER).adjusted(2, 2, -2, -2); // inside the frame
    const int row = this->Baseline(shot, number, u"1"_s);
    EXPECT_EQ(this->Baseline(shot, this->SlashPlace(), u"/"_s), row);
    EXPECT_EQ(this->Baseline(shot, this->Place(IDC_TOTAL), u"12"_s), row);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const QString letter(QChar(u'A' + i));
        const int choice = this->Baseline(shot, this->RadioText(kChoiceButtons[i]), letter);
        const QRect text = this->Place(TypeParam::kTexts[i + 1]).adjusted(2, 2, -2, -2);
        EXPECT_EQ(this->Baseline(shot, text, letter.toLower() + u"1"_s), choice);
    }
}

// A field's text keeps two pixels from its frame at either side, and its descenders clear the
// bottom: the number at the right of its field, a choice at the left of its own.
TYPED_TEST(LayoutTest, FieldsKeepTheirTextOffTheFrame) {
    this->Load(12);
    QLineEdit& number = this->pane.template DlgItem<QLineEdit>(IDC_NUMBER);
    number.setText(u"9999"_s);
    const auto inkColumns = [](const QImage& shot, const QRect& area) {
        int left = area.right() + 1, right = area.left() - 1;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (qGray(shot.pixel(x, y)) < 128)
                    left = std::min(left, x), right = std::max(right, x);
        return std::pair(left, right);
    };
    QImage shot = this->Shot();
    const QRect field = this->Place(IDC_NUMBER);
    const QRect inside = field.adjusted(1, 1, -1, -1); // the frame is a pixel wide
    EXPECT_LE(inkColumns(shot, inside).second, inside.right() - 2);
    if constexpr (std::is_same_v<TypeParam, EditPane>) {
        this->Type(IDC_CHOICE_EDIT_A, u"gyp"_s);
        shot = this->Shot();
        const QRect choice = this->Place(IDC_CHOICE_EDIT_A).adjusted(1, 1, -1, -1);
        EXPECT_GE(inkColumns(shot, choice).first, choice.left() + 2);
        EXPECT_LE(this->LowestInk(shot, choice), choice.bottom() - 2);
    }
}

using AnswerLayoutTest = LayoutTest<AnswerPane>;

// The underline of a label and of the part it marks lie on one line: an underlined blank of
// underscores is that line, with nothing above or below it, the same rows as under the label.
TEST_F(AnswerLayoutTest, ALabelsUnderlineAndTheMarkedBlankMakeOneLine) {
    questions.Add("She #____ goes.", "a", "b", "c", "d", 0, "");
    pane.ShowQuestion(0);
    auto& box = pane.DlgItem<QTextEdit>(IDC_QUESTION);
    const int label = static_cast<int>(box.toPlainText().indexOf(u"(a)"_s));
    ASSERT_GE(label, 0);
    // The window's columns from character `first` to before `end`, on the line's rows.
    const auto area = [&](int first, int end) {
        QTextCursor from(box.document()), to(box.document());
        from.setPosition(first);
        to.setPosition(end);
        const QRect left = box.cursorRect(from), right = box.cursorRect(to);
        const QPoint origin = box.viewport()->mapTo(host.Window(), QPoint(0, 0));
        return QRect(QPoint(left.right() + 1, left.top()), QPoint(right.left() - 1, left.bottom()))
            .translated(origin);
    };
    const QImage shot = Shot();
    const auto inkRows = [&shot](const QRect& columns) {
        std::vector<int> rows;
        for (int y = columns.top(); y <= columns.bottom(); ++y)
            for (int x = columns.left(); x <= columns.right(); ++x)
                if (qGray(shot.pixel(x, y)) < 128) {
                    rows.push_back(y);
                    break;
                }
        return rows;
    };
    const std::vector<int> blank = inkRows(area(label + 3, label + 7));
    ASSERT_FALSE(blank.empty());
    // Under the letter "a": its lowest rows of ink, below the letter.
    std::vector<int> underA = inkRows(area(label + 1, label + 2));
    ASSERT_FALSE(underA.empty());
    std::size_t line = underA.size() - 1;
    while (line > 0 && underA[line - 1] == underA[line] - 1)
        --line;
    underA.erase(underA.begin(), underA.begin() + static_cast<std::ptrdiff_t>(line));
    EXPECT_EQ(blank, underA);
}

// A choice too long for its place ends in "…" where it is cut; the label keeps its whole text.
TEST_F(AnswerLayoutTest, ACutChoiceEndsInAnEllipsis) {
    const std::string long_(200, 'w');
    questions.Add("q", long_, "b", "c", "d", 0, "");
    pane.ShowQuestion(0);
    auto& choice = pane.DlgItem<QLabel>(IDC_CHOICE_TEXT_A);
    EXPECT_EQ(choice.text(), QString::fromStdString(long_));
    // The same label as the pane's, showing the text cut with "…" by the font's own measure.
    QLabel cut(choice.fontMetrics().elidedText(choice.text(), Qt::ElideRight,
                                               choice.contentsRect().width()));
    cut.setFont(choice.font());
    cut.setAlignment(choice.alignment());
    cut.resize(choice.size());
    EXPECT_TRUE(cut.text().endsWith(u'…'));
    // Their ink, on whatever background each has.
    const auto ink = [](QWidget& label) {
        QImage shot = label.grab().toImage().convertToFormat(QImage::Format_Grayscale8);
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                shot.setPixel(x, y,
                              qGray(shot.pixel(x, y)) < 128 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
        return shot;
    };
    EXPECT_EQ(ink(choice), ink(cut));
}

} // namespace
