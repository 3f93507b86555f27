#include "AnswerDlg.h"

#include "DataExchange.h"
#include "Markup.h"
#include "ModalServices.h"
#include "RichEdit.h"

#include <QTextEdit>

#include <array>
#include <cstdlib>

namespace {

// The renderer counts characters; the box is given byte offsets.
std::array<ByteRange, 4> ByteRanges(const RenderedMarkup& rendered) {
    std::array<ByteRange, 4> ranges{};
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

} // namespace

CAnswerDlg::CAnswerDlg(const CQuestionList& questions, CDialog* parent)
    : CDialog(IDD, parent), m_questions(questions) {}

CAnswerDlg::~CAnswerDlg() = default;

void CAnswerDlg::DoDataExchange(CDataExchange& dx) {
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_NUMBER, m_nNumber);
    DDV_MinMaxUInt(dx, m_nNumber, 0, 10000);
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
        ON_BN_CLICKED(IDC_NEXT, &CAnswerDlg::OnNext),
        ON_BN_CLICKED(IDC_MOVE, &CAnswerDlg::OnMoveTo),
        ON_BN_CLICKED(IDC_PREV, &CAnswerDlg::OnPrev),
        ON_BN_CLICKED(IDC_ACTION, &CAnswerDlg::OnAnswer),
        ON_EN_KILLFOCUS(IDC_NUMBER, &CAnswerDlg::OnMoveTo),
    };
    return DispatchMessageMap(*this, kMessageMap, event, id) || CDialog::OnMessage(event, id);
}

void CAnswerDlg::ShowQuestion(unsigned index) {
    const std::size_t count = m_questions.GetCount();
    m_strTotal = std::to_string(count);
    if (count == 0) {
        m_strQuestion = " ";
        m_strChoiceA.clear();
        m_strChoiceB.clear();
        m_strChoiceC.clear();
        m_strChoiceD.clear();
        m_strComment.clear();
        m_nNumber = 0;
        UpdateData(false);
        return;
    }
    m_nIndex = index;
    const CQuestion& question = *m_questions[index];
    m_strQuestion = std::string(" ").append(question.GetText());
    m_strChoiceA = question.GetChoice(0);
    m_strChoiceB = question.GetChoice(1);
    m_strChoiceC = question.GetChoice(2);
    m_strChoiceD = question.GetChoice(3);
    m_strComment = question.GetComment();
    m_nNumber = index + 1;

    auto& box = *static_cast<QTextEdit*>(GetDlgItem(IDC_QUESTION));
    const DeferredLayout once(box); // the text below replaces the one the exchange writes
    UpdateData(false);
    // Writing the text again has taken the last question's underlines away.
    const RenderedMarkup rendered = RenderMarkup(m_strQuestion);
    const std::array<ByteRange, 4> ranges = ByteRanges(rendered);
    SetUnderlinedText(box, rendered.text, std::span(ranges.data(), rendered.rangeCount));
}

bool CAnswerDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_nChoice = 0;
    m_nIndex = 0;
    ShowQuestion(0);
    return true;
}

void CAnswerDlg::OnNext() {
    const std::size_t count = m_questions.GetCount();
    if (count == 0 || m_nIndex >= count - 1)
        return;
    ++m_nIndex;
    ShowQuestion(m_nIndex);
}

void CAnswerDlg::OnPrev() {
    if (m_nIndex == 0)
        return;
    --m_nIndex;
    ShowQuestion(m_nIndex);
}

void CAnswerDlg::OnMoveTo() {
    UpdateData(true);
    if (m_nNumber == 0)
        return;
    // The total field only ever holds the count that ShowQuestion wrote.
    const auto total = static_cast<unsigned>(std::atoi(m_strTotal.c_str()));
    if (m_nNumber >= total)
        m_nNumber = total;
    ShowQuestion(m_nNumber - 1);
}

void CAnswerDlg::OnAnswer() {
    if (m_questions.IsEmpty())
        return;
    UpdateData(true);
    if (m_nChoice == m_questions[m_nIndex]->m_nCorrect)
        OnNext();
    else
        AfxMessageBox(QStringLiteral("不正解"));
}
