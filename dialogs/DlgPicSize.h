// The picture size dialog (419): an inline picture's natural and current
// size, and the new size to show it at, all in pixels.
#pragma once

#include "platform/ui/Dialog.h"

class CDlgPicSize : public CDialog {
public:
    static constexpr UINT IDD = 419;
    static constexpr UINT kLeast = 4;
    static constexpr UINT kMost = 10000;

    explicit CDlgPicSize(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    UINT m_nNaturalHeight = 0;
    UINT m_nNaturalWidth = 0;
    UINT m_nCurrentHeight = 0;
    UINT m_nCurrentWidth = 0;
    UINT m_nNewHeight = 0;
    UINT m_nNewWidth = 0;

private:
    // OK waits for a change of the new size.
    void OnNewSizeChanged();
};
