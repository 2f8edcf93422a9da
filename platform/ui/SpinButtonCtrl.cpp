/*
 * Builds an up-down control from two auto-repeating tool buttons and keeps its position in step
 * with a buddy edit. Arrow clicks and the buddy's Up and Down keys both end in Step, which reads
 * the value through BuddyValue, moves it within the range and writes it back through WriteBuddy.
 * m_nPos stands in when the buddy gives no number.
 */
#include "platform/ui/SpinButtonCtrl.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)

namespace {

// The Up and Down keys of the buddy step the control.
class ArrowKeyFilter : public QObject {
public:
    ArrowKeyFilter(CSpinButtonCtrl* spin, QObject* parent) : QObject(parent), m_spin(spin) {}
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_Up || key == Qt::Key_Down) {
                m_spin->Step(key == Qt::Key_Up ? 1 : -1);
                // True stops the key here, so the edit does not act on it as well.
                return true;
            }
        }
        return QObject::eventFilter(watched, e);
    }

private:
    CSpinButtonCtrl* m_spin;
};

QLineEdit* EditOf(CWnd* wnd) { return wnd ? qobject_cast<QLineEdit*>(wnd->GetWidget()) : nullptr; }

} // namespace

// Qt drops a destroyed filter from the object it watched, so the buddy keeps no way back to this
// control.
CSpinButtonCtrl::~CSpinButtonCtrl() { delete m_pKeyFilter; }

BOOL CSpinButtonCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::CreateEx(0, nullptr, nullptr, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

QWidget* CSpinButtonCtrl::CreateHostWidget(QWidget* parent, const CREATESTRUCT&)
{
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const int delta : {1, -1}) {
        auto* arrow = new QToolButton(box);
        arrow->setArrowType(delta > 0 ? Qt::UpArrow : Qt::DownArrow);
        arrow->setAutoRepeat(true);
        arrow->setFocusPolicy(Qt::NoFocus);
        arrow->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        layout->addWidget(arrow);
        QObject::connect(arrow, &QToolButton::clicked, box, [this, delta] { Step(delta); });
    }
    return box;
}

CWnd* CSpinButtonCtrl::SetBuddy(CWnd* pWndBuddy)
{
    CWnd* previous = m_pBuddy;
    delete m_pKeyFilter;
    m_pKeyFilter = nullptr;
    m_pBuddy = pWndBuddy;
    // The style is read only here: a UDS_ARROWKEYS set later takes effect at the next SetBuddy.
    if (QLineEdit* edit = EditOf(m_pBuddy); edit && (GetStyle() & UDS_ARROWKEYS)) {
        m_pKeyFilter = new ArrowKeyFilter(this, nullptr);
        edit->installEventFilter(m_pKeyFilter);
    }
    return previous;
}

void CSpinButtonCtrl::PlaceInsideBuddy(int width)
{
    QWidget* box = GetWidget();
    QWidget* buddy = m_pBuddy ? m_pBuddy->GetWidget() : nullptr;
    if (!box || !buddy || !box->parentWidget())
        return;
    // The two widgets may have different parents, so the point goes through the window's
    // coordinates. With a buddy 80 wide and a width of 16, the arrows start at 64 within it.
    const QPoint at = buddy->mapTo(box->parentWidget()->window(), QPoint(buddy->width() - width, 0));
    const QPoint local = box->parentWidget()->mapFrom(box->parentWidget()->window(), at);
    box->setGeometry(local.x(), local.y(), width, buddy->height());
    box->raise();
}

void CSpinButtonCtrl::SetRange32(int nLower, int nUpper)
{
    // Kept as given, even inverted; the position is not clamped to the new range until the next
    // SetPos or Step.
    m_nLower = nLower;
    m_nUpper = nUpper;
}

void CSpinButtonCtrl::GetRange32(int& nLower, int& nUpper) const
{
    nLower = m_nLower;
    nUpper = m_nUpper;
}

int CSpinButtonCtrl::BuddyValue() const
{
    const QLineEdit* edit = EditOf(m_pBuddy);
    if (!edit || !(GetStyle() & UDS_SETBUDDYINT))
        return m_nPos;
    bool ok = false;
    const int v = edit->text().trimmed().toInt(&ok);
    // Empty or non-numeric text gives the last position. A number is not clamped, so GetPos may
    // return a typed 500 in a range of 0 to 100.
    return ok ? v : m_nPos;
}

void CSpinButtonCtrl::WriteBuddy() const
{
    if (QLineEdit* edit = EditOf(m_pBuddy); edit && (GetStyle() & UDS_SETBUDDYINT)) {
        edit->setText(QString::number(m_nPos));
        edit->selectAll();
    }
}

int CSpinButtonCtrl::SetPos(int nPos)
{
    const int old = m_nPos;
    // std::clamp needs its bounds in order, which an inverted range does not have.
    m_nPos = std::clamp(nPos, std::min(m_nLower, m_nUpper), std::max(m_nLower, m_nUpper));
    WriteBuddy();
    return old;
}

int CSpinButtonCtrl::GetPos() const { return BuddyValue(); }

void CSpinButtonCtrl::Step(int delta)
{
    const int lo = std::min(m_nLower, m_nUpper);
    const int hi = std::max(m_nLower, m_nUpper);
    // An inverted range counts down as the arrow points up.
    const int step = m_nLower > m_nUpper ? -delta : delta;
    // Clamping first brings a typed 500 back to 100 in a range of 0 to 100, so a step down gives
    // 99. A step up gives 101, which becomes 0 with UDS_WRAP and otherwise 100.
    int next = std::clamp(BuddyValue(), lo, hi) + step;
    if (next > hi)
        next = (GetStyle() & UDS_WRAP) ? lo : hi;
    if (next < lo)
        next = (GetStyle() & UDS_WRAP) ? hi : lo;
    m_nPos = next;
    WriteBuddy();
}
