#pragma once

#include "Dialog.h"
#include "QuestionList.h"

#include <string>

// A pane that shows one question of the list at a time: its number and the total, stepped
// through with "NEXT >>" and "<< PREV" and jumped to by typing a number and pressing "Move" (or
// leaving the field). What the pane shows of a question, and its own buttons, are the pane's.
class CQuestionPane : public CDialog {
public:
    // Shows question `index` and the total, or the empty state when the list is empty, which
    // leaves m_nIndex alone. An index past the end shows the last question: whatever the list did
    // while the pane was not looking, nothing is read outside it.
    void ShowQuestion(unsigned index);

    // 0-based index of the question shown. ShowQuestion keeps it inside the list; the main window
    // sets it to 0 once Open has read a file, for the case of an empty one, which ShowQuestion
    // leaves it alone for.
    unsigned m_nIndex = 0;

protected:
    CQuestionPane(int templateId, const CQuestionList& questions, CDialog* parent);

    bool OnInitDialog() override;
    // "NEXT >>", "<< PREV", "Move" and leaving the number field; then the base's.
    bool OnMessage(Event event, int id) override;

    // Writes the members to the controls, once they are set for `question` (the texts as SetTexts
    // sets them); a null question is the empty list.
    virtual void ShowTexts(const CQuestion* question);
    // The question's texts into the text members, as much of each as the controls show; empty
    // texts for none.
    void SetTexts(const CQuestion* question);

    void OnNext();
    // The total field as a number: the count as of the last ShowQuestion.
    unsigned Total() const;
    // The largest number the number field takes: 10000, or the count of a longer list, so that
    // every question can be reached.
    unsigned NumberBound() const;

    const CQuestionList& m_questions;

    // Bound to controls by each pane, in its own exchange order.
    std::string m_strChoiceA;
    std::string m_strChoiceB;
    std::string m_strChoiceC;
    std::string m_strChoiceD;
    std::string m_strComment;
    std::string m_strQuestion; // the question's text (its shown part), as the pane shows it
    int m_nChoice = 0;         // the checked button, 0 to 3 for (A) to (D)
    unsigned m_nNumber = 0;    // 1-based number shown; 0 while the list is empty
    std::string m_strTotal;    // the count, as of the last ShowQuestion, as the pane shows it

private:
    std::size_t m_nTotal = 0; // the same as a number

    void OnPrev();
    void OnMoveTo();
};
