#include "QuizApp.h"

#include "QuizDlg.h"

CQuizApp theApp;

CQuizApp::CQuizApp() = default;

// The main window has emptied the list by now.
CQuizApp::~CQuizApp() = default;

bool CQuizApp::InitInstance() {
    CQuizDlg dlg(m_questions);
    // Before the run: the panes, made with no parent named, become this window's children, and
    // destroying it is how Exit ends the program.
    AfxSetMainWnd(&dlg);
    dlg.DoModal();
    return false;
}
