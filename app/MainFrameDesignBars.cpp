// The designer's two design tool bars and its font boxes.
#include "app/MainFrame.h"

#include "app/ZarnApp.h"
#include "view/ZarnView.h"
#include "platform/core/StringTable.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/MDIChildWnd.h"
#include "res/ResourceIds.h"
#include "units/FontWidthText.h"

#include <cstdlib>
#include <iterator>
#include <vector>

namespace {

// CreateDesignBar gives this style to both design bars. WS_VISIBLE means they show as soon as they
// are made, which is why CreateDesignBars can mark the table bar as shown.
constexpr DWORD kDesignBarStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY
                                  | CBRS_SIZE_DYNAMIC;
const CRect kBarBorders(2, 2, 2, 2);
// A combo box is created at the height of its open list, not of its closed field. MakeRoom
// therefore asks for this height although the tool bar row is much lower.
constexpr int kOpenListHeight = 200;
constexpr int kSelectionFieldHeight = 16;

// Where a box sits: the zero-based index of a button in the loaded tool bar, and the width in
// pixels that the slot is stretched to. The font places index the main bar, the line places the
// table bar. Adding or removing a button ahead of a slot in the resource shifts the boxes, so
// these numbers must follow.
struct BoxPlace {
    int slot;
    int width;
};
constexpr BoxPlace kNamePlace{10, 189};
constexpr BoxPlace kSizePlace{19, 56};
constexpr BoxPlace kWidthPlace{38, 52};
constexpr BoxPlace kLineStylePlace{39, 90};
constexpr BoxPlace kLineWidthPlace{40, 52};

const char* const kSizes[] = {"8", "9", "10", "12", "14", "16", "18", "20", "22", "24", "26", "28", "30", "36", "42", "44", "72"};
// After the face's own width (FaceWidthText) first.
const char* const kWidths[] = {"8",  "9",  "10", "12", "14", "16", "18", "20", "22", "24", "26",
                               "28", "30", "32", "34", "36", "38", "40", "42", "44", "72"};
// Both are item indexes, not values: 1 is the second entry of kSizes. In the width box
// FaceWidthText takes item 0, so "8", the first of kWidths, is item 1.
constexpr int kFirstSize = 1;  // "9"
constexpr int kFirstWidth = 0; // the face's own width

// The rectangle of a slot made room for a box: the slot's width, the open list's height.
CRect MakeRoom(CToolBar& bar, const BoxPlace& place, UINT id)
{
    // For a separator the last argument is its width, not an image. The slot has to be widened
    // before GetItemRect is asked, so that the buttons after it have moved out of the box's way.
    bar.SetButtonInfo(place.slot, id, TBBS_SEPARATOR, place.width);
    CRect r;
    bar.GetItemRect(place.slot, &r);
    r.right = r.left + place.width;
    r.bottom = r.top + kOpenListHeight;
    return r;
}

// A number typed or chosen in a box: decimals allowed; FALSE for anything else.
BOOL ReadPoints(const CString& text, float* points)
{
    // The whole text must be a number: "10.5" gives 10.5, while an empty text (nothing read) and
    // "12pt" (stopped at "p") are refused. On refusal *points keeps its value. A negative number
    // is read like any other, so callers check the range.
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (end == text.GetString() || *end != '\0')
        return FALSE;
    *points = float(value);
    return TRUE;
}

// The form view the name and line boxes act on: the one that last lost the focus.
CZarnView* LastFocusView()
{
    CZarnApp* app = CZarnApp::Get();
    return app ? app->m_pLastFocusView : nullptr;
}

// The size and width boxes act on this view: the one in the active document window, whatever had
// the focus last. Null when no window is open or its active view is not a form view.
CZarnView* ActiveFormView(CMainFrame& frame)
{
    CMDIChildWnd* child = frame.MDIGetActive();
    return child ? dynamic_cast<CZarnView*>(child->GetActiveView()) : nullptr;
}

} // namespace

BOOL CMainFrame::CreateDesignBar(CToolBar& bar, UINT resource, UINT windowId, UINT titleId)
{
    if (!bar.CreateEx(this, TBSTYLE_FLAT, kDesignBarStyle, kBarBorders, windowId) || !bar.LoadToolBar(resource))
        return FALSE;
    bar.SetWindowText(LoadStringById(titleId));
    bar.SetBarStyle(bar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC);
    bar.EnableDocking(CBRS_ALIGN_ANY);
    EnableDocking(CBRS_ALIGN_ANY);
    // CreateEx docked the bar already: docking it again re-adds it to the frame's layout.
    return TRUE;
}

// The bars come before the boxes, because each box takes over a slot of a bar already loaded. The
// first failure ends the chain and is returned to the caller.
BOOL CMainFrame::CreateDesignBars()
{
    if (!CreateDesignBar(m_wndMainToolBar, ResId::kDesignToolBar, ResId::kMainToolBarWnd, ResId::kStrMainTools))
        return FALSE;
    if (!CreateDesignBar(m_wndTableToolBar, ResId::kTableToolBar, ResId::kTableToolBarWnd, ResId::kStrTableTools))
        return FALSE;
    m_bTableToolBarShown = 1;
    return CreateFontBoxes() && CreateLineBoxes();
}

BOOL CMainFrame::CreateLineBoxes()
{
    m_pLineStyleBox = std::make_unique<CLineStyleCombo>();
    if (!m_pLineStyleBox->CreateBox(MakeRoom(m_wndTableToolBar, kLineStylePlace, ResId::kLineStyleBox),
                                    &m_wndTableToolBar, ResId::kLineStyleBox))
        return FALSE;
    // The bar gets a plain pointer for the slot; the frame's unique_ptr stays the owner.
    m_wndTableToolBar.HoldControl(kLineStylePlace.slot, m_pLineStyleBox.get());

    m_pLineWidthBox = std::make_unique<CComboBox>();
    if (!m_pLineWidthBox->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST,
                                 MakeRoom(m_wndTableToolBar, kLineWidthPlace, ResId::kLineWidthBox),
                                 &m_wndTableToolBar, ResId::kLineWidthBox))
        return FALSE;
    m_pLineWidthBox->SetItemHeight(-1, kSelectionFieldHeight);
    std::vector<CString> widths;
    // Item i must stay entry i of kLineBoxWidths, since OnLineBoxChosen hands the view the index
    // and not the text. "%g" drops trailing zeros: 1.0 shows as "1", 0.5 as "0.5".
    for (const float points : CZarnView::kLineBoxWidths) {
        CString text;
        text.Format("%g", double(points));
        widths.push_back(text);
    }
    m_pLineWidthBox->AddStrings(widths);
    m_wndTableToolBar.HoldControl(kLineWidthPlace.slot, m_pLineWidthBox.get());
    return TRUE;
}

BOOL CMainFrame::CreateFontBoxes()
{
    CZarnApp* app = CZarnApp::Get();
    m_pFontNameBox = std::make_unique<CFontNameCombo>(1, CString::FromUtf8("字体："), 0);
    m_pFontNameBox->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL,
                           MakeRoom(m_wndMainToolBar, kNamePlace, ResId::kFontNameBox), &m_wndMainToolBar,
                           ResId::kFontNameBox);
    m_wndMainToolBar.HoldControl(kNamePlace.slot, m_pFontNameBox.get());
    EnumScreenFonts();
    if (app) {
        // The box works from the application's own list. Item i of the box stands for
        // m_screenFonts[i], and both OnFontNameChosen and ShowFontBoxFace count on that order.
        m_pFontNameBox->SetFontList(&app->m_screenFonts, &app->m_screenFontTypes);
        m_pFontNameBox->FillFromFontList(LoadStringById(ResId::kStrDefaultFace));
    }

    m_pFontSizeBox = std::make_unique<CComboBox>();
    if (!m_pFontSizeBox->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_GROUP | WS_TABSTOP | CBS_DROPDOWN,
                                MakeRoom(m_wndMainToolBar, kSizePlace, ResId::kFontSizeBox), &m_wndMainToolBar,
                                ResId::kFontSizeBox))
        return FALSE;
    m_pFontSizeBox->SetItemHeight(-1, kSelectionFieldHeight);
    m_pFontSizeBox->AddStrings(std::vector<CString>(std::begin(kSizes), std::end(kSizes)));
    m_pFontSizeBox->SetCurSel(kFirstSize);
    m_wndMainToolBar.HoldControl(kSizePlace.slot, m_pFontSizeBox.get());

    m_pFontWidthBox = std::make_unique<CComboBox>();
    if (!m_pFontWidthBox->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWN,
                                 MakeRoom(m_wndMainToolBar, kWidthPlace, ResId::kFontWidthBox), &m_wndMainToolBar,
                                 ResId::kFontWidthBox))
        return FALSE;
    m_pFontWidthBox->SetItemHeight(-1, kSelectionFieldHeight);
    std::vector<CString> widths{FaceWidthText()};
    widths.insert(widths.end(), std::begin(kWidths), std::end(kWidths));
    m_pFontWidthBox->AddStrings(widths);
    m_pFontWidthBox->SetCurSel(kFirstWidth);
    m_wndMainToolBar.HoldControl(kWidthPlace.slot, m_pFontWidthBox.get());

    // Done last, when all three boxes exist: they start disabled until EnableFontBoxes(TRUE) is
    // called.
    EnableFontBoxes(FALSE);
    return TRUE;
}

// Switches the m_fontBoxes state and the windows together, so the two agree. Boxes not yet made
// are passed over.
void CMainFrame::EnableFontBoxes(BOOL enable)
{
    m_fontBoxes.Enable(enable);
    for (CComboBox* box : {static_cast<CComboBox*>(m_pFontNameBox.get()), m_pFontSizeBox.get(), m_pFontWidthBox.get()})
        if (box && box->GetSafeHwnd())
            box->EnableWindow(enable);
}

namespace {
// A box shows `text`: its item when it has one, else in its edit field.
void ShowInBox(CComboBox* box, const CString& text)
{
    // A box already showing the text is left alone. Otherwise "10" selects its item in the size
    // box, while "10.5", which has none, goes into the edit field.
    if (!box || box->GetEditText() == text)
        return;
    const int index = box->FindStringExact(-1, text);
    if (index != CB_ERR)
        box->SetCurSel(index);
    else
        box->SetEditText(text);
}
} // namespace

// m_fontBoxes decides first whether the window has to change. An id other than kWidthBox is taken
// as the size box.
void CMainFrame::ShowFontBoxText(UINT box, const CString& text)
{
    if (!m_fontBoxes.ShowText(box, text))
        return;
    ShowInBox(box == CFontBoxes::kWidthBox ? m_pFontWidthBox.get() : m_pFontSizeBox.get(), text);
}

void CMainFrame::ShowFontBoxFace(const char* face)
{
    const CZarnApp* app = CZarnApp::Get();
    if (!m_fontBoxes.SelectFace(face) || !m_pFontNameBox || !app)
        return;
    // The first font with this face name wins, and its position is also the item to select. A face
    // not in the list leaves the selection as it was.
    for (size_t i = 0; i < app->m_screenFonts.size(); ++i)
        if (CString(face) == app->m_screenFonts[i].elfLogFont.lfFaceName) {
            m_pFontNameBox->SetCurSel(int(i));
            return;
        }
}

// The name box acts on the form view that last lost the focus, and gives it the focus back.
void CMainFrame::OnFontNameChosen()
{
    CZarnApp* app = CZarnApp::Get();
    CZarnView* view = app ? app->m_pLastFocusView : nullptr;
    const int index = m_pFontNameBox ? m_pFontNameBox->GetCurSel() : -1;
    // A missing application gives a null view, so testing the view first also covers the use of
    // app after it.
    if (!view || index < 0 || size_t(index) >= app->m_screenFonts.size())
        return;
    view->ApplyFontFace(app->m_screenFonts[size_t(index)].elfLogFont);
    view->SetFocus();
}

void CMainFrame::OnFontNameClosed()
{
    if (CZarnView* view = LastFocusView())
        view->SetFocus();
}

void CMainFrame::OnFontSizeChosen()
{
    CZarnView* view = ActiveFormView(*this);
    float points = 0;
    // Typed and picked sizes are both read from the edit field. Zero and negative sizes are
    // refused here, and then the focus stays in the box.
    if (!view || !m_pFontSizeBox || !ReadPoints(m_pFontSizeBox->GetEditText(), &points) || points <= 0)
        return;
    view->ApplyFontSize(points);
    view->SetFocus();
}

void CMainFrame::OnFontWidthChosen()
{
    CZarnView* view = ActiveFormView(*this);
    if (!view || !m_pFontWidthBox)
        return;
    const CString text = m_pFontWidthBox->GetEditText();
    float points = 0;
    // The face's own width skips ReadPoints and leaves points at 0, so ApplyFontWidth(0) stands
    // for it. A typed "0" has the same effect, which is why only negative widths are refused
    // below.
    if (!IsFaceWidthText(text) && !ReadPoints(text, &points))
        return;
    if (points < 0)
        return;
    view->ApplyFontWidth(points);
    view->SetFocus();
}

// Serves both line boxes: an id other than kLineStyleBox means the width box. The view is given
// the item's index, so the order of items in a box is part of the contract with it.
void CMainFrame::OnLineBoxChosen(UINT nID)
{
    CZarnView* view = LastFocusView();
    const bool style = nID == ResId::kLineStyleBox;
    CComboBox* box = style ? static_cast<CComboBox*>(m_pLineStyleBox.get()) : m_pLineWidthBox.get();
    const int index = box ? box->GetCurSel() : -1;
    if (!view || index < 0)
        return;
    if (style)
        view->ApplyLineStyleIndex(index);
    else
        view->ApplyLineWidthIndex(index);
    view->SetFocus();
}

// Typed text counts as chosen text. The query box's Enter comes with browse mode.
void CMainFrame::OnEnter()
{
    if (IsBrowseMode()) {
        OnQueryBoxEnter();
        return;
    }
    // Enter applies only the box that holds the focus; with the focus elsewhere it does nothing.
    if (m_pFontSizeBox && m_pFontSizeBox->HasFocusInside())
        OnFontSizeChosen();
    else if (m_pFontWidthBox && m_pFontWidthBox->HasFocusInside())
        OnFontWidthChosen();
}

void CMainFrame::OnTableTools()
{
    if (!m_wndTableToolBar.GetSafeHwnd())
        return;
    // The flag records the person's choice. Entering browse mode or a preview hides the bar
    // through ShowControlBar directly and leaves the flag unchanged.
    m_bTableToolBarShown = !m_wndTableToolBar.IsWindowVisible();
    ShowControlBar(&m_wndTableToolBar, m_bTableToolBarShown, FALSE);
}

void CMainFrame::OnUpdateTableTools(CCmdUI* pCmdUI)
{
    // The check follows the window itself and not m_bTableToolBarShown, so it is also right while
    // a mode has hidden the bar.
    pCmdUI->SetCheck(m_wndTableToolBar.GetSafeHwnd() && m_wndTableToolBar.IsWindowVisible() ? 1 : 0);
}

void CMainFrame::OnMainTools()
{
    if (m_wndMainToolBar.GetSafeHwnd())
        ShowControlBar(&m_wndMainToolBar, !m_wndMainToolBar.IsWindowVisible(), FALSE);
}

void CMainFrame::OnUpdateMainTools(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_wndMainToolBar.GetSafeHwnd() != nullptr);
    pCmdUI->SetCheck(m_wndMainToolBar.GetSafeHwnd() && m_wndMainToolBar.IsWindowVisible() ? 1 : 0);
}

void CMainFrame::OnStatusBarShown()
{
    if (m_wndStatusBar.GetSafeHwnd())
        ShowControlBar(&m_wndStatusBar, !m_wndStatusBar.IsWindowVisible(), FALSE);
}

void CMainFrame::OnUpdateStatusBarShown(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_wndStatusBar.GetSafeHwnd() && m_wndStatusBar.IsWindowVisible() ? 1 : 0);
}
