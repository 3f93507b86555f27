#include "Resource.h"
#include "Template.h"

namespace {

struct StringEntry {
    int id;
    const char* text;
};

constexpr StringEntry kStrings[] = {
    {IDS_ABOUTBOX, "MORVA のﾊﾞｰｼﾞｮﾝ情報(&A)..."},
};

} // namespace

const char* FindString(int id) {
    for (const StringEntry& entry : kStrings)
        if (entry.id == id)
            return entry.text;
    return nullptr;
}
