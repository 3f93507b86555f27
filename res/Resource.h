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

// The program's messages and other texts, in res/Strings.cpp. "%1" and "%2" are filled in by the
// code that shows them; a text that starts with "\n" follows another.
// The question file dialog.
inline constexpr int IDS_CHOOSE_FILE = 300;
inline constexpr int IDS_FILTER_CSV = 301;
inline constexpr int IDS_FILTER_ALL = 302;
// The main window.
inline constexpr int IDS_TOOLBAR_FAILED = 310;
inline constexpr int IDS_UNSAVED_QUESTIONS = 311;
inline constexpr int IDS_CANNOT_READ = 312;
inline constexpr int IDS_LIST_EMPTIED = 313; // after IDS_CANNOT_READ's message
inline constexpr int IDS_AFTER_ZERO_BYTE = 314;
inline constexpr int IDS_UTF8_NOTICE = 315;
inline constexpr int IDS_UTF8_ICONV = 316;     // the command IDS_UTF8_NOTICE shows
inline constexpr int IDS_UTF8_ICONV_BOM = 317; // the same for a file with a byte order mark
inline constexpr int IDS_CANNOT_SAVE = 318;
inline constexpr int IDS_SAVE_EMPTY_LIST = 319;
inline constexpr int IDS_READ_BACK_DIFFERS = 320;
inline constexpr int IDS_READ_BACK_QUESTION = 321; // one question named, and its field
inline constexpr int IDS_READ_BACK_MORE = 322;     // how many more there are
inline constexpr int IDS_SAVE_ANYWAY = 323;
// Why a file could not be read or written (app/FileErrorMessage.cpp).
inline constexpr int IDS_REASON_NOT_FOUND = 330;
inline constexpr int IDS_REASON_NOT_ALLOWED = 331;
inline constexpr int IDS_REASON_FOLDER = 332;
inline constexpr int IDS_REASON_NOT_REGULAR = 333;
inline constexpr int IDS_REASON_DISK_FULL = 334;
inline constexpr int IDS_REASON_QUOTA = 335;
inline constexpr int IDS_REASON_READ_ONLY = 336;
inline constexpr int IDS_REASON_NAME_TOO_LONG = 337;
inline constexpr int IDS_REASON_NO_MEMORY = 338;
inline constexpr int IDS_REASON_TOO_BIG = 339;
inline constexpr int IDS_REASON_IO = 340;
inline constexpr int IDS_REASON_OTHER = 341; // with the system's own text
inline constexpr int IDS_RESTORE_FAILED = 342;
inline constexpr int IDS_CLOSE_FAILED = 343;
// The panes.
inline constexpr int IDS_POSITION = 350; // the number field's description: number / total
inline constexpr int IDS_WRONG_ANSWER = 351;
// The editor pane's refusals: the field's name, then the problem, then IDS_NOT_ADDED.
inline constexpr int IDS_NOT_ADDED = 360;
inline constexpr int IDS_HAS_QUOTATION_MARK = 361;
inline constexpr int IDS_HAS_PLUS_SIGN = 362;
inline constexpr int IDS_HAS_UNSAVABLE = 363;   // then the character
inline constexpr int IDS_UNSAVABLE_SHOWN = 364; // a printable character and its code
inline constexpr int IDS_REPLACE_IT = 365;      // after the character
inline constexpr int IDS_SHOWN_SHORTENED = 366;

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
