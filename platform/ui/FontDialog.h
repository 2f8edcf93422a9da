// CFontDialog: the standard font dialog over a LOGFONT (screen fonts, with
// effects); the chosen size also in tenths of a point.
#pragma once

#include "platform/core/LogFont.h"
#include "platform/core/Types.h"

class CWnd;

class CFontDialog {
public:
    explicit CFontDialog(const LOGFONTA* font = nullptr, CWnd* parent = nullptr);
    // IDOK with m_lf and the size taken from the choice, else IDCANCEL.
    int DoModal();
    int GetSize() const { return m_nSizeTenths; }

    LOGFONTA m_lf{};
    COLORREF m_color = 0;

private:
    CWnd* m_pParent;
    int m_nSizeTenths = 0;
};
