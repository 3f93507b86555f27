#pragma once

#include "Dialog.h"
#include "Resource.h"

// The About box: the icon, the program's name and version, and "OK".
class CAboutDlg : public CDialog {
public:
    enum { IDD = IDD_ABOUTBOX };

    CAboutDlg() : CDialog(IDD) {}
};
