#include "Resource.h"
#include "Template.h"

extern const DialogTemplate kQuizDialog;

namespace {

// The keys of the modes and the comment area are none that a text box uses.
constexpr MenuItemTemplate kFileItems[] = {
    {"新規作成", ID_FILE_CREATE, {}, "Ctrl+N"},
    {"開く", ID_FILE_OPEN, {}, "Ctrl+O"},
    {"保存", ID_FILE_SAVE, {}, "Ctrl+S"},
    {"終了", ID_FILE_QUIT, {}, "Ctrl+Q"},
};
constexpr MenuItemTemplate kModeItems[] = {
    {"解答", ID_MODE_ANSWER, {}, "Ctrl+1"},
    {"編集", ID_MODE_EDIT, {}, "Ctrl+2"},
};
constexpr MenuItemTemplate kViewItems[] = {
    {"コメント", ID_VIEW_COMMENT, {}, "Ctrl+3"},
};
constexpr MenuItemTemplate kPopups[] = {
    {"ファイル", 0, kFileItems},
    {"モード", 0, kModeItems},
    {"表示", 0, kViewItems},
};
constexpr MenuTemplate kMainMenu = {IDR_MAINMENU, kPopups};

// Exit has no button.
constexpr int kToolBarItems[] = {
    ID_FILE_CREATE, ID_FILE_OPEN, ID_FILE_SAVE, ID_SEPARATOR,
    ID_MODE_ANSWER, ID_MODE_EDIT, ID_SEPARATOR, ID_VIEW_COMMENT,
};
constexpr ToolBarTemplate kToolBar = {IDR_TOOLBAR, 16, 15, kToolBarItems};

} // namespace

// The main window: no controls of its own; the toolbar and the panes are made at start-up.
constinit const DialogTemplate kQuizDialog = {
    IDD_QUIZ_DIALOG,
    WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
    303,
    385,
    "MORVA",
    "ＭＳ Ｐゴシック",
    9,
    {},
    &kMainMenu,
};

const ToolBarTemplate* FindToolBarTemplate(int id) {
    return id == kToolBar.id ? &kToolBar : nullptr;
}
