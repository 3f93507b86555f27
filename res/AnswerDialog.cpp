#include "ChoiceKeys.h"
#include "Resource.h"
#include "Template.h"

extern const DialogTemplate kAnswerDialog;

namespace {

constexpr ControlTemplate kControls[] = {
    {ControlKind::Edit, IDC_NUMBER, "", 121, 9, 50, 12, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL,
     WS_EX_RIGHT, "問題番号"},
    {ControlKind::RichEdit, IDC_QUESTION, "", 7, 36, 325, 58,
     ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL | WS_TABSTOP, WS_EX_STATICEDGE, "問題文"},
    {ControlKind::PushButton, IDC_ACTION, "ANSWER", 146, 208, 43, 14, WS_TABSTOP},
    {ControlKind::PushButton, IDC_PREV, "<< PREV", 96, 208, 43, 14, WS_TABSTOP},
    {ControlKind::PushButton, IDC_NEXT, "NEXT >>", 198, 208, 43, 14, WS_TABSTOP},
    {ControlKind::Edit, IDC_COMMENT, "", 7, 247, 325, 84, ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL,
     WS_EX_STATICEDGE, "解説"},
    {ControlKind::PushButton, IDC_MOVE, "Move", 225, 8, 45, 15, BS_DEFPUSHBUTTON | WS_TABSTOP},
    {ControlKind::GroupBox, IDC_QUESTION_GROUP, "Question:", 0, 25, 339, 75, 0},
    {ControlKind::GroupBox, IDC_STATIC, "Comment:", 0, 233, 339, 106, 0},
    {ControlKind::Static, IDC_STATIC, "/", 177, 11, 11, 9, SS_LEFT | WS_GROUP},
    {ControlKind::Static, IDC_TOTAL, "Static", 188, 11, 31, 9, SS_LEFT | WS_GROUP},
    {ControlKind::GroupBox, IDC_STATIC, "Answer", 0, 108, 339, 90, 0},
    {ControlKind::AutoRadioButton, IDC_CHOICE_A, " (A)：", 54, 123, 30, 12, WS_GROUP | WS_TABSTOP},
    {ControlKind::AutoRadioButton, IDC_CHOICE_B, " (B)：", 54, 140, 30, 12, 0},
    {ControlKind::AutoRadioButton, IDC_CHOICE_C, " (C)：", 54, 157, 30, 12, 0},
    {ControlKind::AutoRadioButton, IDC_CHOICE_D, " (D)：", 54, 174, 30, 12, 0},
    {ControlKind::Static, IDC_CHOICE_TEXT_A, "so", 89, 125, 213, 8, SS_LEFT | WS_GROUP},
    {ControlKind::Static, IDC_CHOICE_TEXT_B, "if", 89, 142, 213, 8, SS_LEFT | WS_GROUP},
    {ControlKind::Static, IDC_CHOICE_TEXT_C, "that", 89, 159, 213, 8, SS_LEFT | WS_GROUP},
    {ControlKind::Static, IDC_CHOICE_TEXT_D, "which", 89, 176, 213, 8, SS_LEFT | WS_GROUP},
};

} // namespace

// The practice pane: a hidden child, no caption, no frame.
constinit const DialogTemplate kAnswerDialog = {
    IDD_ANSWER_DIALOG,
    WS_CHILD | DS_SETFONT | DS_FIXEDSYS,
    339,
    343,
    "",
    "MS Shell Dlg",
    8,
    kControls,
    nullptr,
    kChoiceKeys,
};
