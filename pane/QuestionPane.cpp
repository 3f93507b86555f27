/*
 * Steps through a question list and shows one entry at a time. Next, previous and typed jumps end
 * in ShowQuestion, which settles the index, number and total against the current list. It then has
 * SetTexts fill the text members and ShowTexts write them to the controls. That order matters,
 * since ShowTexts, which a derived pane may override, works from the members.
 */
#include "QuestionPane.h"

#include "LoadResource.h"
#include "Resource.h"
#include "Text.h"

#include <algorithm>
#include <array>
#include <limits>

CQuestionPane::CQuestionPane(int templateId, const CQuestionList& questions, CDialog* parent)
    : CDialog(templateId, parent), m_questions(questions) {}

bool CQuestionPane::OnMessage(Event event, int id) {
    static constexpr MessageMapEntry<CQuestionPane> kMessageMap[] = {
        ON_BN_CLICKED(IDC_NEXT, &CQuestionPane::OnNext),
        ON_BN_CLICKED(IDC_PREV, &CQuestionPane::OnPrev),
        ON_BN_CLICKED(IDC_MOVE, &CQuestionPane::OnMoveTo),
        ON_EN_KILLFOCUS(IDC_NUMBER, &CQuestionPane::OnMoveTo),
    };
    return DispatchMessageMap(*this, kMessageMap, event, id) || CDialog::OnMessage(event, id);
}

void CQuestionPane::ShowQuestion(unsigned index) {
    const std::size_t count = m_questions.GetCount();
    m_nTotal = count;
    m_strTotal = std::to_string(count);
    const CQuestion* question = nullptr; // the empty list leaves m_nIndex alone
    if (count == 0) {
        m_nNumber = 0;
    } else {
        // The list may have shrunk since the caller chose the index: with 5 questions, index 9
        // becomes 4 and the number shown is 5.
        m_nIndex = static_cast<unsigned>(std::min<std::size_t>(index, count - 1));
        m_nNumber = m_nIndex + 1;
        question = m_questions[m_nIndex];
    }
    SetTexts(question);
    ShowTexts(question);
    // What a screen reader adds to the number field's name: where the question stands in the list.
    DlgItem<QWidget>(IDC_NUMBER)
        .setAccessibleDescription(
            LoadString(IDS_POSITION).arg(m_nNumber).arg(QString::fromStdString(m_strTotal)));
}

void CQuestionPane::ShowTexts(const CQuestion*) {
    UpdateData(false);
}

// No more of a text than the controls show: a text of hundreds of megabytes is not copied whole,
// nor has memory to be found for it.
void CQuestionPane::SetTexts(const CQuestion* question) {
    std::array<std::string_view, 6> texts{}; // no question: all empty
    if (question)
        texts = {question->GetText(),    question->GetChoice(0), question->GetChoice(1),
                 question->GetChoice(2), question->GetChoice(3), question->GetComment()};
    m_strQuestion = ShownPart(texts[0]);
    m_strChoiceA = ShownPart(texts[1]);
    m_strChoiceB = ShownPart(texts[2]);
    m_strChoiceC = ShownPart(texts[3]);
    m_strChoiceD = ShownPart(texts[4]);
    m_strComment = ShownPart(texts[5]);
}

bool CQuestionPane::OnInitDialog() {
    CDialog::OnInitDialog();
    // Set before ShowQuestion, which writes the members out but does not reset the choice itself.
    m_nChoice = 0;
    m_nIndex = 0;
    ShowQuestion(0);
    return true;
}

void CQuestionPane::OnNext() {
    const std::size_t count = m_questions.GetCount();
    // The empty list is tested first because `count - 1` is unsigned and would wrap to a huge
    // value.
    if (count == 0 || m_nIndex >= count - 1)
        return;
    ++m_nIndex;
    ShowQuestion(m_nIndex);
}

void CQuestionPane::OnPrev() {
    if (m_nIndex == 0)
        return;
    --m_nIndex;
    ShowQuestion(m_nIndex);
}

void CQuestionPane::OnMoveTo() {
    UpdateData(true);
    if (m_nNumber == 0)
        return;
    // This total dates from the last ShowQuestion, which limits the index again by the current
    // count. With a total of 0 the subtraction below wraps, harmlessly while the list is still
    // empty, as the index is then ignored.
    const unsigned total = Total();
    if (m_nNumber >= total)
        m_nNumber = total;
    ShowQuestion(m_nNumber - 1);
}

unsigned CQuestionPane::Total() const {
    return static_cast<unsigned>(m_nTotal);
}

unsigned CQuestionPane::NumberBound() const {
    constexpr std::size_t kLeast = 10000;
    // 300 questions give 10000 and 25000 give 25000; the upper limit keeps the cast from cutting
    // off high bits.
    return static_cast<unsigned>(std::clamp<std::size_t>(m_questions.GetCount(), kLeast,
                                                         std::numeric_limits<unsigned>::max()));
}
