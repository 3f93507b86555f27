#pragma once

#include "Resource.h"
#include "Template.h"

#include <algorithm>
#include <array>
#include <cstddef>

// What the two panes' templates share, written once: the number field, the steps back and on, and
// the frame around a question (the Move button, the group boxes and the total). Each pane puts its
// own controls between them; the order is the template order, which is also the tab order.

inline constexpr ControlTemplate kNumberControl[] = {
    {ControlKind::Edit, IDC_NUMBER, "", 121, 9, 50, 12, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL,
     WS_EX_RIGHT, "問題番号"},
};

inline constexpr ControlTemplate kStepControls[] = {
    {ControlKind::PushButton, IDC_PREV, "<< PREV", 96, 208, 43, 14, WS_TABSTOP},
    {ControlKind::PushButton, IDC_NEXT, "NEXT >>", 198, 208, 43, 14, WS_TABSTOP},
};

inline constexpr ControlTemplate kFrameControls[] = {
    {ControlKind::PushButton, IDC_MOVE, "Move", 225, 8, 45, 15, BS_DEFPUSHBUTTON | WS_TABSTOP},
    {ControlKind::GroupBox, IDC_QUESTION_GROUP, "Question:", 0, 25, 339, 75, 0},
    {ControlKind::GroupBox, IDC_STATIC, "Comment:", 0, 233, 339, 106, 0},
    {ControlKind::Static, IDC_STATIC, "/", 177, 11, 11, 9, SS_LEFT | WS_GROUP},
    {ControlKind::Static, IDC_TOTAL, "Static", 188, 11, 31, 9, SS_LEFT | WS_GROUP},
    {ControlKind::GroupBox, IDC_STATIC, "Answer", 0, 108, 339, 90, 0},
};

// The pieces one after another, as one template's controls.
template <std::size_t... N>
constexpr std::array<ControlTemplate, (N + ...)>
JoinControls(const ControlTemplate (&... pieces)[N]) {
    std::array<ControlTemplate, (N + ...)> all{};
    auto at = all.begin();
    ((at = std::copy(pieces, pieces + N, at)), ...);
    return all;
}
