#pragma once

#include <new>
#include <optional>
#include <stdexcept>
#include <string_view>

// What stops either tool on one file, told alike by both as a problem of that file (exit status
// 2): memory that runs out, or a question whose texts reach 4 GiB together, more than a question
// can hold. Runs `work`; gives the reason when one of them stopped it.
template <class Work> std::optional<std::string_view> Unfinished(Work&& work) {
    try {
        work();
        return std::nullopt;
    } catch (const std::bad_alloc&) {
        return "out of memory";
    } catch (const std::length_error&) {
        return "a question too large: its texts reach 4 GiB together, more than one can hold";
    }
}
