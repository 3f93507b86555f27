/*
 * Lays out the practice pane as compile-time data. The tables hold this pane's own controls,
 * JoinControls merges them with the pieces both panes share, and the template at the end refers to
 * the merged array and to the Alt keys. The template keeps only a span, so the array has to
 * outlive it.
 */
#include "ChoiceKeys.h"
#include "PaneControls.h"
#include "Resource.h"
#include "Template.h"

extern const DialogTemplate kAnswerDialog;

namespace {

constexpr ControlTemplate kQuestion[] = {
    {ControlKind::RichEdit, IDC_QUESTION, "", 7, 36, 325, 58,
     ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL | WS_TABSTOP, WS_EX_STATICEDGE, "問題文"},
    {ControlKind::PushButton, IDC_ACTION, "ANSWER", 146, 208, 43, 14, WS_TABSTOP},
};

constexpr ControlTemplate kComment[] = {
    {ControlKind::Edit, IDC_COMMENT, "", 7, 247, 325, 84, ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL,
     WS_EX_STATICEDGE, "解説"},
};

// WS_GROUP on (A) opens the radio group and WS_GROUP on the first text ends it, so the group holds
// just the four buttons.
constexpr ControlTemplate kChoices[] = {
    {ControlKind::AutoRadioButton, IDC_CHOICE_A, " (A)：", 54, 123, 30, 12, WS_GROUP | WS_TABSTOP},
    {ControlKind::AutoRadioButton, IDC_CHOICE_B, " (B)：", 54, 140, 30, 12, 0},
    {ControlKind::AutoRadioButton, IDC_CHOICE_C, " (C)：", 54, 157, 30, 12, 0},
    {ControlKind::AutoRadioButton, IDC_CHOICE_D, " (D)：", 54, 174, 30, 12, 0},
    {ControlKind::Static, IDC_CHOICE_TEXT_A, "so", 89, 125, 213, 8, SS_LEFT | WS_GROUP},
    {ControlKind::Static, IDC_CHOICE_TEXT_B, "if", 89, 142, 213, 8, SS_LEFT | WS_GROUP},
    {ControlKind::Static, IDC_CHOICE_TEXT_C, "that", 89, 159, 213, 8, SS_LEFT | WS_GROUP},
    {ControlKind::Static, IDC_CHOICE_TEXT_D, "which", 89, 176, 213, 8, SS_LEFT | WS_GROUP},
};

// The order of the pieces gives the Tab order: number, question, ANSWER, PREV, NEXT, Move,
// choices. KeyboardTest counts its Tab presses by it.
constexpr auto kControls =
    JoinControls(kNumberControl, kQuestion, kStepControls, kComment, kFrameControls, kChoices);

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
