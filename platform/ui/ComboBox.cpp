/*
 * Wraps a QComboBox as a control that reports to its owner and can have its items drawn by the
 * class. Create stores the style before the window is made, because CreateHostWidget reads it to
 * decide on an edit field, and OnControlAttached then installs the owner-drawing helpers. What the
 * user does goes through Notify as WM_COMMAND to the window NotifyTarget finds. Methods that
 * change the texts or the selection block the box's signals meanwhile, so the program's own
 * changes are not reported as the user's.
 */
#include "platform/ui/ComboBox.h"

#include "platform/core/MessageBox.h"
#include "platform/core/String.h"
#include "platform/gdi/DC.h"
#include "platform/ui/ComboEditField_p.h"
#include "platform/ui/ControlBar.h"
#include "platform/ui/FrameWnd.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>

#include <functional>

IMPLEMENT_DYNAMIC(CComboBox, CWnd)

namespace {

// The data word has a role of its own, so storing it leaves the item's text alone.
constexpr int kDataRole = Qt::UserRole + 1;

// One item as the owner draws it, through a DC on an image of its size.
void PaintItem(CComboBox& box, QPainter* painter, const QRect& rect, int index, UINT state)
{
    if (rect.isEmpty())
        return;
    // A new QImage holds undefined pixels; DrawItemInto fills the whole rectangle before anything
    // else is drawn.
    QImage image(rect.size(), QImage::Format_RGB32);
    CDC dc;
    dc.AttachSurface(&image);
    box.DrawItemInto(&dc, index, CRect(0, 0, rect.width(), rect.height()), state);
    dc.DetachTarget();
    painter->drawImage(rect.topLeft(), image);
}

// Draws and measures the rows of the open list through the control: paint ends in its DrawItem and
// sizeHint in its MeasureItem, so overrides of these two decide how the list looks.
class OwnerDrawDelegate : public QStyledItemDelegate {
public:
    OwnerDrawDelegate(CComboBox* box, QObject* parent) : QStyledItemDelegate(parent), m_box(box) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        PaintItem(*m_box, painter, option.rect, index.row(), selected ? ODS_SELECTED | ODS_FOCUS : 0);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        MEASUREITEMSTRUCT mis;
        mis.CtlType = ODT_COMBOBOX;
        mis.CtlID = UINT(m_box->GetDlgCtrlID());
        mis.itemID = UINT(index.row());
        m_box->MeasureItem(&mis);
        // Only the height is the owner's choice; the width stays the one the view offers.
        return QSize(option.rect.width(), int(mis.itemHeight));
    }

private:
    CComboBox* m_box;
};

// The closed box: its frame and arrow as the style draws them, the current
// item as the owner does.
class OwnerDrawField : public QObject {
public:
    OwnerDrawField(CComboBox* box, QObject* parent) : QObject(parent), m_box(box) {}
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        auto* combo = qobject_cast<QComboBox*>(watched);
        if (!combo || e->type() != QEvent::Paint)
            return QObject::eventFilter(watched, e);
        QStylePainter painter(combo);
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = false;
        option.frame = true;
        option.subControls = QStyle::SC_All;
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        // With no current item the field stays as the style drew it. ODS_COMBOBOXEDIT lets a
        // DrawItem override tell this field from a row of the list.
        if (combo->currentIndex() >= 0)
            PaintItem(*m_box, &painter, field, combo->currentIndex(),
                      ODS_COMBOBOXEDIT | (combo->hasFocus() ? ODS_SELECTED | ODS_FOCUS : 0));
        // The paint event ends here; otherwise the box would paint itself over the owner's
        // drawing.
        return true;
    }

private:
    CComboBox* m_box;
};

// Enter in the edit field of a box made in code (a bar's box) is the command
// IDOK to the owner, as Enter is in a dialog: the box itself chooses nothing.
class EnterToOwner : public QObject {
public:
    EnterToOwner(CComboBox* box, QObject* parent) : QObject(parent), m_box(box) {}
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, e);
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return QObject::eventFilter(watched, e);
        if (CWnd* target = m_box->NotifyTarget())
            target->SendMessage(WM_COMMAND, MAKEWPARAM(WORD(IDOK), WORD(BN_CLICKED)), 0);
        // Enter is consumed even when there is no target, so the box never acts on it by itself.
        return true;
    }

private:
    CComboBox* m_box;
};

// A box made in code tells its owner when its list closes. Its list is made
// when it first opens: a delegate given before then waits for that.
class ClosingComboBox : public QComboBox {
public:
    ClosingComboBox(std::function<void()> closed, QWidget* parent) : QComboBox(parent), m_closed(std::move(closed)) {}
    void SetListDelegate(QAbstractItemDelegate* delegate) { m_listDelegate = delegate; }
    void showPopup() override
    {
        // Setting a delegate on a QComboBox reaches for its view and so makes the list, which is
        // why it waits until now. The pointer is cleared so that later openings do not set it
        // again.
        if (m_listDelegate) {
            setItemDelegate(m_listDelegate);
            m_listDelegate = nullptr;
        }
        m_bListMade = true;
        QComboBox::showPopup();
    }
    // Only a list that was open closes: hiding the box calls this too.
    void hidePopup() override
    {
        // The flag is tested first because view() would make a list that does not exist yet. The
        // state is read before the base call, which hides the list: hiding a box that was never
        // opened gives false and sends no notification.
        const bool open = m_bListMade && view()->isVisible();
        QComboBox::hidePopup();
        if (open)
            m_closed();
    }

private:
    std::function<void()> m_closed;
    QAbstractItemDelegate* m_listDelegate = nullptr; // owned by the box
    bool m_bListMade = false;
};

} // namespace

QWidget* CComboBox::CreateHostWidget(QWidget* parent, const CREATESTRUCT&)
{
    auto* box = new ClosingComboBox([this] { Notify(CBN_CLOSEUP); }, parent);
    // The list, made when it first opens, takes the editable box's look then.
    if ((m_dwCreateStyle & CBS_DROPDOWNLIST) == CBS_DROPDOWN)
        GiveComboEditField(box);
    // Text typed by the user never becomes an item of the list by itself.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->hide(); // until shown, or it would show with its parent
    // This signal comes from a choice by the user, also when the current item is picked again, and
    // not from SetCurSel.
    QObject::connect(box, &QComboBox::activated, box, [this] { Notify(CBN_SELENDOK); });
    QObject::connect(box, &QComboBox::editTextChanged, box, [this] { Notify(CBN_EDITCHANGE); });
    // The box holds the focus and hands keys to its edit field directly, past
    // any filter there: Enter is heard on the box, and on the field for keys
    // sent to it.
    if (QLineEdit* edit = box->lineEdit()) {
        // Each filter is a child of the object it watches and is deleted with it.
        box->installEventFilter(new EnterToOwner(this, box));
        edit->installEventFilter(new EnterToOwner(this, edit));
    }
    return box;
}

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    m_dwCreateStyle = dwStyle;
    if (!CWnd::Create(nullptr, nullptr, dwStyle | WS_CHILD, rect, pParentWnd, nID))
        return FALSE;
    if (QComboBox* box = Box())
        box->resize(rect.right - rect.left, box->sizeHint().height());
    OnControlAttached();
    return TRUE;
}

void CComboBox::OnControlAttached()
{
    QComboBox* box = Box();
    if (!box || !(GetStyle() & CBS_OWNERDRAWFIXED))
        return;
    auto* delegate = new OwnerDrawDelegate(this, box);
    // A box made by CreateHostWidget keeps the delegate until its list first opens; any other
    // combo box takes it at once. Either way the box is the delegate's parent and deletes it.
    if (auto* made = dynamic_cast<ClosingComboBox*>(box))
        made->SetListDelegate(delegate);
    else
        box->setItemDelegate(delegate);
    // An edit field shows its own text.
    if (!box->isEditable())
        box->installEventFilter(new OwnerDrawField(this, box));
}

// Null when there is no widget or it is not a combo box, so callers test the result before use.
QComboBox* CComboBox::Box() const { return qobject_cast<QComboBox*>(GetWidget()); }

// The parent; a box on a control bar tells the bar's frame, as the bar
// passes its children's notifications on.
CWnd* CComboBox::NotifyTarget() const
{
    CWnd* target = GetParent();
    if (target && target->IsKindOf(RUNTIME_CLASS(CControlBar)))
        target = target->GetParentFrame();
    // Can be null, for instance for a box without a parent; the callers then send nothing.
    return target;
}

void CComboBox::Notify(UINT code)
{
    // The control's id is the low word and the code the high word: id 1001 (0x3E9) with
    // CBN_CLOSEUP (8) gives 0x000803E9.
    if (CWnd* target = NotifyTarget())
        target->SendMessage(WM_COMMAND, MAKEWPARAM(WORD(GetDlgCtrlID()), WORD(code)), reinterpret_cast<LPARAM>(m_hWnd));
}

int CComboBox::AddString(const char* lpszString)
{
    QComboBox* box = Box();
    if (!box)
        return CB_ERR;
    // Qt may make the first item of an empty box current, which changes the text of an editable
    // one; with signals blocked this sends no CBN_EDITCHANGE.
    const QSignalBlocker quiet(box);
    box->addItem(CString(lpszString ? lpszString : "").ToQString());
    return box->count() - 1;
}

int CComboBox::AddStrings(const std::vector<CString>& texts)
{
    QComboBox* box = Box();
    if (!box || texts.empty())
        return CB_ERR;
    QStringList list;
    list.reserve(qsizetype(texts.size()));
    for (const CString& text : texts)
        list.append(text.ToQString());
    const QSignalBlocker quiet(box);
    box->addItems(list);
    return box->count() - 1;
}

void CComboBox::ResetContent()
{
    if (QComboBox* box = Box()) {
        const QSignalBlocker quiet(box);
        box->clear();
    }
}

int CComboBox::GetCount() const
{
    const QComboBox* box = Box();
    return box ? box->count() : 0;
}

int CComboBox::GetCurSel() const
{
    const QComboBox* box = Box();
    return box ? box->currentIndex() : CB_ERR;
}

int CComboBox::SetCurSel(int nSelect)
{
    QComboBox* box = Box();
    if (!box)
        return CB_ERR;
    const bool inside = nSelect >= 0 && nSelect < box->count();
    const QSignalBlocker quiet(box);
    // With 3 items, 2 selects the last one, while 3 and -1 both clear the selection and answer
    // CB_ERR. After a deliberate -1 that answer is therefore no failure.
    box->setCurrentIndex(inside ? nSelect : -1);
    return inside ? nSelect : CB_ERR;
}

int CComboBox::GetLBText(int nIndex, CString& rString) const
{
    const QComboBox* box = Box();
    // On CB_ERR rString keeps what it held.
    if (!box || nIndex < 0 || nIndex >= box->count())
        return CB_ERR;
    rString = CString::FromQString(box->itemText(nIndex));
    return rString.GetLength();
}

int CComboBox::SetItemData(int nIndex, ULONG_PTR dwItemData)
{
    QComboBox* box = Box();
    if (!box || nIndex < 0 || nIndex >= box->count())
        return CB_ERR;
    // Stored as a 64-bit number, so a pointer fits as well.
    box->setItemData(nIndex, QVariant::fromValue<qulonglong>(dwItemData), kDataRole);
    return 0;
}

ULONG_PTR CComboBox::GetItemData(int nIndex) const
{
    const QComboBox* box = Box();
    if (!box || nIndex < 0 || nIndex >= box->count())
        return ULONG_PTR(CB_ERR);
    // An item that was never given data reads as 0, because an empty variant converts to 0.
    return ULONG_PTR(box->itemData(nIndex, kDataRole).toULongLong());
}

int CComboBox::FindStringExact(int nStartAfter, const char* lpszString) const
{
    const QComboBox* box = Box();
    if (!box || !lpszString)
        return CB_ERR;
    const QString wanted = CString(lpszString).ToQString();
    const int n = box->count();
    // A start outside the list counts as -1, so the search begins at item 0. With 5 items and a
    // start of 3 the loop visits 4, 0, 1, 2 and 3: the start item itself comes last. In an empty
    // list the loop does not run, so the remainder by n is never taken with n at 0.
    const int start = nStartAfter < 0 || nStartAfter >= n ? -1 : nStartAfter;
    for (int k = 1; k <= n; ++k) {
        const int i = (start + k) % n;
        if (box->itemText(i).compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    }
    return CB_ERR;
}

// All items share one height, so index 0 and index 5 set the same value; MeasureItem hands it out
// when the list asks for a row's size.
int CComboBox::SetItemHeight(int nIndex, UINT cyItemHeight)
{
    (nIndex < 0 ? m_nFieldHeight : m_nItemHeight) = int(cyItemHeight);
    return 0;
}

int CComboBox::GetItemHeight(int nIndex) const { return nIndex < 0 ? m_nFieldHeight : m_nItemHeight; }

BOOL CComboBox::GetDroppedState() const
{
    const QComboBox* box = Box();
    return box && box->view() && box->view()->isVisible() ? TRUE : FALSE;
}

void CComboBox::ShowDropDown(BOOL bShowIt)
{
    // Both calls are virtual and reach ClosingComboBox, so a list opened from code gets its
    // waiting delegate and one closed from code sends CBN_CLOSEUP too.
    if (QComboBox* box = Box()) {
        if (bShowIt)
            box->showPopup();
        else
            box->hidePopup();
    }
}

void CComboBox::SetEditText(const char* lpszText)
{
    QComboBox* box = Box();
    // A box without an edit field ignores the text; it does not select an item that matches.
    if (!box || !box->isEditable())
        return;
    const QSignalBlocker quiet(box);
    box->setEditText(CString(lpszText ? lpszText : "").ToQString());
}

CString CComboBox::GetEditText() const
{
    const QComboBox* box = Box();
    return box ? CString::FromQString(box->currentText()) : CString();
}

void CComboBox::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    // A height that was never set, or set to 0, gives rows of 16 pixels.
    lpMeasureItemStruct->itemHeight = UINT(m_nItemHeight > 0 ? m_nItemHeight : 16);
}

void CComboBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CString text;
    // The background and colours are already set by DrawItemInto, so only the text is left to
    // draw. An index outside the list draws nothing.
    if (GetLBText(int(lpDrawItemStruct->itemID), text) != CB_ERR)
        lpDrawItemStruct->hDC->TextOut(lpDrawItemStruct->rcItem.left + 2, lpDrawItemStruct->rcItem.top + 1, text);
}

// Prepares the DC for DrawItem: the rectangle is filled and the text and background colours follow
// the selected state, so an override needs to draw only the content. List rows and the closed
// field both come through here, by way of PaintItem.
void CComboBox::DrawItemInto(CDC* dc, int index, const RECT& rect, UINT state)
{
    const bool selected = state & ODS_SELECTED;
    const COLORREF back = GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
    dc->FillSolidRect(&rect, back);
    dc->SetTextColor(GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    dc->SetBkColor(back);
    DRAWITEMSTRUCT dis;
    dis.CtlType = ODT_COMBOBOX;
    dis.CtlID = UINT(GetDlgCtrlID());
    dis.itemID = UINT(index);
    // A selected row in the list arrives with ODS_FOCUS as well, so its action is ODA_DRAWENTIRE
    // with ODA_FOCUS; an unselected row gets ODA_DRAWENTIRE alone.
    dis.itemAction = ODA_DRAWENTIRE | ((state & ODS_FOCUS) ? ODA_FOCUS : 0);
    dis.itemState = state;
    dis.hwndItem = m_hWnd;
    dis.hDC = dc;
    dis.rcItem = rect;
    dis.itemData = GetItemData(index);
    DrawItem(&dis);
}
