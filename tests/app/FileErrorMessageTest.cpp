#include "FileErrorMessage.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <system_error>

using namespace Qt::StringLiterals;

namespace {

TEST(FileErrorMessage, IsJapaneseAndNamesTheFile) {
    const struct {
        int reason;
        QString text;
    } cases[] = {
        {ENOENT, u"ファイルまたはフォルダーが見つかりません。"_s},
        {EACCES, u"アクセスが許可されていません。"_s},
        {EPERM, u"アクセスが許可されていません。"_s},
        {EISDIR, u"ファイルではなくフォルダーです。"_s},
        {FileError::kNotRegularFile, u"通常のファイルではありません (デバイスやパイプなど)。"_s},
        {ENOSPC, u"ディスクの空き容量が足りません。"_s},
        {EDQUOT, u"ディスク使用量の上限 (クォータ) を超えています。"_s},
        {EROFS, u"読み取り専用のファイルシステムです。"_s},
        {ENAMETOOLONG, u"ファイル名が長すぎます。"_s},
        {ENOMEM, u"ファイルが大きすぎて、メモリーに読み込めません。"_s},
        {EFBIG, u"ファイルが、書き込める大きさの上限を超えます。"_s},
        {EIO, u"入出力エラーが発生しました。"_s},
        // Any other reason in the system's own words.
        {ELOOP, u"エラーが発生しました ("_s +
                    QString::fromLocal8Bit(std::generic_category().message(ELOOP)) + u")。"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        const FileError error{FileError::Step::Write, c.reason, "/x/\xE5\x95\x8F\xE9\xA1\x8C.csv"};
        EXPECT_EQ(FileErrorMessage(u"ファイルを保存できませんでした。"_s, error),
                  u"ファイルを保存できませんでした。\n/x/問題.csv\n"_s + c.text);
    }
}

// A rewrite in place says what it left: a file that may be damaged when the old bytes could not
// go back, the new content whole when only the close after it failed.
TEST(FileErrorMessage, SaysWhatARewriteInPlaceLeft) {
    const struct {
        FileError error;
        QString message;
    } cases[] = {
        {{FileError::Step::Restore, ENOSPC, "/x/q.csv"},
         u"ディスクの空き容量が足りません。\n元の内容も書き戻せませんでした。ファイルには途中までし"
         u"か"
         u"書かれていないおそれがあります。"_s},
        {{FileError::Step::Close, EIO, "/x/q.csv"},
         u"入出力エラーが発生しました。\n新しい内容は最後まで書き込まれ、ディスクに書き出されました"
         u"が、"
         u"そのあとファイルを閉じられませんでした。"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.error.step));
        EXPECT_EQ(FileErrorMessage(u"ファイルを保存できませんでした。"_s, c.error),
                  u"ファイルを保存できませんでした。\n/x/q.csv\n"_s + c.message);
    }
}

} // namespace
