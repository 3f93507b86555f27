#pragma once

#include "QuestionList.h"

// The program: the question list for the whole run, and start-up. The one instance is theApp.
class CQuizApp {
public:
    CQuizApp();
    ~CQuizApp();

    CQuizApp(const CQuizApp&) = delete;
    CQuizApp& operator=(const CQuizApp&) = delete;

    // Runs the main window until it ends. Always false: nothing runs after it.
    bool InitInstance();

    CQuestionList m_questions;
};

extern CQuizApp theApp;
