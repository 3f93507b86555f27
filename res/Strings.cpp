/*
 * Holds the program's texts in one constant table and finds them by id. FindString compares the
 * entries from the top and hands out the literal's own pointer, which stays valid as long as the
 * program runs and is not the caller's to free. Placeholders such as "%1" come back unfilled.
 */
#include "Resource.h"
#include "Template.h"

namespace {

struct StringEntry {
    int id;
    const char* text;
};

// The fields are found by adding to an id: IDS_FIELD_CHOICE_A + 2 is 203, "選択肢 (C)", and + 3 is
// 204, the last number before IDS_FIELD_CORRECT. Texts that begin with "に" or "は" continue a
// field's name and make no sentence alone. In the command for a file with a byte order mark, "tail
// -c +4" starts at the fourth byte and so drops the mark's three. The tests spell out several of
// these texts, so a new wording has to be made there too.
constexpr StringEntry kStrings[] = {
    {IDS_ABOUTBOX, "MORVA のﾊﾞｰｼﾞｮﾝ情報(&A)..."},
    {IDS_FIELD_QUESTION, "問題文"},
    {IDS_FIELD_CHOICE_A, "選択肢 (A)"},
    {IDS_FIELD_CHOICE_A + 1, "選択肢 (B)"},
    {IDS_FIELD_CHOICE_A + 2, "選択肢 (C)"},
    {IDS_FIELD_CHOICE_A + 3, "選択肢 (D)"},
    {IDS_FIELD_CORRECT, "正解"},
    {IDS_FIELD_COMMENT, "解説"},
    {IDS_CHOOSE_FILE, "ファイルを選択"},
    // "*" rather than "*.*": here a name need not have a dot to be a file.
    {IDS_FILTER_CSV, "CSV(*.csv)"},
    {IDS_FILTER_ALL, "すべてのファイル(*)"},
    {IDS_TOOLBAR_FAILED, "ツールバー初期化失敗"},
    {IDS_UNSAVED_QUESTIONS, "保存されていない問題があります。保存せずに続けますか？"},
    {IDS_CANNOT_READ, "ファイルを読み込めませんでした。"},
    {IDS_LIST_EMPTIED, "\n問題の一覧は空になりました。"},
    {IDS_AFTER_ZERO_BYTE,
     "このファイルは %1 バイト目 (先頭を 0 として) にゼロのバイトがあり、問題ファイルはそこで終わ"
     "ります。その後の %2 バイトは読み込んでいません。このファイルに保存すると、その部分は失われま"
     "す。"},
    {IDS_UTF8_NOTICE,
     "このファイルは UTF-8 で書かれているようです (%1 行目から)。MORVA は問題ファイルをシフト JIS "
     "(コードページ 932) として読むため、英数字以外の文字は文字化けして表示されます。\n\n変換するに"
     "は、表計算ソフトで保存した CSV なら\n  morva-sheet import FILE OUT.csv\nそれ以外の問題ファイ"
     "ルなら\n  %2\nとしてから、OUT.csv を開いてください。"},
    {IDS_UTF8_ICONV, "iconv -f UTF-8 -t CP932 FILE > OUT.csv"},
    {IDS_UTF8_ICONV_BOM, "tail -c +4 FILE | iconv -f UTF-8 -t CP932 > OUT.csv"},
    {IDS_CANNOT_SAVE, "ファイルを保存できませんでした。"},
    {IDS_SAVE_EMPTY_LIST,
     "問題が一つもない一覧を保存すると、読み込み直したときに空の問題が一つできます。"},
    {IDS_READ_BACK_DIFFERS,
     "保存したファイルを読み込み直すと、次の問題が今と違ってしまいます。半角の「\"」「+」などが入っ"
     "ていないか確かめてください。\n"},
    {IDS_READ_BACK_QUESTION, "\n問題 %1 の%2"},
    {IDS_READ_BACK_MORE, "\nほか %1 問"},
    {IDS_SAVE_ANYWAY, "\n\nこのまま保存しますか？"},
    {IDS_REASON_NOT_FOUND, "ファイルまたはフォルダーが見つかりません。"},
    {IDS_REASON_NOT_ALLOWED, "アクセスが許可されていません。"},
    {IDS_REASON_FOLDER, "ファイルではなくフォルダーです。"},
    {IDS_REASON_NOT_REGULAR, "通常のファイルではありません (デバイスやパイプなど)。"},
    {IDS_REASON_DISK_FULL, "ディスクの空き容量が足りません。"},
    {IDS_REASON_QUOTA, "ディスク使用量の上限 (クォータ) を超えています。"},
    {IDS_REASON_READ_ONLY, "読み取り専用のファイルシステムです。"},
    {IDS_REASON_NAME_TOO_LONG, "ファイル名が長すぎます。"},
    {IDS_REASON_NO_MEMORY, "ファイルが大きすぎて、メモリーに読み込めません。"},
    {IDS_REASON_TOO_BIG, "ファイルが、書き込める大きさの上限を超えます。"},
    {IDS_REASON_IO, "入出力エラーが発生しました。"},
    {IDS_REASON_OTHER, "エラーが発生しました (%1)。"},
    {IDS_RESTORE_FAILED,
     "\n元の内容も書き戻せませんでした。ファイルには途中までしか書かれていないおそれがあります。"},
    {IDS_CLOSE_FAILED,
     "\n新しい内容は最後まで書き込まれ、ディスクに書き出されましたが、そのあとファ"
     "イルを閉じられませんでした。"},
    {IDS_POSITION, "%1 / %2"},
    {IDS_WRONG_ANSWER, "不正解"},
    {IDS_NOT_ADDED, "問題は追加していません。"},
    {IDS_HAS_QUOTATION_MARK,
     "に半角の二重引用符「\"」が入っています。問題ファイルではこの記号が項目の区切りになるため、保"
     "存すると問題が崩れます。全角の「“」「”」に置き換えてください。"},
    {IDS_HAS_PLUS_SIGN,
     "に半角のプラス記号「+」が入っています。この記号は問題ファイルを読み込むときに消えてしまいま"
     "す。全角の「＋」に置き換えてください。"},
    {IDS_HAS_UNSAVABLE, "に、問題ファイルに保存できない文字"},
    {IDS_UNSAVABLE_SHOWN, "「%1」(%2)"},
    {IDS_REPLACE_IT, "が入っています。別の文字に置き換えてください。"},
    {IDS_SHOWN_SHORTENED,
     "は長すぎるため、先頭の一部だけを表示しています。この表示からは問題を追加できません。「Clear」"
     "で空にしてから入力してください。"},
};

} // namespace

const char* FindString(int id) {
    // The first match wins, so a second entry with the same id would never be returned.
    for (const StringEntry& entry : kStrings)
        if (entry.id == id)
            return entry.text;
    return nullptr;
}
