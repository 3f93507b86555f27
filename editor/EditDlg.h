#pragma once

#include "Dialog.h"
#include "QuestionList.h"
#include "Resource.h"

#include <QString>

#include <string>

// The editor pane (edit mode): one question of the list field by field, stepped through and jumped
// to by number; "NEW" appends what the form holds as one more question. Stored questions are never
// changed: what is typed over them is only read by "NEW".
class CEditDlg : public CDialog {
public:
    enum { IDD = IDD_EDIT_DIALOG };

    explicit CEditDlg(CQuestionList& questions, CDialog* parent = nullptr);
    ~CEditDlg() override;

    // Shows question `index` (less than the count) and the total, or the empty state when the list
    // is empty, which leaves m_nIndex alone. The correct-choice buttons keep their state.
    void ShowQuestion(unsigned index);

    // 0-based index of the question shown; 0 while the list is empty.
    unsigned m_nIndex = 0;

protected:
    bool OnMessage(Event event, int id) override;
    void DoDataExchange(CDataExchange& dx) override;
    bool OnInitDialog() override;

private:
    void OnNext();
    void OnPrev();
    void OnNew();
    void OnMoveTo();
    void OnClear();

    // The message for the first character of the form that a question file cannot carry, or an
    // empty text when it can carry them all.
    QString FormProblem() const;

    CQuestionList& m_questions;

    std::string m_strChoiceA;
    std::string m_strChoiceB;
    std::string m_strChoiceC;
    std::string m_strChoiceD;
    int m_nChoice = 0; // the checked button, 0 to 3 for (A) to (D)
    std::string m_strComment;
    std::string m_strQuestion;
    unsigned m_nNumber = 0; // 1-based number shown; 0 while the list is empty
    std::string m_strTotal;
};
