#include "RichEdit.h"

#include "Text.h"

#include <QTextCursor>
#include <QTextEdit>

#include <vector>

void SetUnderlinedText(QTextEdit& box, std::string_view text,
                       std::span<const ByteRange> underlined) {
    std::vector<std::size_t> positions;
    positions.reserve(underlined.size() * 2);
    for (const ByteRange& range : underlined) {
        positions.push_back(range.first);
        positions.push_back(range.end);
    }
    box.setPlainText(QStringFromBytes(text, positions));
    QTextCharFormat underline;
    underline.setFontUnderline(true);
    QTextCursor cursor(box.document());
    for (std::size_t i = 0; i < positions.size(); i += 2) {
        cursor.setPosition(static_cast<int>(positions[i]));
        cursor.setPosition(static_cast<int>(positions[i + 1]), QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(underline);
    }
}
