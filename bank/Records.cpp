/*
 * Cuts a question file's text into records as views, not copies: the constructor trims the text,
 * Next moves m_start past one record per call, and RecordSpan joins a run of records back into one
 * stretch.
 */
#include "Records.h"

#include "FileFormat.h"

std::string_view ReadableText(std::string_view bytes) {
    return bytes.substr(0, bytes.find('\0'));
}

RecordWalk::RecordWalk(std::string_view bytes) : m_text(ReadableText(bytes)) {
    if (m_text.empty())
        return; // one empty record
    m_text.remove_suffix(m_text.back() == kLineFeed ? 1 : 0);
    m_done = m_text.empty(); // a text of one line feed
}

bool RecordWalk::Next(Record& record) {
    if (m_done)
        return false;
    std::size_t end = m_start;
    for (;; ++end) {
        end = m_text.find(kLineFeed, end);
        // In "a+\nb\nc" the line feed at 2 follows a plus and is passed over; the one at 4 ends
        // the record.
        if (end == std::string_view::npos || end == 0 || m_text[end - 1] != kPlus)
            break;
    }
    if (end == std::string_view::npos)
        end = m_text.size();
    record = {m_text.substr(m_start, end - m_start), m_start};
    m_done = end == m_text.size();
    m_start = end + 1;
    return true;
}

std::string_view RecordSpan(std::string_view text, const Record& first, const Record& last) {
    std::size_t end = last.offset + last.bytes.size();
    if (end > first.offset && text[end - 1] == kLineFeed && end < text.size())
        ++end;
    return text.substr(first.offset, end - first.offset);
}
