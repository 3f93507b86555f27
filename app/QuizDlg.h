#pragma once

#include "AnswerDlg.h"
#include "Dialog.h"
#include "EditDlg.h"
#include "Resource.h"
#include "ToolBar.h"

#include <QIcon>

#include <optional>

// The main window: menu bar, toolbar, and the two panes at the same place, one shown at a time
// (which one is the mode). It owns the file dialogs, and its caption shows the file opened last.
// It works on the question list it is given, and empties it when it goes.
class CQuizDlg : public CDialog {
public:
    enum { IDD = IDD_QUIZ_DIALOG };

    explicit CQuizDlg(CQuestionList& questions, CDialog* parent = nullptr);
    ~CQuizDlg() override;

    // What the layout relies on, in pixels.
    static constexpr int kStartShortening = 175; // hides the comment area at start-up
    static constexpr int kCommentHeight = 190;   // what the comment toggle adds or takes away

    const CToolBar& ToolBar() const { return m_wndToolBar; }
    const CAnswerDlg& AnswerPane() const { return m_answerPane; }
    const CEditDlg& EditPane() const { return m_editPane; }

protected:
    bool OnInitDialog() override;
    bool OnMessage(Event event, int id) override;
    void OnSysCommand(unsigned id, long lParam) override;
    // The close box, Esc and the system menu's 閉じる: the run ends, once unsaved questions may go.
    void OnCancel() override;

private:
    void OnFileQuit();
    void OnFileOpen();
    void OnFileSave();
    void OnViewComment();
    void OnModeAnswer();
    void OnModeEdit();
    void OnFileCreate();

    // True when the list holds no question that was added since the last Open, Save or New, or
    // when the user, asked, lets them go.
    bool MayDiscardQuestions();

    // Shows the practice pane (answer mode) or the editor pane, and checks its menu item.
    void ShowPane(bool answer);

    // Asks for a file and replaces the list with its questions; the caption becomes its path.
    // Nothing when nothing has changed: cancelled, or a file that cannot be read (reported).
    // Else what to tell the user once the panes show the new list, empty for nothing: that its
    // questions did not fit in memory (the list is then empty), or where a zero byte ended it and
    // that it looks like UTF-8, as one message.
    std::optional<QString> LoadQuestionFile();
    // Asks for a file name and writes the whole list there. When the file would not read back as
    // the list, asks first. A failed write is reported, and the old file is as it was; once the
    // file is written, the list holds nothing unsaved.
    void SaveQuestionFile();

    CQuestionList& m_questions;
    QIcon m_hIcon;
    bool m_bCommentShown = false;
    CToolBar m_wndToolBar;
    CAnswerDlg m_answerPane;
    CEditDlg m_editPane;
};
