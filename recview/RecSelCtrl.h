// CRecSelCtrl: the record-hint popup. A topmost tool window that takes no
// focus, under a title band, holding the grid of the hint's records; the
// form or record list being typed into drives it with its keys, and the
// record picked in it fills that form's row or list's row. One per program,
// owned by the main frame.
#pragma once

#include "forms/RecordHintRequest.h"
#include "grid/FormPopups.h"
#include "platform/core/Point.h"
#include "platform/core/Rect.h"
#include "platform/ui/Wnd.h"

#include <functional>
#include <vector>

class CRecordsetView;
class CViewRequest;
class CRecViewForSelCtrl;
class CZarnDoc;
class IProjectDatabase;

// The record list that asked for a hint takes the picked record's values.
class IRecordHintTaker {
public:
    virtual ~IRecordHintTaker() = default;
    virtual void TakeRecordValues(CRecordsetView& hintGrid) = 0;
};

class CRecSelCtrl : public CWnd, public IRecordHintPopup {
public:
    static constexpr UINT kPopupId = 443;
    static constexpr UINT kGridId = 59649;
    static constexpr int kWidth = 400;
    static constexpr int kHeight = 200;
    static constexpr int kMarginLeft = 4;
    static constexpr int kTitleBand = 20;
    static constexpr int kMarginRight = 4;
    static constexpr int kMarginBottom = 4;

    CRecSelCtrl();
    ~CRecSelCtrl() override;

    // The hidden popup with its grid and document.
    BOOL CreatePopup();
    // Non-zero when the popup shows records.
    int ShowForUnit(const RecordHintRequest& request);
    int ShowForRecordList(CZarnDoc* doc, const CString& sql, const CString& field, const COleVariant& value,
                          const CRect& screen, IRecordHintTaker* owner);
    // Hands the current record to the form or list that asked.
    void PickRecord(int flag);
    void CloseGridRecordset();
    void Destroy();

    // Below the anchor at its left edge, inside the work area: at its right
    // edge the left becomes right - width, near its bottom it opens above.
    static CRect PlaceRect(const CRect& anchor, const CRect& workArea);
    void PlaceNear(const CRect& screen);

    CRecViewForSelCtrl* GetGrid() const { return m_pGrid; }
    // Once its window was closed the popup stays away: no list asks it again.
    BOOL IsClosed() const { return m_bClosed; }
    IRecordHintTaker* GetOwnerList() const { return m_pOwnerList; }

    // IRecordHintPopup
    int IsVisible() override;
    void AcceptCurrent() override;
    void PageUp() override;
    void PageDown() override;
    void MoveUp() override;
    void MoveDown() override;
    void HidePopup() override;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;

private:
    // Borrows the database the asker's records come from.
    void UseDatabase(CZarnDoc* doc);
    // Opens unless the popup shows the same SQL of the same database; places
    // a hidden popup. FALSE when nothing shows.
    BOOL OpenOrKeep(CViewRequest& request, CZarnDoc* doc, int kind, const CString& source, const CRect& screen);
    void KeyToGrid(UINT key);
    CRect GridRect() const;

    CZarnDoc* m_pDoc = nullptr;
    CRecViewForSelCtrl* m_pGrid = nullptr;
    int m_bClosed = 0;
    CPoint m_ptDrag{-1, -1};
    CRect m_rcTitle;
    // What a pick of a unit's hint writes: these fields into those columns.
    CStringArray m_pickFields;
    std::vector<int> m_pickColumns;
    IRecordHintTaker* m_pOwnerList = nullptr;
    IProjectDatabase* m_pDatabase = nullptr;
};

// The main frame's popup, made when first asked for; the frame installs the
// maker. Null while none is installed.
using RecSelCtrlMaker = std::function<CRecSelCtrl*()>;
RecSelCtrlMaker SetRecSelCtrlMaker(RecSelCtrlMaker maker);
CRecSelCtrl* GetMainRecSelCtrl();
