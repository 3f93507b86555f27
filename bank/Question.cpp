/*
 * Checks CQuestion's size and destructor at compile time and reports oversized texts.
 */
#include "Question.h"

#include <stdexcept>
#include <type_traits>

static_assert(sizeof(CQuestion) <= 40, "a question costs this besides its texts");
static_assert(std::is_trivially_destructible_v<CQuestion>, "the list frees its storage whole");

void CQuestion::ThrowTooLong() {
    // EndsOf calls this before an end can wrap; 4294967295 bytes together still pass.
    throw std::length_error("the texts of one question reach 4 GiB");
}
