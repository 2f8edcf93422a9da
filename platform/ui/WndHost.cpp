/*
 * Turns Qt events on a window's widgets into Win32-style messages and puts the window's surface on
 * the screen. WndHost::event gives an event to Translate, whose key, mouse and wheel helpers build
 * messages for Deliver; that lets PreTranslateChain take a message before the window's handler
 * sees it. WndFrameHost lays scroll bars around the client widget and reports their actions as
 * WM_HSCROLL and WM_VSCROLL. A handler may end its window at any message, so the hosts keep an
 * HWND and look the CWnd up again instead of holding a pointer. The last mouse place and the last
 * focus are shared by all windows.
 */
#include "platform/ui/WndHost_p.h"

#include "platform/core/MessageBox.h"
#include "platform/ui/BackingStore_p.h"
#include "platform/ui/Caret.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/KeyMap.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/WndRegistry.h"
#include "platform/ui/WndState_p.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QGridLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

// The last mouse position delivered per window, to drop moves that do not move.
QPoint g_lastMovePos(-100000, -100000);
// Only compared, never dereferenced, so it may outlive its widget. Leave clears it, so coming back
// at the same point counts as a move again.
QWidget* g_lastMoveWidget = nullptr;
// The window that had the focus last, for WM_SETFOCUS's "from".
HWND g_lastFocus = nullptr;

UINT MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods)
{
    UINT f = 0;
    if (buttons & Qt::LeftButton)
        f |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        f |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        f |= MK_MBUTTON;
    if (mods & Qt::ShiftModifier)
        f |= MK_SHIFT;
    if (mods & Qt::ControlModifier)
        f |= MK_CONTROL;
    return f;
}

// Mouse points are clamped into a confined cursor area.
QPoint ClampToClip(QWidget* widget, QPoint p)
{
    // The area is in screen coordinates, so the point is mapped there, clamped and mapped back.
    // Its right and bottom are exclusive: 100 to 200 lets x reach 199. The inner max() keeps the
    // bounds in order for an empty area, as std::clamp requires.
    RECT clip;
    if (!CursorConfinement(&clip))
        return p;
    QPoint g = widget->mapToGlobal(p);
    g.setX(std::clamp(g.x(), int(clip.left), std::max(int(clip.left), int(clip.right) - 1)));
    g.setY(std::clamp(g.y(), int(clip.top), std::max(int(clip.top), int(clip.bottom) - 1)));
    return widget->mapFromGlobal(g);
}

bool Deliver(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return WndHost::Deliver(wnd, message, wParam, lParam);
}

// The climb starts at the window itself, so a dialog counts as inside one.
bool InsideDialog(CWnd* wnd)
{
    for (CWnd* w = wnd; w; w = w->GetParent())
        if (w->GetWidget() && w->GetWidget()->inherits("QDialog"))
            return true;
    return false;
}

bool TranslateKey(CWnd* wnd, QKeyEvent* e, bool press)
{
    const KeyInfo key = KeyMap::Translate(*e);
    // Inside a dialog Tab, Enter and Esc belong to the dialog unless the window wants them.
    if (press && InsideDialog(wnd)) {
        const UINT code = wnd->OnGetDlgCode();
        const bool wantsAll = code & DLGC_WANTALLKEYS;
        // Returning false leaves the key to Qt, whose dialog moves the focus or presses a button.
        // DLGC_WANTTAB claims only Tab; Enter and Esc stay with the window only under
        // DLGC_WANTALLKEYS.
        if ((key.vk == VK_TAB && !(code & DLGC_WANTTAB) && !wantsAll) ||
            ((key.vk == VK_RETURN || key.vk == VK_ESCAPE) && !wantsAll))
            return false;
    }
    CWinApp::NoteInput();
    // Kept apart from wnd because the key message may end the window; from there on the handle
    // tells whether wnd can still be used.
    const HWND h = wnd->m_hWnd;
    if (key.vk) {
        const UINT msg = key.sys ? (press ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (press ? WM_KEYDOWN : WM_KEYUP);
        // A key swallowed before dispatch types nothing either.
        if (!Deliver(wnd, msg, key.vk, LPARAM(int32_t(key.lParam | (press ? 0u : 0xC0000000u)))))
            return true;
    }
    if (!press || !CWnd::FromHandle(h))
        return true;
    int refused = 0;
    // A double-byte character comes back as two bytes and so reaches the window as two messages,
    // which the handler has to join. The window is looked up before each byte, since the first may
    // already have ended it.
    const std::vector<BYTE> bytes = KeyMap::Chars(*e, key, &refused);
    for (BYTE b : bytes) {
        if (!CWnd::FromHandle(h))
            break;
        Deliver(wnd, key.sys ? WM_SYSCHAR : WM_CHAR, b, LPARAM(int32_t(key.lParam)));
    }
    for (int i = 0; i < refused; ++i)
        MessageBeep(0xFFFFFFFF);
    return true;
}

void TranslateCommit(CWnd* wnd, const QString& text)
{
    if (text.isEmpty())
        return;
    CWinApp::NoteInput();
    // A character outside GBK is left out with a beep; the others arrive byte by byte.
    int refused = 0;
    const std::vector<BYTE> bytes = KeyMap::TextToGbk(text, &refused);
    const HWND h = wnd->m_hWnd;
    for (BYTE b : bytes) {
        if (!CWnd::FromHandle(h))
            return;
        // The 1 is the repeat count in lParam: text from an input method has no key behind it to
        // give one.
        Deliver(wnd, WM_CHAR, b, 1);
    }
    for (int i = 0; i < refused; ++i)
        MessageBeep(0xFFFFFFFF);
}

// A double click of the middle button is reported as another WM_MBUTTONDOWN. Buttons beyond these
// three give 0, and TranslateMouse then leaves the event to Qt.
UINT ButtonMessage(Qt::MouseButton b, QEvent::Type t)
{
    const bool dbl = t == QEvent::MouseButtonDblClick;
    const bool down = t == QEvent::MouseButtonPress || dbl;
    switch (b) {
    case Qt::LeftButton: return dbl ? WM_LBUTTONDBLCLK : down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    case Qt::RightButton: return dbl ? WM_RBUTTONDBLCLK : down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    case Qt::MiddleButton: return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    default: return 0;
    }
}

// Each coordinate keeps its low 16 bits, so -5 travels as 0xFFFB. Points left of or above the
// window do occur during a capture, and the receiver must read both halves as signed.
LPARAM PointParam(QPoint p) { return MAKELPARAM(WORD(p.x()), WORD(p.y())); }

void SendSetCursor(CWnd* wnd, UINT mouseMessage)
{
    wnd->SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(wnd->m_hWnd), MAKELPARAM(HTCLIENT, WORD(mouseMessage)));
}

bool TranslateMouse(CWnd* wnd, QWidget* widget, QMouseEvent* e)
{
    // With the capture elsewhere, the capturing window gets the mouse.
    CWnd* target = CWnd::GetCapture() ? CWnd::GetCapture() : wnd;
    // The point is worked out anew from the screen position, because the event's own coordinates
    // belong to the widget under the mouse and not to the capturing one.
    QWidget* targetWidget = target->GetClientWidget() ? target->GetClientWidget() : widget;
    QPoint p = targetWidget->mapFromGlobal(e->globalPosition().toPoint());
    p = ClampToClip(targetWidget, p);
    Qt::MouseButtons buttons = e->buttons();
    if (e->type() == QEvent::MouseMove) {
        // Compared after the clamp, so a mouse pushed against the edge of a confined area sends no
        // further moves while its clamped point stays the same.
        if (p == g_lastMovePos && targetWidget == g_lastMoveWidget)
            return true;
        g_lastMovePos = p;
        g_lastMoveWidget = targetWidget;
        // Names the widget under the mouse before WM_SETCURSOR goes out, so that it is settled by
        // the time the handler picks a cursor.
        SetCursorHost(targetWidget);
        SendSetCursor(target, WM_MOUSEMOVE);
        Deliver(target, WM_MOUSEMOVE, MouseFlags(buttons, e->modifiers()), PointParam(p));
        return true;
    }
    const UINT msg = ButtonMessage(e->button(), e->type());
    if (!msg)
        return false;
    CWinApp::NoteInput();
    const HWND h = target->m_hWnd;
    // Only a press or a double click on a window without the focus asks for activation. The
    // handler may end the window, hence the lookup by handle before the button message.
    if (e->type() != QEvent::MouseButtonRelease && CWnd::GetFocus() != target)
        target->SendMessage(WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(target->GetTopLevelParent()->m_hWnd),
                            MAKELPARAM(HTCLIENT, WORD(msg)));
    if (!CWnd::FromHandle(h))
        return true;
    SendSetCursor(target, msg);
    Deliver(target, msg, MouseFlags(buttons, e->modifiers()), PointParam(p));
    return true;
}

bool TranslateWheel(CWnd* wnd, QWheelEvent* e)
{
    CWinApp::NoteInput();
    // A reference to the window's own remainder, so small turns add up across events. With
    // WHEEL_DELTA 120, three turns of 50 make 50, 100 and 150: the third sends one step and leaves
    // 30. Division rounds towards zero, so -150 gives one step back and leaves -30.
    int& rest = wnd->WheelRemainderRef();
    rest += e->angleDelta().y();
    const int steps = rest / WHEEL_DELTA;
    if (steps == 0)
        return true;
    // Settled before the message is sent, because the handler may end the window that holds the
    // remainder.
    rest -= steps * WHEEL_DELTA;
    const QPoint g = e->globalPosition().toPoint();
    const UINT flags = MouseFlags(e->buttons(), e->modifiers());
    // The wheel message carries the point in screen coordinates, unlike the button and move
    // messages.
    Deliver(wnd, WM_MOUSEWHEEL, MAKEWPARAM(WORD(flags), WORD(SHORT(steps * WHEEL_DELTA))), PointParam(g));
    return true;
}

} // namespace

// ---------------------------------------------------------------- WndHost

CWnd* WndHost::Wnd() const { return CWnd::FromHandle(m_hwnd); }

// False means that PreTranslateChain took the message, which TranslateKey uses to hold back the
// characters. True does not promise that the window still exists.
bool WndHost::Deliver(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    MSG msg;
    msg.hwnd = wnd->m_hWnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = GetTickCount();
    GetCursorPos(&msg.pt);
    if (wnd->PreTranslateChain(&msg))
        return false;
    // Looked up again after the chain ran, since code there may have ended the window.
    if (CWnd* target = CWnd::FromHandle(msg.hwnd))
        target->SendMessage(msg.message, msg.wParam, msg.lParam);
    return true;
}

// The CWnd's address serves as the handle. It is not cast back here: Wnd() asks FromHandle, so a
// window that is gone reads as null and not as a dangling pointer.
WndHost::WndHost(CWnd* wnd, QWidget* parent) : QWidget(parent), m_hwnd(reinterpret_cast<HWND>(wnd))
{
    // Qt no longer clears the background, so paintEvent has to cover every pixel of the region it
    // is given.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_InputMethodEnabled);
    // Without this Qt may merge repeated keys into one event, and the window would miss key
    // messages.
    setAttribute(Qt::WA_KeyCompression, false);
    setMouseTracking(true);
    // Qt does not move the focus here by click or Tab; it has to be set by a call.
    setFocusPolicy(Qt::NoFocus);
}

// True means that the event is finished; false lets Qt's own handling follow. The focus, resize
// and move cases send their message and still return false, because QWidget has its part to do as
// well.
bool WndHost::Translate(CWnd* wnd, QWidget* widget, QEvent* event)
{
    if (!wnd || !wnd->m_hWnd)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return TranslateKey(wnd, static_cast<QKeyEvent*>(event), event->type() == QEvent::KeyPress);
    case QEvent::ShortcutOverride: {
        // Keys go to the window first (accelerators run from PreTranslateMessage);
        // Alt with a letter stays with the menu bar's mnemonics, as on the platform.
        const auto mods = static_cast<QKeyEvent*>(event)->modifiers();
        // Ctrl together with Alt goes to the window, as AltGr can arrive as that pair and types
        // characters.
        if ((mods & Qt::AltModifier) && !(mods & Qt::ControlModifier))
            return false;
        // Accepting makes Qt deliver the key as an ordinary KeyPress instead of firing a shortcut.
        event->accept();
        return true;
    }
    case QEvent::InputMethod: {
        auto* im = static_cast<QInputMethodEvent*>(event);
        // The composed text is updated first, so when a commit comes with an empty composition the
        // old one is cleared before the characters reach the window.
        if (auto* host = qobject_cast<WndHost*>(widget))
            host->SetPreedit(im->preeditString());
        TranslateCommit(wnd, im->commitString());
        event->accept();
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        return TranslateMouse(wnd, widget, static_cast<QMouseEvent*>(event));
    case QEvent::Wheel:
        return TranslateWheel(wnd, static_cast<QWheelEvent*>(event));
    case QEvent::ContextMenu: {
        auto* ce = static_cast<QContextMenuEvent*>(event);
        // Mouse context menus come from WM_RBUTTONUP; only the keyboard's arrive here.
        if (ce->reason() == QContextMenuEvent::Keyboard)
            wnd->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(wnd->m_hWnd), MAKELPARAM(WORD(-1), WORD(-1)));
        event->accept();
        return true;
    }
    case QEvent::FocusIn: {
        // Kept as a handle and looked up here, so a window that has ended since gives null as the
        // one losing the focus.
        CWnd* old = CWnd::FromHandle(g_lastFocus);
        g_lastFocus = wnd->m_hWnd;
        wnd->SendMessage(WM_SETFOCUS, reinterpret_cast<WPARAM>(old && old != wnd ? old->m_hWnd : nullptr), 0);
        Caret::Instance().FocusChanged(wnd);
        return false;
    }
    case QEvent::FocusOut: {
        QWidget* next = QApplication::focusWidget();
        // Null when the focus leaves the application or goes to a widget without a CWnd;
        // WM_KILLFOCUS then names no window.
        CWnd* nextWnd = next && next != widget ? CWnd::FromWidget(next) : nullptr;
        wnd->SendMessage(WM_KILLFOCUS, reinterpret_cast<WPARAM>(nextWnd ? nextWnd->m_hWnd : nullptr), 0);
        Caret::Instance().FocusChanged(wnd);
        return false;
    }
    case QEvent::Resize:
        wnd->OnHostResized();
        return false;
    case QEvent::Move: {
        const QPoint p = widget->pos();
        wnd->SendMessage(WM_MOVE, 0, PointParam(p));
        return false;
    }
    case QEvent::Close:
        if (widget->isWindow()) {
            // The close is only a request: the event is ignored so that Qt does not hide the
            // window, and the WM_CLOSE handler decides whether it ends.
            wnd->SendMessage(WM_CLOSE);
            event->ignore();
            return true;
        }
        return false;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* de = static_cast<QDropEvent*>(event);
        if (!widget->acceptDrops() || !de->mimeData()->hasUrls())
            return false;
        de->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* de = static_cast<QDropEvent*>(event);
        if (!widget->acceptDrops())
            return false;
        // Links that are not local files are left out, and a drop with none left is refused. A
        // drag is judged only by whether it has URLs, so it can be accepted on the way and still
        // be refused at the drop.
        std::vector<CString> files;
        for (const QUrl& url : de->mimeData()->urls())
            if (url.isLocalFile())
                files.push_back(CString::FromQString(url.toLocalFile()));
        if (files.empty())
            return false;
        de->acceptProposedAction();
        CWinApp::NoteInput();
        // The list now belongs to the handler of WM_DROPFILES, which reads it with DragQueryFile
        // and frees it with DragFinish.
        wnd->SendMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop(std::move(files))), 0);
        return true;
    }
    case QEvent::Leave:
        g_lastMoveWidget = nullptr;
        return false;
    default:
        return false;
    }
}

bool WndHost::event(QEvent* event)
{
    if (event->type() == QEvent::Show)
        PopulateBackingStore(this);
    if (CWnd* wnd = Wnd(); wnd && Translate(wnd, this, event))
        return true;
    return QWidget::event(event);
}

bool WndHost::focusNextPrevChild(bool next)
{
    // Outside dialogs Tab is an ordinary key of the window.
    if (CWnd* wnd = Wnd(); wnd && !InsideDialog(wnd))
        return false;
    return QWidget::focusNextPrevChild(next);
}

namespace {

void DrawSurface(QPainter& p, const QImage& surface, const QRegion& region)
{
    if (CopyToBackingStore(p, surface, region))
        return;
    const qreal dpr = surface.devicePixelRatio();
    for (const QRect& r : region) {
        // The region is in widget units, the surface in device pixels: at ratio 2 a rectangle of
        // 10 by 10 at 5, 5 is read from 10, 10 with size 20 by 20.
        const QRectF src(QPointF(r.topLeft()) * dpr, QSizeF(r.size()) * dpr);
        p.drawImage(QRectF(r), surface, src);
    }
}

// A window that never drew on pixels: its picture if it has one, beyond it the
// blank colour (white, as a new surface) and the solid fills it kept.
void DrawWithoutSurface(QPainter& p, const WndUpdate& update, const QRegion& region)
{
    const QImage& picture = update.picture;
    const QRegion shown = region & picture.rect();
    if (!shown.isEmpty() && !CopyToBackingStore(p, picture, shown))
        for (const QRect& r : shown)
            p.drawImage(r.topLeft(), picture, r);
    // The fills cover only what the picture does not, so the two together fill the whole region.
    update.PaintFills(p, region - shown);
}

} // namespace

void WndHost::paintEvent(QPaintEvent* event)
{
    CWnd* wnd = Wnd();
    if (!wnd)
        return;
    WndUpdate& state = *wnd->m_update;
    // Has to come before RenderInvalid, which then finds the whole window marked for painting and
    // erasing.
    if (state.pictureGone && !wnd->m_surface) {
        // Only the screen held the picture: the window paints all of itself anew.
        state.region += rect();
        state.erase = true;
    }
    // RenderInvalid may draw more than Qt asked for. Qt clips this paint to the event's region, so
    // the rest is asked for again and shown by a later paint event.
    const QRegion extra = wnd->RenderInvalid() - event->region();
    if (!extra.isEmpty())
        update(extra);
    if (!Wnd())
        return; // the paint ended the window
    QPainter p(this);
    // Pixels are copied as they are, without blending their alpha with what the screen held.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    const QImage* surface = wnd->m_surface.get();
    if (surface)
        DrawSurface(p, *surface, event->region());
    else {
        DrawWithoutSurface(p, state, event->region());
        // The screen holds all of a picture shown once: the window lets go of it.
        if (state.pictureOnce && PaintsOnBackingStore(p, this)
            && (QRegion(state.picture.rect()) - event->region()).isEmpty()) {
            state.picture = QImage();
            state.pictureOnce = false;
            state.pictureGone = true;
        }
    }
    // Caret and composed text are drawn on the widget after the surface and not into it, so the
    // next paint of that area removes them.
    Caret::Instance().PaintOver(wnd, p);
    PaintPreedit(p);
}

void WndHost::SetPreedit(const QString& text)
{
    if (text == m_preedit)
        return;
    m_preedit = text;
    update();
}

void WndHost::PaintPreedit(QPainter& p) const
{
    // The text being composed shows at the caret, over the surface, until committed.
    if (m_preedit.isEmpty())
        return;
    // When the caret belongs to another window, the text goes to the top left corner in a box at
    // least 16 high. The box is 2 wider than the text, which starts 1 in, and the line along its
    // bottom marks it as not yet committed.
    const CRect caret = Caret::Instance().Owner() == Wnd() ? Caret::Instance().Rect() : CRect(0, 0, 0, 16);
    const QFontMetrics fm(font());
    const QRect box(caret.left, caret.top, fm.horizontalAdvance(m_preedit) + 2, std::max(int(caret.Height()), fm.height()));
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.fillRect(box, Qt::white);
    p.setPen(Qt::black);
    p.drawText(box.adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, m_preedit);
    p.drawLine(box.bottomLeft(), box.bottomRight());
}

QVariant WndHost::inputMethodQuery(Qt::InputMethodQuery query) const
{
    // Input methods place their candidate window by this rectangle. It is at least 1 by 1, so a
    // caret without width still marks a place.
    if (query == Qt::ImCursorRectangle && Wnd() && Caret::Instance().Owner() == Wnd()) {
        const CRect r = Caret::Instance().Rect();
        return QRect(r.left, r.top, std::max(r.Width(), 1), std::max(r.Height(), 1));
    }
    if (query == Qt::ImEnabled)
        return true;
    return QWidget::inputMethodQuery(query);
}

// ---------------------------------------------------------------- WndFrameHost

CWnd* WndFrameHost::Wnd() const { return CWnd::FromHandle(m_hwnd); }

WndFrameHost::WndFrameHost(CWnd* wnd, QWidget* parent, bool hbar, bool vbar)
    : QWidget(parent), m_hwnd(reinterpret_cast<HWND>(wnd))
{
    // The client goes into cell 0, 0 with the vertical bar to its right and the horizontal one
    // below, so hiding a bar gives its room to the client.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    m_hbar = new QScrollBar(Qt::Horizontal, this);
    m_vbar = new QScrollBar(Qt::Vertical, this);
    grid->addWidget(m_vbar, 0, 1);
    grid->addWidget(m_hbar, 1, 0);
    m_hbar->setVisible(hbar);
    m_vbar->setVisible(vbar);
    for (int bar : {SB_HORZ, SB_VERT}) {
        QScrollBar* b = Bar(bar);
        // With tracking off a drag moves the slider but not the value, which leaves the window to
        // decide on the position.
        b->setTracking(false);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QAbstractSlider::actionTriggered, this, [this, bar](int action) { OnAction(bar, action); });
        // Without tracking a dragged thumb moves no action: its moves are the thumb-track reports.
        connect(b, &QAbstractSlider::sliderMoved, this,
                [this, bar](int) { OnAction(bar, QAbstractSlider::SliderMove); });
        connect(b, &QAbstractSlider::sliderReleased, this, [this, bar] { OnReleased(bar); });
        b->setMouseTracking(true);
        b->installEventFilter(this);
        SyncBar(bar);
    }
}

void WndFrameHost::SetClient(QWidget* client)
{
    client->setParent(this);
    static_cast<QGridLayout*>(layout())->addWidget(client, 0, 0);
}

QScrollBar* WndFrameHost::Bar(int nBar) const { return nBar == SB_HORZ ? m_hbar : nBar == SB_VERT ? m_vbar : nullptr; }

void WndFrameHost::ShowBar(int nBar, bool show)
{
    if (QScrollBar* b = Bar(nBar))
        b->setVisible(show);
    // Done at once, so that the client already has its new size when CWnd::ShowScrollBar calls
    // OnHostResized.
    layout()->activate();
}

void WndFrameHost::SyncBar(int nBar)
{
    QScrollBar* b = Bar(nBar);
    if (!b)
        return;
    const BarInfo& i = Info(nBar);
    // While this is set OnAction ignores the bar, so an update made by the program does not come
    // back to the window as a scroll message.
    m_syncing = true;
    // Qt's maximum is the last position, not the last line, so the page is taken off as in
    // SetScrollPos: 0 to 99 with page 10 becomes 0 to 90.
    const int maxPos = i.page ? i.max - int(i.page) + 1 : i.max;
    b->setRange(i.min, std::max(i.min, maxPos));
    b->setPageStep(std::max<int>(int(i.page), 1));
    b->setValue(i.pos);
    // With tracking off the slider can stand apart from the value, so both are set.
    b->setSliderPosition(i.pos);
    m_syncing = false;
}

// The vertical names serve both bars, since the horizontal codes have the same values. Any other
// action maps to SB_ENDSCROLL, which OnAction takes as nothing to report.
UINT ScrollCodeOfAction(int sliderAction)
{
    switch (sliderAction) {
    case QAbstractSlider::SliderSingleStepAdd: return SB_LINEDOWN;
    case QAbstractSlider::SliderSingleStepSub: return SB_LINEUP;
    case QAbstractSlider::SliderPageStepAdd: return SB_PAGEDOWN;
    case QAbstractSlider::SliderPageStepSub: return SB_PAGEUP;
    case QAbstractSlider::SliderToMinimum: return SB_TOP;
    case QAbstractSlider::SliderToMaximum: return SB_BOTTOM;
    case QAbstractSlider::SliderMove: return SB_THUMBTRACK;
    default: return SB_ENDSCROLL;
    }
}

void WndFrameHost::OnAction(int nBar, int action)
{
    QScrollBar* b = Bar(nBar);
    if (!Wnd() || !b || m_syncing)
        return;
    const UINT code = ScrollCodeOfAction(action);
    if (code == SB_ENDSCROLL)
        return;
    // When Qt reports an action, the slider already stands where it would go while the value is
    // still the old one.
    const int track = b->sliderPosition();
    Info(nBar).trackPos = track;
    // The bar only reports; the window moves it with SetScrollPos.
    if (code != SB_THUMBTRACK) {
        // Puts the slider back, so that a window which ignores the message keeps its position.
        // From position 10, a line down reads 11 as track, returns the slider to 10 and sends
        // SB_LINEDOWN; the handler then calls SetScrollPos with 11. During a drag the thumb stays
        // under the mouse.
        m_syncing = true;
        b->setSliderPosition(Info(nBar).pos);
        m_syncing = false;
    }
    const UINT msg = nBar == SB_HORZ ? WM_HSCROLL : WM_VSCROLL;
    CWinApp::NoteInput();
    // Only 16 bits of the position fit here: 70000 arrives as 4464. The full value is in trackPos,
    // which GetScrollInfo returns.
    Wnd()->SendMessage(msg, MAKEWPARAM(WORD(code), WORD(track)), 0);
    // A drag gets its SB_ENDSCROLL from OnReleased instead. Wnd() is asked again because the first
    // message may have ended the window.
    if (code != SB_THUMBTRACK && Wnd())
        Wnd()->SendMessage(msg, MAKEWPARAM(WORD(SB_ENDSCROLL), 0), 0);
}

void WndFrameHost::OnReleased(int nBar)
{
    QScrollBar* b = Bar(nBar);
    if (!Wnd() || !b)
        return;
    const int track = b->sliderPosition();
    Info(nBar).trackPos = track;
    const UINT msg = nBar == SB_HORZ ? WM_HSCROLL : WM_VSCROLL;
    Wnd()->SendMessage(msg, MAKEWPARAM(WORD(SB_THUMBPOSITION), WORD(track)), 0);
    if (Wnd())
        Wnd()->SendMessage(msg, MAKEWPARAM(WORD(SB_ENDSCROLL), 0), 0);
    // Moves the thumb to the stored position, which snaps it back if the handler did not take the
    // dragged one.
    SyncBar(nBar);
}

bool WndFrameHost::event(QEvent* event)
{
    // Only these two are translated here, because the frame is the widget that moves and closes;
    // keys, mouse and painting reach the window through the client widget inside it.
    if (CWnd* wnd = Wnd(); wnd && (event->type() == QEvent::Move || event->type() == QEvent::Close)) {
        if (WndHost::Translate(wnd, this, event))
            return true;
    }
    return QWidget::event(event);
}

namespace {
// Hit-test codes of the window's own scroll bars.
constexpr UINT HTHSCROLL = 6;
constexpr UINT HTVSCROLL = 7;
} // namespace

bool WndFrameHost::eventFilter(QObject* watched, QEvent* event)
{
    CWnd* wnd = Wnd();
    auto* move = event->type() == QEvent::MouseMove ? static_cast<QMouseEvent*>(event) : nullptr;
    // Moves over a bar with no button down become WM_NCMOUSEMOVE in screen coordinates; a drag is
    // already reported as thumb tracking. The event still goes on to the bar.
    if (wnd && move && move->buttons() == Qt::NoButton && (watched == m_hbar || watched == m_vbar)) {
        const QPoint g = move->globalPosition().toPoint();
        WndHost::Deliver(wnd, WM_NCMOUSEMOVE, watched == m_vbar ? HTVSCROLL : HTHSCROLL,
                         MAKELPARAM(WORD(g.x()), WORD(g.y())));
    }
    return QWidget::eventFilter(watched, event);
}
