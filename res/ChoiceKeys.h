#pragma once

#include "Resource.h"
#include "Template.h"

// Both panes: Alt+A to Alt+D check (A) to (D).
inline constexpr AcceleratorTemplate kChoiceKeys[] = {
    {"Alt+A", IDC_CHOICE_A},
    {"Alt+B", IDC_CHOICE_B},
    {"Alt+C", IDC_CHOICE_C},
    {"Alt+D", IDC_CHOICE_D},
};
