#include "AnswerDlg.h"

#include "ChoiceLabels.h"
#include "DataExchange.h"
#include "LoadResource.h"
#include "Markup.h"
#include "ModalServices.h"
#include "RichEdit.h"
#include "Text.h"

#include <QTextEdit>

#include <array>
#include <utility>

namespace {

// The renderer counts characters; the box is given byte offsets.
std::array<ByteRange, 4> UnderlinedBytes(const RenderedMarkup& rendered) {
    const std::array<MarkupRange, 4> bytes = ByteRanges(rendered);
    std::array<ByteRange, 4> ranges{};
    for (std::size_t i = 0; i < rendered.rangeCount; ++i)
        ranges[i] = {bytes[i].first, bytes[i].end};
    return ranges;
}

} // namespace

CAnswerDlg::CAnswerDlg(const CQuestionList& questions, CDialog* parent)
    : CQuestionPane(IDD, questions, parent) {}

CAnswerDlg::~CAnswerDlg() = default;

void CAnswerDlg::DoDataExchange(CDataExchange& dx) {
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_NUMBER, m_nNumber);
    DDV_MinMaxUInt(dx, m_nNumber, 0, NumberBound());
    DDX_Text(dx, IDC_CHOICE_TEXT_A, m_strChoiceA);
    DDX_Text(dx, IDC_CHOICE_TEXT_B, m_strChoiceB);
    DDX_Text(dx, IDC_CHOICE_TEXT_C, m_strChoiceC);
    DDX_Text(dx, IDC_CHOICE_TEXT_D, m_strChoiceD);
    DDX_Text(dx, IDC_COMMENT, m_strComment);
    DDX_Text(dx, IDC_QUESTION, m_strQuestion);
    DDX_Radio(dx, IDC_CHOICE_A, m_nChoice);
    DDX_Text(dx, IDC_TOTAL, m_strTotal);
}

bool CAnswerDlg::OnMessage(Event event, int id) {
    static constexpr MessageMapEntry<CAnswerDlg> kMessageMap[] = {
        ON_BN_CLICKED(IDC_ACTION, &CAnswerDlg::OnAnswer),
    };
    return DispatchMessageMap(*this, kMessageMap, event, id) || CQuestionPane::OnMessage(event, id);
}

// The question box shows a blank before the text, markers and all, and then renders them.
void CAnswerDlg::ShowTexts(const CQuestion* question) {
    NameChoices();
    m_strQuestion = DisplayText(m_strQuestion);
    if (!question) {
        UpdateData(false);
        return;
    }
    auto& box = DlgItem<QTextEdit>(IDC_QUESTION);
    const DeferredLayout once(box); // the text below replaces the one the exchange writes
    UpdateData(false);
    // Writing the text again has taken the last question's underlines away.
    const RenderedMarkup rendered = RenderMarkup(m_strQuestion);
    const std::array<ByteRange, 4> ranges = UnderlinedBytes(rendered);
    SetUnderlinedText(box, rendered.text, std::span(ranges.data(), rendered.rangeCount));
}

void CAnswerDlg::NameChoices() {
    const std::pair<int, const std::string*> choices[] = {{IDC_CHOICE_A, &m_strChoiceA},
                                                          {IDC_CHOICE_B, &m_strChoiceB},
                                                          {IDC_CHOICE_C, &m_strChoiceC},
                                                          {IDC_CHOICE_D, &m_strChoiceD}};
    for (std::size_t i = 0; i < std::size(choices); ++i)
        DlgItem<QWidget>(choices[i].first)
            .setAccessibleName((QLatin1StringView(kChoiceLabels[i]) + u' ' +
                                // what the label shows, long ones cut too
                                ShownQStringFromBytes(*choices[i].second, false).text)
                                   .trimmed());
}

// A choice that was not read back is never judged: the exchange stops at a bad number, before it.
void CAnswerDlg::OnAnswer() {
    if (m_nIndex >= m_questions.GetCount() || !UpdateData(true))
        return;
    if (m_nChoice == m_questions[m_nIndex]->m_nCorrect)
        OnNext();
    else
        AfxMessageBox(LoadString(IDS_WRONG_ANSWER));
}
