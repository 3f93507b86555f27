/*
 * Moves values between a dialog's controls and its variables, in the direction m_bSaveAndValidate
 * gives: true reads the controls, false fills them. The exchange routines share one CDataExchange,
 * and once Fail has marked it the later ones return at once, so their variables stay as they were.
 * A range check therefore belongs right after the exchange of its own value. A text shown
 * shortened leaves its notice on the control, which is how IsShortened recognises it later.
 */
#include "DataExchange.h"

#include "Dialog.h"
#include "LayerTexts.h"
#include "ModalServices.h"
#include "RichEdit.h"
#include "Text.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <limits>

QString ControlText(QWidget* control) {
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        return edit->text();
    if (auto* edit = qobject_cast<QPlainTextEdit*>(control))
        return edit->toPlainText();
    if (auto* edit = qobject_cast<QTextEdit*>(control))
        return edit->toPlainText();
    if (auto* label = qobject_cast<QLabel*>(control))
        return label->text();
    // Any other kind of control is a programming error and ends the program.
    qFatal("no text exchange with a %s", control->metaObject()->className());
}

namespace {

void SetControlText(QWidget* control, const QString& text) {
    if (auto* line = qobject_cast<QLineEdit*>(control))
        line->setText(text);
    else if (auto* lines = qobject_cast<QPlainTextEdit*>(control))
        lines->setPlainText(text);
    else if (auto* rich = qobject_cast<QTextEdit*>(control))
        SetRichEditText(*rich, text);
    else if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(text);
    else
        qFatal("no text exchange with a %s", control->metaObject()->className());
}

// Blanks, then one or more ASCII digits, then blanks. Saturates instead of wrapping.
bool ParseUnsigned(const QString& text, unsigned& value) {
    const QString digits = text.trimmed();
    if (digits.isEmpty())
        return false;
    unsigned long long result = 0;
    for (const QChar c : digits) {
        // Signs, inner blanks and digits outside ASCII are refused, and value is then left
        // untouched.
        if (c < u'0' || c > u'9')
            return false;
        // Clamping at each digit keeps the next product well inside 64 bits. With a 32-bit
        // unsigned, 4294967296 and anything longer read as 4294967295, so a too long number meets
        // the range check as a large one, not as a small wrapped one.
        result = std::min<unsigned long long>(result * 10 + (c.unicode() - u'0'),
                                              std::numeric_limits<unsigned>::max());
    }
    value = static_cast<unsigned>(result);
    return true;
}

// The notice a shortened text was shown with, kept on the control itself, so that it goes with
// the control.
constexpr char kNotice[] = "morvaShortenedNotice";

} // namespace

bool IsShortened(QWidget* control) {
    const QString notice = control->property(kNotice).toString();
    // Every text starts with the empty string, so a control without a notice has to be ruled out
    // first.
    return !notice.isEmpty() && ControlText(control).startsWith(notice);
}

// When shortened, `shown` is its notice and then kShownCharacters.
void SetShortened(QWidget* control, const ShownText& shown) {
    // Chopping the shown characters off the end leaves the notice alone. A text shown whole stores
    // an empty one, which clears what an earlier text left behind.
    control->setProperty(kNotice,
                         shown.shortened ? shown.text.chopped(kShownCharacters) : QString());
}

void CDataExchange::Fail(const QString& message) {
    m_bFailed = true;
    AfxMessageBox(message);
}

QWidget* CDataExchange::Control(int id) const {
    return &m_dialog.DlgItem<QWidget>(id);
}

void DDX_Text(CDataExchange& dx, int id, std::string& value) {
    if (dx.Failed())
        return;
    QWidget* control = dx.Control(id);
    if (dx.m_bSaveAndValidate) {
        // This takes what the control shows, a notice included, which is why CEditDlg asks
        // IsShortened before it reads the form.
        value = BytesFromQString(ControlText(control));
        return;
    }
    const bool multiLine =
        qobject_cast<QPlainTextEdit*>(control) || qobject_cast<QTextEdit*>(control);
    const ShownText shown = ShownQStringFromBytes(value, multiLine);
    SetControlText(control, shown.text);
    SetShortened(control, shown);
}

void DDX_Text(CDataExchange& dx, int id, unsigned& value) {
    if (dx.Failed())
        return;
    if (!dx.m_bSaveAndValidate)
        SetControlText(dx.Control(id), QString::number(value));
    else if (!ParseUnsigned(ControlText(dx.Control(id)), value))
        dx.Fail(LoadLayerText(LayerText::NotANumber));
}

void DDV_MinMaxUInt(CDataExchange& dx, unsigned value, unsigned min, unsigned max) {
    // A refused value is already in its variable by now; only the failure mark tells the caller.
    if (dx.Failed() || !dx.m_bSaveAndValidate || (value >= min && value <= max))
        return;
    dx.Fail(LoadLayerText(LayerText::NumberOutOfRange).arg(min).arg(max));
}

void DDX_Radio(CDataExchange& dx, int firstId, int& value) {
    if (dx.Failed())
        return;
    auto* first = qobject_cast<QAbstractButton*>(dx.Control(firstId));
    if (!first || !first->group())
        qFatal("control %d begins no radio group", firstId);
    QButtonGroup* group = first->group();
    const QList<QAbstractButton*> buttons = group->buttons();
    if (dx.m_bSaveAndValidate) {
        // The value is a position in the group's button list, not a control id; with no button
        // checked, indexOf gives -1.
        value = static_cast<int>(buttons.indexOf(group->checkedButton()));
        return;
    }
    // An exclusive group will not let its checked button go, so it is opened up for the write.
    group->setExclusive(false);
    // A value of -1 matches no position, so it unchecks every button.
    for (qsizetype i = 0; i < buttons.size(); ++i)
        buttons[i]->setChecked(i == value);
    group->setExclusive(true);
}
