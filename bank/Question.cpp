#include "Question.h"

#include <limits>
#include <stdexcept>
#include <type_traits>

static_assert(sizeof(CQuestion) <= 40, "a question costs this besides its texts");
static_assert(std::is_trivially_destructible_v<CQuestion>, "the list frees its storage whole");

CQuestion::Ends CQuestion::EndsOf(const std::array<std::size_t, 6>& sizes) {
    Ends ends{};
    std::size_t end = 0;
    for (std::size_t k = 0; k < sizes.size(); ++k) {
        if (sizes[k] > std::numeric_limits<std::uint32_t>::max() - end)
            throw std::length_error("the texts of one question reach 4 GiB");
        end += sizes[k];
        ends[k] = static_cast<std::uint32_t>(end);
    }
    return ends;
}
