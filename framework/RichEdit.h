#pragma once

#include <QTextCursor>
#include <QTextEdit>

#include <cstddef>
#include <span>
#include <string_view>

class QString;

// The rich edit box. It draws the underlines of its text itself, on the row where the font draws
// an underscore, so that an underlined "____" and the underline beside it make one line (Qt puts
// a font's underline a pixel or so above the underscore).
class RichEditBox final : public QTextEdit {
public:
    explicit RichEditBox(QWidget* parent) : QTextEdit(parent) {}

protected:
    void paintEvent(QPaintEvent* event) override;
};

struct ByteRange {
    std::size_t first, end; // byte offsets, end excluded
};

// Replaces the box's text, all of it in the default format, and shows its start. (The box's own
// setPlainText would give the new text the format at the caret, an underline if the user had
// clicked into an underlined part.)
void SetRichEditText(QTextEdit& box, const QString& text);

// Puts code page 932 `text` into the box: everything in the default format, the ranges
// (ascending) with an underline added (which a RichEditBox draws). At most kShownCharacters of it,
// as data exchange shows.
void SetUnderlinedText(QTextEdit& box, std::string_view text,
                       std::span<const ByteRange> underlined);

// While it lives, what is written into the box is laid out once, when it goes, instead of after
// every change: the text is laid out whole each time, which is most of the cost of showing it.
class DeferredLayout {
public:
    explicit DeferredLayout(QTextEdit& box);
    ~DeferredLayout();

    DeferredLayout(const DeferredLayout&) = delete;
    DeferredLayout& operator=(const DeferredLayout&) = delete;

private:
    QTextCursor m_edit;
};
