#pragma once

#include "QuestionPane.h"
#include "Resource.h"

#include <QString>

// The editor pane (edit mode): one question of the list field by field, stepped through and jumped
// to by number; "NEW" appends what the form holds as one more question. Stored questions are never
// changed: what is typed over them is only read by "NEW".
// The correct-choice buttons keep their state from question to question: they show what was last
// read from the form, never a stored question's correct choice.
class CEditDlg : public CQuestionPane {
public:
    enum { IDD = IDD_EDIT_DIALOG };

    explicit CEditDlg(CQuestionList& questions, CDialog* parent = nullptr);
    ~CEditDlg() override;

protected:
    bool OnMessage(Event event, int id) override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    void OnNew();
    void OnClear();

    // The message for the first field, in tab order, that NEW cannot append: one that shows only
    // the start of a long text, or one holding a character that a question file cannot carry; an
    // empty text when every field can go.
    QString FormProblem() const;

    CQuestionList& m_appendTo; // the list shown, which "NEW" appends to
};
