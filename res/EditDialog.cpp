#include "ChoiceKeys.h"
#include "Resource.h"
#include "Template.h"

extern const DialogTemplate kEditDialog;

namespace {

constexpr std::uint32_t kChoiceEdit = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;

constexpr ControlTemplate kControls[] = {
    {ControlKind::Edit, IDC_NUMBER, "", 121, 9, 50, 12, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL,
     WS_EX_RIGHT, "問題番号"},
    {ControlKind::Edit, IDC_QUESTION_EDIT, "", 7, 38, 326, 54,
     WS_BORDER | WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN, 0, "問題文"},
    {ControlKind::Edit, IDC_CHOICE_EDIT_A, "", 90, 123, 234, 12, kChoiceEdit, 0, "選択肢 (A)"},
    {ControlKind::Edit, IDC_CHOICE_EDIT_B, "", 90, 140, 234, 12, kChoiceEdit, 0, "選択肢 (B)"},
    {ControlKind::Edit, IDC_CHOICE_EDIT_C, "", 90, 157, 234, 12, kChoiceEdit, 0, "選択肢 (C)"},
    {ControlKind::Edit, IDC_CHOICE_EDIT_D, "", 90, 174, 234, 12, kChoiceEdit, 0, "選択肢 (D)"},
    {ControlKind::Edit, IDC_COMMENT, "", 6, 247, 325, 84,
     WS_BORDER | WS_VSCROLL | WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN, 0, "解説"},
    {ControlKind::PushButton, IDC_ACTION, "NEW", 146, 208, 43, 14, WS_TABSTOP},
    {ControlKind::PushButton, IDC_PREV, "<< PREV", 96, 208, 43, 14, WS_TABSTOP},
    {ControlKind::PushButton, IDC_NEXT, "NEXT >>", 198, 208, 43, 14, WS_TABSTOP},
    {ControlKind::PushButton, IDC_MOVE, "Move", 225, 8, 45, 15, BS_DEFPUSHBUTTON | WS_TABSTOP},
    {ControlKind::GroupBox, IDC_QUESTION_GROUP, "Question:", 0, 25, 339, 75, 0},
    {ControlKind::GroupBox, IDC_STATIC, "Comment:", 0, 233, 339, 106, 0},
    {ControlKind::Static, IDC_STATIC, "/", 177, 11, 11, 9, SS_LEFT | WS_GROUP},
    {ControlKind::Static, IDC_TOTAL, "Static", 188, 11, 31, 9, SS_LEFT | WS_GROUP},
    {ControlKind::GroupBox, IDC_STATIC, "Answer", 0, 108, 339, 90, 0},
    {ControlKind::AutoRadioButton, IDC_CHOICE_A, " (A)：", 54, 123, 36, 12, WS_GROUP | WS_TABSTOP},
    {ControlKind::AutoRadioButton, IDC_CHOICE_B, " (B)：", 54, 140, 36, 12, 0},
    {ControlKind::AutoRadioButton, IDC_CHOICE_C, " (C)：", 54, 157, 36, 12, 0},
    {ControlKind::AutoRadioButton, IDC_CHOICE_D, " (D)：", 54, 174, 36, 12, 0},
    {ControlKind::PushButton, IDC_CLEAR, "Clear", 263, 208, 43, 14, WS_TABSTOP},
};

} // namespace

// The editor pane: a hidden child, no caption, no frame.
constinit const DialogTemplate kEditDialog = {
    IDD_EDIT_DIALOG,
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
