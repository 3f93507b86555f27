#include "EditDlg.h"

#include "DataExchange.h"
#include "LoadResource.h"
#include "ModalServices.h"
#include "Text.h"

using namespace Qt::StringLiterals;

namespace {

// The form's texts, in tab order, with the names the user knows them by.
struct TextField {
    int id;
    int name; // string id
};

const TextField kTextFields[] = {
    {IDC_QUESTION_EDIT, IDS_FIELD_QUESTION},     {IDC_CHOICE_EDIT_A, IDS_FIELD_CHOICE_A},
    {IDC_CHOICE_EDIT_B, IDS_FIELD_CHOICE_A + 1}, {IDC_CHOICE_EDIT_C, IDS_FIELD_CHOICE_A + 2},
    {IDC_CHOICE_EDIT_D, IDS_FIELD_CHOICE_A + 3}, {IDC_COMMENT, IDS_FIELD_COMMENT},
};

// What the question file does to `cp` inside a text, as a message for the field named, or an empty
// text when the character comes back as it went. A quotation mark moves the reader's field
// boundaries, a plus sign vanishes on reading, a zero byte ends the file there, and a character
// without a code page 932 form would be saved as "?". Line breaks the writer carries.
QString Problem(const QString& field, char32_t cp) {
    const QString tail = LoadString(IDS_NOT_ADDED);
    if (cp == U'"')
        return field + LoadString(IDS_HAS_QUOTATION_MARK) + tail;
    if (cp == U'+')
        return field + LoadString(IDS_HAS_PLUS_SIGN) + tail;
    if (cp != 0 && HasBytes(cp))
        return {};
    const QString code = u"U+"_s + QString::number(cp, 16).toUpper().rightJustified(4, u'0');
    const QString shown = QChar::isPrint(cp)
                              ? LoadString(IDS_UNSAVABLE_SHOWN).arg(QString::fromUcs4(&cp, 1), code)
                              : u' ' + code + u' ';
    return field + LoadString(IDS_HAS_UNSAVABLE) + shown + LoadString(IDS_REPLACE_IT) + tail;
}

} // namespace

CEditDlg::CEditDlg(CQuestionList& questions, CDialog* parent)
    : CQuestionPane(IDD, questions, parent), m_appendTo(questions) {}

CEditDlg::~CEditDlg() = default;

bool CEditDlg::OnMessage(Event event, int id) {
    static constexpr MessageMapEntry<CEditDlg> kMessageMap[] = {
        ON_BN_CLICKED(IDC_ACTION, &CEditDlg::OnNew),
        ON_BN_CLICKED(IDC_CLEAR, &CEditDlg::OnClear),
    };
    return DispatchMessageMap(*this, kMessageMap, event, id) || CQuestionPane::OnMessage(event, id);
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
    DDV_MinMaxUInt(dx, m_nNumber, 0, NumberBound());
    DDX_Text(dx, IDC_TOTAL, m_strTotal);
}

// The form is checked before it is read, so a refused question leaves it exactly as typed.
void CEditDlg::OnNew() {
    if (const QString problem = FormProblem(); !problem.isEmpty()) {
        AfxMessageBox(problem);
        return;
    }
    UpdateData(true);
    m_appendTo.Add(m_strQuestion, m_strChoiceA, m_strChoiceB, m_strChoiceC, m_strChoiceD, m_nChoice,
                   m_strComment);
    // The total read back is the count before the append: the new question's index.
    ShowQuestion(Total());
}

void CEditDlg::OnClear() {
    SetTexts(nullptr);
    UpdateData(false);
}

QString CEditDlg::FormProblem() const {
    for (const TextField& field : kTextFields) {
        const QString name = LoadString(field.name);
        QWidget* control = &DlgItem<QWidget>(field.id);
        // What it shows is not the question's text: a question made of it would lose the rest.
        if (IsShortened(control))
            return name + LoadString(IDS_SHOWN_SHORTENED) + LoadString(IDS_NOT_ADDED);
        for (const char32_t cp : ControlText(control).toUcs4())
            if (QString problem = Problem(name, cp); !problem.isEmpty())
                return problem;
    }
    return {};
}
