#include "RichEdit.h"

#include "DataExchange.h"
#include "Text.h"

#include <QScrollBar>
#include <QTextEdit>

#include <vector>

void SetRichEditText(QTextEdit& box, const QString& text) {
    box.document()->setPlainText(text);
    box.verticalScrollBar()->setValue(0);
    box.horizontalScrollBar()->setValue(0);
}

void SetUnderlinedText(QTextEdit& box, std::string_view text,
                       std::span<const ByteRange> underlined) {
    std::vector<std::size_t> positions;
    positions.reserve(underlined.size() * 2);
    for (const ByteRange& range : underlined) {
        positions.push_back(range.first);
        positions.push_back(range.end);
    }
    const DeferredLayout once(box);
    const ShownText shown = ShownQStringFromBytes(text, true, positions);
    SetRichEditText(box, shown.text);
    SetShortened(&box, shown);
    QTextCharFormat underline;
    underline.setFontUnderline(true);
    QTextCursor cursor(box.document());
    for (std::size_t i = 0; i < positions.size(); i += 2) {
        cursor.setPosition(static_cast<int>(positions[i]));
        cursor.setPosition(static_cast<int>(positions[i + 1]), QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(underline);
    }
}

DeferredLayout::DeferredLayout(QTextEdit& box) : m_edit(box.document()) {
    m_edit.beginEditBlock();
}

DeferredLayout::~DeferredLayout() {
    m_edit.endEditBlock();
}
