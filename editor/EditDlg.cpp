#include "EditDlg.h"

#include "DataExchange.h"
#include "ModalServices.h"
#include "Text.h"

#include <cstdlib>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The form's texts, in tab order, with the names the user knows them by.
struct TextField {
    int id;
    QString name;
};

const TextField kTextFields[] = {
    {IDC_QUESTION_EDIT, u"問題文"_s},     {IDC_CHOICE_EDIT_A, u"選択肢 (A)"_s},
    {IDC_CHOICE_EDIT_B, u"選択肢 (B)"_s}, {IDC_CHOICE_EDIT_C, u"選択肢 (C)"_s},
    {IDC_CHOICE_EDIT_D, u"選択肢 (D)"_s}, {IDC_COMMENT, u"解説"_s},
};

// What the question file does to `cp` inside a text, as a message for the field named, or an empty
// text when the character comes back as it went. A quotation mark moves the reader's field
// boundaries, a plus sign vanishes on reading, a zero byte ends the file there, and a character
// without a code page 932 form would be saved as "?". Line breaks the writer carries.
QString Problem(const QString& field, char32_t cp) {
    const QString tail = u"問題は追加していません。"_s;
    if (cp == U'"')
        return field +
               u"に半角の二重引用符「\"」が入っています。問題ファイルではこの記号が項目の"
               u"区切りになるため、保存すると問題が崩れます。全角の「“」「”」に置き換え"
               u"てください。"_s +
               tail;
    if (cp == U'+')
        return field +
               u"に半角のプラス記号「+」が入っています。この記号は問題ファイルを読み込む"
               u"ときに消えてしまいます。全角の「＋」に置き換えてください。"_s +
               tail;
    if (cp != 0 && HasBytes(cp))
        return {};
    const QString code = u"U+"_s + QString::number(cp, 16).toUpper().rightJustified(4, u'0');
    const QString shown = QChar::isPrint(cp)
                              ? u"「"_s + QString::fromUcs4(&cp, 1) + u"」("_s + code + u')'
                              : u' ' + code + u' ';
    return field + u"に、問題ファイルに保存できない文字"_s + shown +
           u"が入っています。別の文字に置き換えてください。"_s + tail;
}

} // namespace

CEditDlg::CEditDlg(CQuestionList& questions, CDialog* parent)
    : CDialog(IDD, parent), m_questions(questions) {}

CEditDlg::~CEditDlg() = default;

bool CEditDlg::OnMessage(Event event, int id) {
    static constexpr MessageMapEntry<CEditDlg> kMessageMap[] = {
        ON_BN_CLICKED(IDC_NEXT, &CEditDlg::OnNext),
        ON_BN_CLICKED(IDC_PREV, &CEditDlg::OnPrev),
        ON_BN_CLICKED(IDC_ACTION, &CEditDlg::OnNew),
        ON_BN_CLICKED(IDC_MOVE, &CEditDlg::OnMoveTo),
        ON_EN_KILLFOCUS(IDC_NUMBER, &CEditDlg::OnMoveTo),
        ON_BN_CLICKED(IDC_CLEAR, &CEditDlg::OnClear),
    };
    return DispatchMessageMap(*this, kMessageMap, event, id) || CDialog::OnMessage(event, id);
}

void CEditDlg::DoDataExchange(CDataExchange& dx) {
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_CHOICE_EDIT_A, m_strChoiceA);
    DDX_Text(dx, IDC_CHOICE_EDIT_B, m_strChoiceB);
    DDX_Text(dx, IDC_CHOICE_EDIT_C, m_strChoiceC);
    DDX_Text(dx, IDC_CHOICE_EDIT_D, m_strChoiceD);
    DDX_Radio(dx, IDC_CHOICE_A, m_nChoice);
    DDX_Text(dx, IDC_COMMENT, m_strComment);
    DDX_Text(dx, IDC_QUESTION_EDIT, m_strQuestion);
    DDX_Text(dx, IDC_NUMBER, m_nNumber);
    DDV_MinMaxUInt(dx, m_nNumber, 0, 10000);
    DDX_Text(dx, IDC_TOTAL, m_strTotal);
}

void CEditDlg::ShowQuestion(unsigned index) {
    const std::size_t count = m_questions.GetCount();
    m_strTotal = std::to_string(count);
    if (count == 0) {
        OnClear();
        m_nNumber = 0;
        UpdateData(false);
        return;
    }
    m_nIndex = index;
    const CQuestion& question = *m_questions[index];
    m_strQuestion = question.GetText();
    m_strChoiceA = question.GetChoice(0);
    m_strChoiceB = question.GetChoice(1);
    m_strChoiceC = question.GetChoice(2);
    m_strChoiceD = question.GetChoice(3);
    m_strComment = question.GetComment();
    m_nNumber = index + 1;
    UpdateData(false);
}

bool CEditDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_nChoice = 0;
    m_nIndex = 0;
    ShowQuestion(0);
    return true;
}

void CEditDlg::OnNext() {
    const std::size_t count = m_questions.GetCount();
    if (count == 0 || m_nIndex >= count - 1)
        return;
    ++m_nIndex;
    ShowQuestion(m_nIndex);
}

void CEditDlg::OnPrev() {
    if (m_nIndex == 0)
        return;
    --m_nIndex;
    ShowQuestion(m_nIndex);
}

void CEditDlg::OnMoveTo() {
    UpdateData(true);
    if (m_nNumber == 0)
        return;
    // The total field only ever holds the count that ShowQuestion wrote.
    const auto total = static_cast<unsigned>(std::atoi(m_strTotal.c_str()));
    if (m_nNumber >= total)
        m_nNumber = total;
    ShowQuestion(m_nNumber - 1);
}

// The form is checked before it is read, so a refused question leaves it exactly as typed.
void CEditDlg::OnNew() {
    if (const QString problem = FormProblem(); !problem.isEmpty()) {
        AfxMessageBox(problem);
        return;
    }
    UpdateData(true);
    m_questions.Add(std::make_unique<CQuestion>(m_strQuestion, m_strChoiceA, m_strChoiceB,
                                                m_strChoiceC, m_strChoiceD, m_nChoice,
                                                m_strComment));
    // The total read back is the count before the append: the new question's index.
    ShowQuestion(static_cast<unsigned>(std::atoi(m_strTotal.c_str())));
}

void CEditDlg::OnClear() {
    m_strQuestion.clear();
    m_strChoiceA.clear();
    m_strChoiceB.clear();
    m_strChoiceC.clear();
    m_strChoiceD.clear();
    m_strComment.clear();
    UpdateData(false);
}

QString CEditDlg::FormProblem() const {
    for (const TextField& field : kTextFields)
        for (const char32_t cp : ControlText(GetDlgItem(field.id)).toUcs4())
            if (QString problem = Problem(field.name, cp); !problem.isEmpty())
                return problem;
    return {};
}
