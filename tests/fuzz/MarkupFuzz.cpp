// Renders arbitrary bytes as a question text and checks that the underlined ranges are at most
// four, in order, and inside the displayed text as characters count.

#include "FuzzCheck.h"
#include "Markup.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const RenderedMarkup rendered = RenderMarkup(DisplayText(input));
    std::size_t characters = 0;
    for (std::size_t i = 0; i < rendered.text.size(); i += Cp932CharSize(rendered.text, i))
        ++characters;
    Check(rendered.rangeCount <= rendered.ranges.size(), "more than four ranges", input);
    std::size_t previousEnd = 0;
    for (std::size_t r = 0; r < rendered.rangeCount && r < rendered.ranges.size(); ++r) {
        const MarkupRange& range = rendered.ranges[r];
        Check(range.first <= range.end && range.end <= characters, "range outside the text", input);
        Check(range.first >= previousEnd, "ranges out of order or overlapping", input);
        previousEnd = range.end;
    }
    return 0;
}
