/*
 * Lays out the editor pane by merging its own tables with the shared pieces into one array, which
 * the template refers to. The radio buttons and NEW reuse the practice pane's ids, while the
 * question and the choice texts are edit boxes with ids of their own. The comment box stands
 * before NEW, so once shown it is a Tab stop between the text of (D) and NEW.
 */
#include "ChoiceKeys.h"
#include "PaneControls.h"
#include "Resource.h"
#include "Template.h"

// A const at namespace scope is local to its file by default; declaring it extern first lets
// Dialogs.cpp link to the definition below.
extern const DialogTemplate kEditDialog;

namespace {

constexpr std::uint32_t kChoiceEdit = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;

constexpr ControlTemplate kForm[] = {
    {ControlKind::Edit, IDC_QUESTION_EDIT, "", 7, 38, 326, 54,
     WS_BORDER | WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN, 0, "問題文"},
    {ControlKind::Edit, IDC_CHOICE_EDIT_A, "", 90, 123, 234, 12, kChoiceEdit, 0, "選択肢 (A)"},
    {ControlKind::Edit, IDC_CHOICE_EDIT_B, "", 90, 140, 234, 12, kChoiceEdit, 0, "選択肢 (B)"},
    {ControlKind::Edit, IDC_CHOICE_EDIT_C, "", 90, 157, 234, 12, kChoiceEdit, 0, "選択肢 (C)"},
    {ControlKind::Edit, IDC_CHOICE_EDIT_D, "", 90, 174, 234, 12, kChoiceEdit, 0, "選択肢 (D)"},
    {ControlKind::Edit, IDC_COMMENT, "", 6, 247, 325, 84,
     WS_BORDER | WS_VSCROLL | WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN, 0, "解説"},
    {ControlKind::PushButton, IDC_ACTION, "NEW", 146, 208, 43, 14, WS_TABSTOP},
};

constexpr ControlTemplate kChoices[] = {
    {ControlKind::AutoRadioButton, IDC_CHOICE_A, " (A)：", 54, 123, 36, 12, WS_GROUP | WS_TABSTOP},
    {ControlKind::AutoRadioButton, IDC_CHOICE_B, " (B)：", 54, 140, 36, 12, 0},
    {ControlKind::AutoRadioButton, IDC_CHOICE_C, " (C)：", 54, 157, 36, 12, 0},
    {ControlKind::AutoRadioButton, IDC_CHOICE_D, " (D)：", 54, 174, 36, 12, 0},
    {ControlKind::PushButton, IDC_CLEAR, "Clear", 263, 208, 43, 14, WS_TABSTOP},
};

constexpr auto kControls =
    JoinControls(kNumberControl, kForm, kStepControls, kFrameControls, kChoices);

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
