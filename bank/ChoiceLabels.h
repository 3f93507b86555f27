#pragma once

#include <string_view>

// What the program and its tools call a question's four choices, in their order.
inline constexpr std::string_view kChoiceLabels[] = {"(A)", "(B)", "(C)", "(D)"};
