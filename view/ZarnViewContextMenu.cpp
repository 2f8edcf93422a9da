// The form view's context menu: chosen by the document, by whether the
// current form is bound to the database and takes edits, and by what its
// active unit holds. Its commands go through the main window.
#include "view/ZarnView.h"
#include "view/ZarnView_p.h"

#include "app/MainFrame.h"
#include "app/PictureViewWnd.h"
#include "app/ZarnApp.h"
#include "project/ZarnDoc.h"
#include "forms/CellMenus.h"
#include "forms/RegularForm.h"
#include "grid/FormPopups.h"
#include "grid/TableForm.h"
#include "platform/gdi/DC.h"
#include "platform/ui/Menu.h"
#include "platform/ui/WinApp.h"
#include "res/ResourceIds.h"
#include "units/Unit.h"

#include <algorithm>

namespace
{

// Both ranges start at 32 and include their ends: 32 to 47 is tested for forms without a bound
// form, the wider 32 to 63 when the document has no project. Kind 50 thus passes only the second
// test.
constexpr int kFirstRecordFormKind = 32; // record, combined and the forms built on them
constexpr int kLastRegularFormKind = 47;
constexpr int kLastRecordFormKind = 63;
// Statistics items whose forms are charts.
constexpr int kChartStatisticsTypes[] = {0x2110, 0x2210, 0x2510, 0x2610};

// The two zeros stand in the slots that the other two tables fill with the formatted-text menus. A
// zero from Of counts as no match, so the choice moves on to the form's own menu.
constexpr CellMenus kReadOnlyCells{ResId::kPicReadOnlyMenu, ResId::kMetaReadOnlyMenu, ResId::kOleReadOnlyMenu,
                                   ResId::kFileReadOnlyMenu, 0, 0};
constexpr CellMenus kDynasetCells{ResId::kDynRecordsetPicMenu,  ResId::kDynRecordsetMetaMenu,
                                  ResId::kDynRecordsetOleMenu,  ResId::kFileContainerMenu,
                                  ResId::kFormattedTextObjMenu, ResId::kFormattedTextMenu};
constexpr CellMenus kRecordsetCells{ResId::kRecordsetPicMenu,   ResId::kRecordsetMetaMenu,
                                    ResId::kRecordsetOleMenu,   ResId::kFileContainerMenu,
                                    ResId::kFormattedTextObjMenu, ResId::kFormattedTextMenu};

bool InKinds(int kind, int first, int last) { return kind >= first && kind <= last; }

} // namespace

// Picks the menu by the first test that matches, so the order of the tests matters. A result of 0
// tells OnContextMenu to show nothing, either because there is no menu or because the form has
// already shown its own.
UINT CZarnView::ChooseContextMenu(CTableForm& form, CUnit& unit, POINT screen)
{
    const int kind = form.GetKind();
    const CZarnDoc* doc = GetDocument();
    if (doc && doc->HasNoProject())
        return InKinds(kind, kFirstRecordFormKind, kLastRecordFormKind) ? ResId::kRegularFormMenu : ResId::kInViewMenu;
    CRegularForm* bound = BoundForm(&form);
    if (!bound)
        return InKinds(kind, kFirstRecordFormKind, kLastRegularFormKind) ? ResId::kRecordCellMenu : ResId::kCellMenu;
    if (!bound->CanCommit()) {
        // A statistics form is settled before its cells are looked at. A negative id becomes 0
        // here and shows no menu, unlike the negative id further down, which falls back to the
        // read-only menu.
        if (form.IsStatForm())
            return UINT(std::max(form.GetContextMenuId(), 0));
        if (const UINT id = kReadOnlyCells.Of(unit))
            return id;
        if (form.CanMakeTrendChart())
            return ResId::kReportFormMenu;
        const int own = form.GetContextMenuId();
        return own < 0 ? ResId::kReadOnlyMenu : UINT(own);
    }
    if (bound->CanSortByColumn()) {
        const UINT id = kDynasetCells.Of(unit);
        return id ? id : ResId::kDynRecordsetMenu;
    }
    if (const UINT id = kRecordsetCells.Of(unit))
        return id;
    // ShowRecordMenu puts up a menu itself at the screen point. When it reports success, 0 keeps
    // the caller from opening a second one over it.
    return form.ShowRecordMenu(screen) ? 0 : ResId::kTableRecordMenu;
}

// A menu asked from the keyboard (a negative point) opens below the caret's
// line, inside the view's window.
CPoint CZarnView::KeyboardMenuPoint(CUnit& unit)
{
    CPoint point = unit.GetCaretPoint();
    {
        // The caret point is in logical units, so it needs the form's mapping from FormDC before
        // it can become a client and then a screen point. The block releases the DC as soon as the
        // conversion is done.
        FormDC dc(this);
        dc->LPtoDP(&point);
    }
    ClientToScreen(&point);
    point.y += unit.GetCaretLineHeight();
    CRect window;
    GetWindowRect(&window);
    // The right and bottom edges of a window rectangle lie just outside it, hence the minus one:
    // with left 100 and right 500, an x of 620 becomes 499.
    point.x = std::clamp(point.x, window.left, window.right - 1);
    point.y = std::clamp(point.y, window.top, window.bottom - 1);
    return point;
}

// The point is passed by reference because a keyboard request has no usable position: it is
// replaced by the window's centre, and OnContextMenu then tracks the menu there.
UINT CZarnView::ChooseMenuWithoutForm(CPoint& point)
{
    // A view without a document handles no command.
    const CZarnDoc* doc = GetDocument();
    if (!doc)
        return 0;
    CRect window;
    GetWindowRect(&window);
    if (point.x < 0 || point.y < 0)
        point = window.CenterPoint();
    const int type = doc->GetStatItemType();
    if (std::find(std::begin(kChartStatisticsTypes), std::end(kChartStatisticsTypes), type) !=
        std::end(kChartStatisticsTypes))
        return ResId::kGraphRptMenu;
    CZarnApp* app = CZarnApp::Get();
    CMainFrame* frame = app ? app->MainFrame() : nullptr;
    return frame && frame->IsBrowseMode() ? 0 : ResId::kNoTablesMenu;
}

void CZarnView::OnContextMenu(CWnd*, CPoint point)
{
    CZarnApp* app = CZarnApp::Get();
    CMainFrame* frame = app ? app->MainFrame() : nullptr;
    if (FormPopups::VisibleRecordHint() || FormPopups::VisibleSimpleInput())
        return;
    // While a picture view is shown, the request goes to that window instead, with the cursor's
    // present position packed into the message as two 16-bit halves.
    if (CPictureViewWnd* viewer = frame ? frame->GetShownPictureView() : nullptr) {
        CPoint cursor;
        GetCursorPos(&cursor);
        viewer->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(viewer->GetSafeHwnd()),
                            MAKELPARAM(WORD(cursor.x), WORD(cursor.y)));
        return;
    }
    CWnd* capture = CWnd::GetCapture();
    if (capture && capture != this)
        return;
    UINT id = 0;
    if (CTableForm* form = GetCurrentForm()) {
        CUnit* unit = form->GetActiveUnit();
        if (!unit)
            return;
        // The point must be settled before the menu is chosen, because ChooseContextMenu may hand
        // it to a form that opens its own menu there.
        if (point.x < 0 || point.y < 0)
            point = KeyboardMenuPoint(*unit);
        id = ChooseContextMenu(*form, *unit, point);
    } else {
        id = ChooseMenuWithoutForm(point);
    }
    CMenu menu;
    // Only a popup can be tracked, so the first submenu of the loaded resource is the one shown; a
    // resource without one shows nothing.
    if (!id || !menu.LoadMenu(id) || !menu.GetSubMenu(0))
        return;
    menu.GetSubMenu(0)->TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, AfxGetMainWnd());
}
