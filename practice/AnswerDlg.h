#pragma once

#include "Dialog.h"
#include "QuestionList.h"
#include "Resource.h"

#include <string>

// The practice pane (answer mode): one question of the list at a time, with its markers rendered,
// stepped through, jumped to by number and answered. It reads the list and never changes it.
class CAnswerDlg : public CDialog {
public:
    enum { IDD = IDD_ANSWER_DIALOG };

    explicit CAnswerDlg(const CQuestionList& questions, CDialog* parent = nullptr);
    ~CAnswerDlg() override;

    // Shows question `index` (less than the count) and the total, or the empty state when the list
    // is empty, which leaves m_nIndex alone.
    void ShowQuestion(unsigned index);

    // 0-based index of the question shown; 0 while the list is empty.
    unsigned m_nIndex = 0;

protected:
    void DoDataExchange(CDataExchange& dx) override;
    bool OnInitDialog() override;
    bool OnMessage(Event event, int id) override;

private:
    void OnNext();
    void OnMoveTo();
    void OnPrev();
    void OnAnswer();

    const CQuestionList& m_questions;

    std::string m_strChoiceA;
    std::string m_strChoiceB;
    std::string m_strChoiceC;
    std::string m_strChoiceD;
    std::string m_strComment;
    std::string m_strQuestion; // " " and the question's text, markers and all
    int m_nChoice = 0;         // 0 to 3 for (A) to (D)
    unsigned m_nNumber = 0;    // 1-based number shown; 0 while the list is empty
    std::string m_strTotal;
};
