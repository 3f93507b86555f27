#pragma once

#include "QuestionPane.h"
#include "Resource.h"

// The practice pane (answer mode): one question of the list at a time, with its markers rendered,
// stepped through, jumped to by number and answered. It reads the list and never changes it.
class CAnswerDlg : public CQuestionPane {
public:
    enum { IDD = IDD_ANSWER_DIALOG };

    explicit CAnswerDlg(const CQuestionList& questions, CDialog* parent = nullptr);
    ~CAnswerDlg() override;

protected:
    void DoDataExchange(CDataExchange& dx) override;
    bool OnMessage(Event event, int id) override;
    void ShowTexts(const CQuestion* question) override;

private:
    void OnAnswer();
    // Each choice button's name for a screen reader: "(A)" and the choice beside it.
    void NameChoices();
};
