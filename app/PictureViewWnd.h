// The full-screen picture viewer: a topmost window that shows one cell's
// picture at the size asked and closes on a key or a click. Bound to a record
// set, it puts the record set back on the record it was shown for.
#pragma once

#include "platform/core/OleVariant.h"
#include "platform/ui/Wnd.h"

#include <cstddef>
#include <vector>

class CDaoRecordset;
class CUnit;

class CPictureViewWnd : public CWnd {
public:
    static constexpr UINT kWindowId = 59903;

    CPictureViewWnd() = default;
    BOOL Create();
    // Shows a copy of the packed DIB at width x height, centred; FALSE (and
    // nothing shown) when its header does not check.
    BOOL ShowBitmap(const void* dib, size_t length, int width, int height, CUnit* unit);
    // Keeps the record set, the picture field and the current record.
    void SetRecordset(CDaoRecordset* rs, int field);
    CDaoRecordset* GetRecordset() const { return m_pRecordset; }
    int GetField() const { return m_nField; }
    // The shown DIB (empty when none).
    const std::vector<BYTE>& GetDib() const { return m_dib; }
    void Close();

    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;

private:
    std::vector<BYTE> m_dib;
    CUnit* m_pUnit = nullptr;
    CDaoRecordset* m_pRecordset = nullptr;
    int m_nField = -1;
    COleVariant m_bookmark;
};
