#pragma once

#include "Bytes.h"

#include <functional>
#include <string>
#include <string_view>

// Whole-file reading and writing. On failure both return false and put into `error` what failed
// and why, in the system's own words (for example "cannot open /x/y.csv: Permission denied").

bool ReadWholeFile(const std::string& path, FileBytes& bytes, std::string& error);

// Replaces the file at `path` only once the new content is complete: a temporary file in the same
// folder is written in full, flushed to disk, given the old file's permission bits and renamed
// over the target (through a symbolic link, over the link's target). On failure the old file is
// untouched and no temporary file is left behind.
// `content` is called once and gives the new content to the sink it is handed, piece by piece;
// each piece is written at once, so the whole content need never be in memory.
bool WriteWholeFileAtomically(const std::string& path,
                              const std::function<void(const ByteSink&)>& content,
                              std::string& error);

// The same for content that is at hand whole.
inline bool WriteWholeFileAtomically(const std::string& path, std::string_view bytes,
                                     std::string& error) {
    return WriteWholeFileAtomically(
        path, [bytes](const ByteSink& sink) { sink(bytes); }, error);
}
