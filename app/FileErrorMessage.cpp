#include "FileErrorMessage.h"

#include <QFile>

#include <cerrno>
#include <system_error>

namespace {

struct Reason {
    int number;
    const char* text; // UTF-8
};

// The reasons users meet, in their words.
constexpr Reason kReasons[] = {
    {ENOENT, "ファイルまたはフォルダーが見つかりません。"},
    {EACCES, "アクセスが許可されていません。"},
    {EPERM, "アクセスが許可されていません。"},
    {EISDIR, "ファイルではなくフォルダーです。"},
    {FileError::kNotRegularFile, "通常のファイルではありません (デバイスやパイプなど)。"},
    {ENOSPC, "ディスクの空き容量が足りません。"},
    {EDQUOT, "ディスク使用量の上限 (クォータ) を超えています。"},
    {EROFS, "読み取り専用のファイルシステムです。"},
    {ENAMETOOLONG, "ファイル名が長すぎます。"},
    {ENOMEM, "ファイルが大きすぎて、メモリーに読み込めません。"},
    {EFBIG, "ファイルが、書き込める大きさの上限を超えます。"},
    {EIO, "入出力エラーが発生しました。"},
};

QString ReasonText(int number) {
    for (const Reason& reason : kReasons)
        if (reason.number == number)
            return QString::fromUtf8(reason.text);
    return QStringLiteral("エラーが発生しました (%1)。")
        .arg(QString::fromLocal8Bit(std::generic_category().message(number)));
}

} // namespace

QString FileErrorMessage(const QString& headline, const FileError& error) {
    QString message =
        headline + u'\n' + QFile::decodeName(error.path.c_str()) + u'\n' + ReasonText(error.reason);
    if (error.step == FileError::Step::Restore)
        message +=
            QStringLiteral("\n元の内容も書き戻せませんでした。ファイルには途中までしか書かれて"
                           "いないおそれがあります。");
    if (error.step == FileError::Step::Close)
        message += QStringLiteral("\n新しい内容は最後まで書き込まれ、ディスクに書き出されましたが、"
                                  "そのあとファイルを閉じられませんでした。");
    return message;
}
