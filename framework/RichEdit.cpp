/*
 * Fills a text box and paints its underlines by hand. SetUnderlinedText converts the bytes and
 * marks the ranges with a transparent underline format; paintEvent later looks for that format and
 * fills a bar at the underscore's height. The format is the only link between the two, so a box
 * without this paintEvent shows no line.
 */
#include "RichEdit.h"

#include "DataExchange.h"
#include "Text.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>
#include <vector>

void SetRichEditText(QTextEdit& box, const QString& text) {
    box.document()->setPlainText(text);
    box.verticalScrollBar()->setValue(0);
    box.horizontalScrollBar()->setValue(0);
}

void SetUnderlinedText(QTextEdit& box, std::string_view text,
                       std::span<const ByteRange> underlined) {
    // Flat pairs, so {2,5} and {8,9} become 2, 5, 8, 9. They go into the conversion as byte
    // offsets and are used after it as cursor positions.
    std::vector<std::size_t> positions;
    positions.reserve(underlined.size() * 2);
    for (const ByteRange& range : underlined) {
        positions.push_back(range.first);
        positions.push_back(range.end);
    }
    // Must come before the first change, so that the new text and its underlines fall into one
    // edit block.
    const DeferredLayout once(box);
    const ShownText shown = ShownQStringFromBytes(text, true, positions);
    SetRichEditText(box, shown.text);
    SetShortened(&box, shown);
    QTextCharFormat underline;
    underline.setFontUnderline(true);
    // Qt's own line stays invisible: the box draws it where the underscore lies.
    underline.setUnderlineColor(Qt::transparent);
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

namespace {

// Where the font draws "_" around the baseline, in pixels, on a screen of `ratio` device pixels a
// pixel: measured in the font that the screen draws, whose lines are hinted to its own pixels.
QRectF Underscore(QFont font, qreal ratio) {
    // A font sized in points reports a pixel size of -1. At ratio 1.5 a 13-pixel font is measured
    // at 20, and the result is divided back by 1.5.
    if (font.pixelSize() > 0)
        font.setPixelSize(qRound(font.pixelSize() * ratio));
    else
        font.setPointSizeF(font.pointSizeF() * ratio);
    const QRectF device = QFontMetricsF(font).tightBoundingRect(QStringLiteral("_"));
    return {device.topLeft() / ratio, device.size() / ratio};
}

} // namespace

void RichEditBox::paintEvent(QPaintEvent* event) {
    QTextEdit::paintEvent(event);
    QPainter painter(viewport());
    const qreal ratio = viewport()->devicePixelRatioF();
    // From here on coordinates are the document's, as the layout gives them.
    painter.translate(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    const QRectF shown =
        QRectF(viewport()->rect())
            .translated(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const QAbstractTextDocumentLayout* layout = document()->documentLayout();
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        const QRectF area = layout->blockBoundingRect(block);
        // Blocks run downwards, so none after this one can be in view.
        if (area.top() > shown.bottom())
            break;
        if (!area.intersects(shown))
            continue;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (!format.fontUnderline())
                continue;
            const QRectF underscore = Underscore(format.font(), ratio);
            const QColor colour = format.hasProperty(QTextFormat::ForegroundBrush)
                                      ? format.foreground().color()
                                      : palette().color(QPalette::Text);
            // Fragments count from the document's start, lines from the block's. A fragment at 105
            // of length 10, in a block at 100, covers 5 to 15; a first line of 12 characters takes
            // 5 to 12, the next line the rest.
            const int first = fragment.position() - block.position();
            const int end = first + fragment.length();
            const QTextLayout* lines = block.layout();
            for (int i = 0; i < lines->lineCount(); ++i) {
                const QTextLine line = lines->lineAt(i);
                const int from = std::max(first, line.textStart());
                const int to = std::min(end, line.textStart() + line.textLength());
                if (from >= to)
                    continue;
                const qreal left = line.cursorToX(from), right = line.cursorToX(to);
                // The underscore's top is relative to the baseline, which lies the ascent below
                // the line's top.
                const qreal top = area.top() + line.y() + line.ascent() + underscore.top();
                painter.fillRect(QRectF(area.left() + left, top, right - left,
                                        std::max(underscore.height(), 1 / ratio)),
                                 colour);
            }
        }
    }
}
