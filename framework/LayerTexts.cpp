/*
 * Looks up the dialog layer's own texts in a table indexed by the enum's value.
 */
#include "LayerTexts.h"

#include <iterator>

namespace {

// In the order of LayerText.
constexpr const char16_t* kTexts[] = {
    u"0 以上の整数を半角数字で入力してください。",
    u"%1 から %2 までの整数を入力してください。",
    u"移動(&M)",
    u"閉じる(&C)",
    u"はい",
    u"いいえ",
    u"フォルダー",
    u"ファイル",
    u" ファイル",
    u"［長すぎるため、先頭の %1 文字だけを表示しています］",
};
// Holds only while ShortenedNotice is the last enumerator; it catches a missing text, not two
// swapped ones.
static_assert(std::size(kTexts) == static_cast<std::size_t>(LayerText::ShortenedNotice) + 1);

} // namespace

QString LoadLayerText(LayerText text) {
    return QString::fromUtf16(kTexts[static_cast<std::size_t>(text)]);
}
