#pragma once

#include <QString>

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

// Code page 932 byte strings <-> what Qt widgets show. This is the program's one such conversion,
// and it keeps every byte: a byte that begins no character of the code page shows as a
// private-use character of its own and turns back into the same byte. A CR LF, a lone CR or a
// lone LF shows as one line break; a line break becomes CR LF again.

// `positions`, when given, holds ascending byte offsets into `bytes` and gets back, in their place,
// the index in the result of the character that starts at each (or of the next one, for an offset
// inside a character or a CR LF).
QString QStringFromBytes(std::string_view bytes, std::span<std::size_t> positions = {});

// How many characters of a text a control shows at most. Qt lays a paragraph out whole after every
// change, in time that grows with the square of a run it cannot break at: a longer text would
// stop the program for minutes.
inline constexpr qsizetype kShownCharacters = 20000;

struct ShownText {
    QString text;
    bool shortened; // only the start of the bytes is in `text`
};

// QStringFromBytes for a control: the whole text, or when it has more than kShownCharacters
// characters, a notice that only the start is shown (on a line of its own when `multiLine`) and
// then the first kShownCharacters. Only the start of `bytes` is read. Positions past the cut are
// given the cut's; all of them count the notice.
ShownText ShownQStringFromBytes(std::string_view bytes, bool multiLine,
                                std::span<std::size_t> positions = {});

// The start of `bytes` that ShownQStringFromBytes reads. It shows the part exactly as it shows the
// whole: the part of a longer text holds more characters than it shows, so it is shortened too.
// A control's member need hold no more of a text than this.
std::string_view ShownPart(std::string_view bytes);

// A character that code page 932 cannot hold becomes "?".
std::string BytesFromQString(const QString& text);

// False for a character that BytesFromQString turns into "?", so that a caller can refuse text
// before any of it is lost.
bool HasBytes(char32_t cp);
