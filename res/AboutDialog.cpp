#include "Resource.h"
#include "Template.h"

extern const DialogTemplate kAboutDialog;

namespace {

constexpr ControlTemplate kControls[] = {
    {ControlKind::Static, IDC_STATIC, "128", 11, 17, 20, 20, SS_ICON},
    {ControlKind::Static, IDC_STATIC, "MORVA Version 1.0", 40, 10, 119, 8, SS_NOPREFIX | WS_GROUP},
    {ControlKind::PushButton, IDOK, "OK", 178, 7, 50, 14, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
};

} // namespace

// The About box: "OK", Enter, Esc and the close box end it.
constinit const DialogTemplate kAboutDialog = {
    IDD_ABOUTBOX,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
    235,
    55,
    "MORVAのﾊﾞｰｼﾞｮﾝ情報",
    "ＭＳ Ｐゴシック",
    9,
    kControls,
};
