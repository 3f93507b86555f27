#pragma once

#include "Blocks.h"

#include <functional>
#include <string_view>
#include <vector>

// A file's bytes as read.
using FileBytes = std::vector<char, BlockAllocator<char>>;

// Takes the next piece of some content; false when it cannot take more (a write failed).
using ByteSink = std::function<bool(std::string_view piece)>;
