// The print-picture dialog (468): orientation, margins in centimetres and
// the scale of the one picture printed on its own page.
#pragma once

#include "platform/ui/Dialog.h"

class CDlgPrintPic : public CDialog {
public:
    enum { IDD = 468 };
    enum Orientation { kPortrait = 0, kLandscape = 1 };
    enum ScaleMode { kRestore = 0, kFitPage = 1, kFill = 2 };

    explicit CDlgPrintPic(CWnd* pParent = nullptr);

    int m_nOrientation = kPortrait;
    double m_dLeft = 2.54;
    double m_dRight = 2.54;
    double m_dTop = 2.54;
    double m_dBottom = 2.54;
    int m_nScaleMode = kRestore;
    double m_dScaleX = 100;
    double m_dScaleY = 100;

    void DoDataExchange(CDataExchange* pDX) override;
};
