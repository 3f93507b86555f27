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

// A rewrite in place that could not put the old bytes back says that the file may be damaged.
TEST(FileErrorMessage, SaysWhenTheOldContentCouldNotBePutBack) {
    const FileError error{FileError::Step::Restore, ENOSPC, "/x/q.csv"};
    EXPECT_EQ(FileErrorMessage(u"ファイルを保存できませんでした。"_s, error),
              u"ファイルを保存できませんでした。\n/x/q.csv\nディスクの空き容量が足りません。\n"
              u"元の内容も書き戻せませんでした。ファイルには途中までしか書かれていないおそれが"
              u"あります。"_s);
}

// A rewrite in place whose close failed after the new bytes were flushed says that they are there.
TEST(FileErrorMessage, SaysWhenTheNewContentIsWrittenButTheFileCouldNotBeClosed) {
    const FileError error{FileError::Step::Close, EIO, "/x/q.csv"};
    EXPECT_EQ(FileErrorMessage(u"ファイルを保存できませんでした。"_s, error),
              u"ファイルを保存できませんでした。\n/x/q.csv\n入出力エラーが発生しました。\n"
              u"新しい内容は最後まで書き込まれ、ディスクに書き出されましたが、そのあとファイルを"
              u"閉じられませんでした。"_s);
}

} // namespace
