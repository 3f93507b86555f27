#pragma once

#include "Bytes.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// What failed in a file operation, as data, so that each program words it in its own language.
struct FileError {
    // Restore: a rewrite in place failed and so did putting the old bytes back, so the file may
    // hold only part of either. Close: a rewrite in place wrote and flushed the new content
    // whole, and then closing the file failed.
    enum class Step { Open, Read, Write, Replace, Restore, Close };
    // Beside the system's error numbers: the path names a device, a pipe or a socket.
    static constexpr int kNotRegularFile = -1;

    Step step = Step::Open;
    int reason = 0; // an errno value, or kNotRegularFile
    std::string path;
};

// The error in the system's own words, for example "cannot open /x/y.csv: Permission denied".
std::string DescribeInEnglish(const FileError& error);

// Reads a regular file (after following links) whole. Opening never blocks, and anything else (a
// pipe, a device, a folder) is refused. A file too large for memory fails with ENOMEM. On failure
// `bytes` is left as it was.
bool ReadWholeFile(const std::string& path, FileBytes& bytes, FileError& error);

// Reads a regular file as ReadWholeFile does, but only up to its first zero byte, where a question
// file ends: `bytes` are those before it. The file is read in pieces, each looked through for a
// zero byte before the next is read, and what lies past one is neither read nor given memory.
// `afterZeroByte` gets, for a file with a zero byte, how many bytes follow it by the file's size,
// and nothing for a file without one.
bool ReadUpToZeroByte(const std::string& path, FileBytes& bytes,
                      std::optional<std::uintmax_t>& afterZeroByte, FileError& error);

// Content to be written, made as it is written: called once, it hands its pieces in order to the
// sink it is given, and may stop when the sink cannot take more. The whole content need never be
// in memory.
using FileContent = std::function<void(const ByteSink&)>;

// Content that is at hand whole.
inline FileContent Whole(std::string_view bytes) {
    return [bytes](const ByteSink& sink) { sink(bytes); };
}

// Replaces the file at `path` (through symbolic links, the file they lead to) only once the new
// content is complete: a temporary file beside it is written in full, flushed to disk and renamed
// over it. The temporary file never has more permission bits than the old file (or than the
// umask gives a new one); before the rename it gets the old file's bits, its POSIX ACL and other
// extended attributes, and as root its owner and group. Temporary files of earlier saves to the
// same target that died are removed; one a live save is writing is locked and kept. A target the
// user may not write is refused. Only when the file can be written but not replaced (the folder
// cannot be written, or it is sticky and the file another user's), the file is rewritten in place:
// locked, in one write of the whole new content, and any failure there puts the old bytes back.
// On failure no temporary file is left behind and the old file holds its old bytes, also when
// making the content throws (the exception goes on to the caller); only a failure with the step
// Restore or Close says otherwise for a rewrite in place, and a kill or crash during one can leave
// part of the new content.
bool WriteWholeFileAtomically(const std::string& path, const FileContent& content,
                              FileError& error);

inline bool WriteWholeFileAtomically(const std::string& path, std::string_view bytes,
                                     FileError& error) {
    return WriteWholeFileAtomically(path, Whole(bytes), error);
}
