#pragma once

// Resource numbers. The two panes use the same control ids for the same roles.

inline constexpr int IDD_ABOUTBOX = 100;
inline constexpr int IDS_ABOUTBOX = 101; // the system menu's About item
inline constexpr int IDD_QUIZ_DIALOG = 102;
inline constexpr int IDR_MAINFRAME = 128; // the program's icon
inline constexpr int IDR_MAINMENU = 131;
inline constexpr int IDR_TOOLBAR = 133; // the toolbar and its bitmap
inline constexpr int IDD_ANSWER_DIALOG = 137;
inline constexpr int IDD_EDIT_DIALOG = 138;

// The names users know a question's fields by: IDS_FIELD_QUESTION + the field's number in a line
// of the question file.
inline constexpr int IDS_FIELD_QUESTION = 200;
inline constexpr int IDS_FIELD_CHOICE_A = 201; // to IDS_FIELD_CHOICE_A + 3 for (D)
inline constexpr int IDS_FIELD_CORRECT = 205;
inline constexpr int IDS_FIELD_COMMENT = 206;

inline constexpr int IDC_QUESTION = 1002; // the question text (rich edit in the practice pane)
inline constexpr int IDC_COMMENT = 1004;
inline constexpr int IDC_NEXT = 1009;   // "NEXT >>"
inline constexpr int IDC_PREV = 1010;   // "<< PREV"
inline constexpr int IDC_ACTION = 1011; // the pane's action button: "ANSWER" in the practice pane
inline constexpr int IDC_CLEAR = 1012;  // "Clear" in the editor pane
inline constexpr int IDC_QUESTION_GROUP = 1013;
inline constexpr int IDC_CHOICE_TEXT_A = 1014; // the practice pane's choice texts, A to D
inline constexpr int IDC_CHOICE_TEXT_B = 1015;
inline constexpr int IDC_CHOICE_TEXT_C = 1016;
inline constexpr int IDC_CHOICE_TEXT_D = 1017;
inline constexpr int IDC_TOTAL = 1018;
inline constexpr int IDC_NUMBER = 1020;
inline constexpr int IDC_MOVE = 1021;     // "Move"
inline constexpr int IDC_CHOICE_A = 1024; // the radio buttons (A) to (D)
inline constexpr int IDC_CHOICE_B = 1025;
inline constexpr int IDC_CHOICE_C = 1026;
inline constexpr int IDC_CHOICE_D = 1027;
inline constexpr int IDC_QUESTION_EDIT = 1028; // the editor pane's question text
inline constexpr int IDC_CHOICE_EDIT_A = 1030; // the editor pane's choice texts, A to D
inline constexpr int IDC_CHOICE_EDIT_B = 1031;
inline constexpr int IDC_CHOICE_EDIT_C = 1032;
inline constexpr int IDC_CHOICE_EDIT_D = 1033;

// The main window's commands, and the system menu's About item.
inline constexpr int IDM_ABOUTBOX = 16;
inline constexpr int ID_FILE_QUIT = 32774;
inline constexpr int ID_VIEW_COMMENT = 32780;
inline constexpr int ID_MODE_EDIT = 32783;
inline constexpr int ID_MODE_ANSWER = 32785;
inline constexpr int ID_FILE_CREATE = 32789;
inline constexpr int ID_FILE_OPEN = 57601;
inline constexpr int ID_FILE_SAVE = 57603;
