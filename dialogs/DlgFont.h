// The font dialog (449) in its least form: the face and the point size of
// the run it is given. What the person changes is marked in the change
// record; the run is left alone.
#pragma once

#include "platform/core/LogFont.h"
#include "platform/ui/Dialog.h"
#include "units/CharFormatChange.h"

class CDlgFont : public CDialog {
public:
    static constexpr UINT IDD = 449;
    static constexpr int IDC_FACE = 1460;
    static constexpr int IDC_SIZE = 1461;

    // The change stays the caller's; its face points into the dialog, so it
    // is applied before the dialog goes.
    CDlgFont(const RunFormat& run, CharFormatChange* change, CWnd* pParent = nullptr);

    void DoDataExchange(CDataExchange* pDX) override;

    CString m_strFace;
    double m_fPoints = 0;

private:
    RunFormat m_run;
    CharFormatChange* m_pChange;
    LOGFONTA m_face;
};
