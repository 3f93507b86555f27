#include "Resource.h"
#include "Template.h"

namespace {

struct StringEntry {
    int id;
    const char* text;
};

constexpr StringEntry kStrings[] = {
    {IDS_ABOUTBOX, "MORVA のﾊﾞｰｼﾞｮﾝ情報(&A)..."},
    {IDS_FIELD_QUESTION, "問題文"},
    {IDS_FIELD_CHOICE_A, "選択肢 (A)"},
    {IDS_FIELD_CHOICE_A + 1, "選択肢 (B)"},
    {IDS_FIELD_CHOICE_A + 2, "選択肢 (C)"},
    {IDS_FIELD_CHOICE_A + 3, "選択肢 (D)"},
    {IDS_FIELD_CORRECT, "正解"},
    {IDS_FIELD_COMMENT, "解説"},
};

} // namespace

const char* FindString(int id) {
    for (const StringEntry& entry : kStrings)
        if (entry.id == id)
            return entry.text;
    return nullptr;
}
