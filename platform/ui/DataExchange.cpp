/*
 * Moves values between a dialog's members and its controls, in the direction m_bSaveAndValidate
 * gives. Each DDX_ function finds its control through PrepareCtrl or PrepareEditCtrl, which store
 * the id in the exchange object. The DDV_ checks take no id and work on that stored one, so each
 * must directly follow the DDX_ call of its control. A refused value shows a message and leaves by
 * an exception from Fail, so the fields after it are not exchanged, while members saved before it
 * keep their new values.
 */
#include "platform/ui/DataExchange.h"

#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "platform/core/NumberParse.h"
#include "platform/ui/LineEditText_p.h"
#include "platform/ui/Wnd.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QValidator>

#include <limits>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// Limits an edit to a number of GBK bytes, as the platform's ANSI edits count.
class GbkLengthValidator : public QValidator {
public:
    GbkLengthValidator(int maxBytes, QObject* parent) : QValidator(parent), m_max(maxBytes) {}
    // Invalid, rather than Intermediate, makes the edit reject the change at once. Counting GBK
    // bytes means that with a limit of 4 two Chinese characters fit and a third is refused.
    State validate(QString& input, int&) const override
    {
        return CString::FromQString(input).GetLength() <= m_max ? Acceptable : Invalid;
    }

private:
    int m_max;
};

QString ControlText(QWidget* w)
{
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* t = qobject_cast<QTextEdit*>(w))
        return t->toPlainText();
    if (auto* p = qobject_cast<QPlainTextEdit*>(w))
        return p->toPlainText();
    if (auto* s = qobject_cast<QAbstractSpinBox*>(w))
        return s->text();
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentText();
    // Other widgets are read through the window object that wraps them; one without a wrapper
    // gives an empty text.
    CString s;
    if (CWnd* wnd = CWnd::FromWidget(w))
        wnd->GetWindowText(s);
    return s.ToQString();
}

void SetControlText(QWidget* w, const QString& text)
{
    if (auto* e = qobject_cast<QLineEdit*>(w))
        SetLineEditText(e, text);
    else if (auto* t = qobject_cast<QTextEdit*>(w))
        t->setPlainText(text);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(w))
        p->setPlainText(text);
    else if (CWnd* wnd = CWnd::FromWidget(w))
        wnd->SetWindowText(CString::FromQString(text));
}

// Does not return: Fail throws. Callers rely on this and have no return after it, so a refused
// value never reaches the member.
void Refuse(CDataExchange* pDX, const CString& message)
{
    AfxMessageBox(message, MB_ICONEXCLAMATION);
    pDX->Fail();
}

// The whole text must be the number; spaces around it are allowed.
bool ParseLong(const CString& text, long long& out)
{
    int64_t value = 0;
    // Accepts the full 64-bit range; the caller narrows it to the member's type. On failure out is
    // left alone.
    if (ParseInteger(text, value, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max())
        != NumberParse::Ok)
        return false;
    out = value;
    return true;
}

bool ParseReal(const CString& text, double& out)
{
    return ParseDouble(text, out) == NumberParse::Ok;
}

// lo and hi are the limits of T, checked in 64 bits before the cast, so that an edit holding
// 4294967296 is refused for a UINT instead of wrapping to 0.
template <class T>
void ExchangeInteger(CDataExchange* pDX, int nIDC, T& value, long long lo, long long hi)
{
    QWidget* w = pDX->PrepareEditCtrl(nIDC);
    auto* spin = qobject_cast<QSpinBox*>(w);
    if (!pDX->m_bSaveAndValidate) {
        if (spin) {
            // The spin box must not clamp the value before its own range is set.
            const int v = int(value);
            // The range only ever widens here: 0 to 99 with a value of 150 becomes 0 to 150. A
            // range check called afterwards sets the final limits.
            spin->setRange(std::min(spin->minimum(), v), std::max(spin->maximum(), v));
            spin->setValue(v);
        } else {
            SetControlText(w, QString::number(value));
        }
        return;
    }
    if (spin) {
        // Takes in text that was typed but not yet committed, which value() might otherwise miss.
        spin->interpretText();
        value = T(spin->value());
        return;
    }
    long long v = 0;
    if (!ParseLong(CString::FromQString(ControlText(w)), v) || v < lo || v > hi)
        Refuse(pDX, CString::FromUtf8("请输入一个整数。"));
    value = T(v);
}

// Works as ExchangeInteger does, but checks no range of its own. digits is the number of
// significant digits written to a plain edit; spin boxes format the value themselves.
template <class T>
void ExchangeReal(CDataExchange* pDX, int nIDC, T& value, int digits)
{
    QWidget* w = pDX->PrepareEditCtrl(nIDC);
    if (!pDX->m_bSaveAndValidate) {
        if (auto* dspin = qobject_cast<QDoubleSpinBox*>(w)) {
            const double v = double(value);
            dspin->setRange(std::min(dspin->minimum(), v), std::max(dspin->maximum(), v));
            dspin->setValue(v);
        } else
            SetControlText(w, FormatString("%.*g", digits, double(value)).ToQString());
        return;
    }
    if (auto* dspin = qobject_cast<QDoubleSpinBox*>(w)) {
        dspin->interpretText();
        value = T(dspin->value());
        return;
    }
    double v = 0;
    if (!ParseReal(CString::FromQString(ControlText(w)), v))
        Refuse(pDX, CString::FromUtf8("请输入一个数。"));
    value = T(v);
}

// Looks the control up again by the stored id, and gives null without a dialog or control, so
// callers must test the result.
QWidget* LastControl(CDataExchange* pDX)
{
    CWnd* ctrl = pDX->m_pDlgWnd ? pDX->m_pDlgWnd->GetDlgItem(pDX->m_idLastControl) : nullptr;
    return ctrl ? ctrl->GetWidget() : nullptr;
}

// The radio buttons of the group that starts with `first`.
QList<QAbstractButton*> RadioGroup(QAbstractButton* first)
{
    // An explicit button group decides the members and their order by itself. The scan below
    // serves only buttons without one.
    if (QButtonGroup* g = first->group())
        return g->buttons();
    QList<QAbstractButton*> group;
    bool started = false;
    // Follows the order of the parent's children, which therefore sets the indexes. With radio
    // buttons A, B, C and D, where A and C carry the "group" property, starting at A gives A and
    // B. Other widgets in between are passed over and do not end the group.
    for (QObject* o : first->parentWidget()->children()) {
        auto* r = qobject_cast<QRadioButton*>(o);
        if (!r)
            continue;
        if (r == first)
            started = true;
        else if (started && r->property("group").toBool())
            break;
        if (started)
            group.push_back(r);
    }
    return group;
}

} // namespace

QWidget* CDataExchange::PrepareCtrl(int nIDC)
{
    // Stored before the lookup, as Fail and the DDV_ checks find the control by it.
    m_idLastControl = nIDC;
    m_bEditLastControl = FALSE;
    CWnd* ctrl = m_pDlgWnd ? m_pDlgWnd->GetDlgItem(nIDC) : nullptr;
    if (!ctrl || !ctrl->GetWidget())
        AfxThrowNotSupportedException(); // a layout without the control the code names
    return ctrl->GetWidget();
}

QWidget* CDataExchange::PrepareEditCtrl(int nIDC)
{
    QWidget* w = PrepareCtrl(nIDC);
    m_bEditLastControl = TRUE;
    return w;
}

void CDataExchange::Fail()
{
    // The focus moves only when saving, where the user has an entry to correct; the exception is
    // thrown in both directions. Selecting the text lets new typing replace it.
    if (m_bSaveAndValidate)
        if (QWidget* w = LastControl(this)) {
            w->setFocus();
            if (auto* e = qobject_cast<QLineEdit*>(w))
                e->selectAll();
        }
    AfxThrowUserException();
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    QWidget* w = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = CString::FromQString(ControlText(w));
    else
        SetControlText(w, value.ToQString());
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) { ExchangeInteger(pDX, nIDC, value, INT_MIN, INT_MAX); }
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) { ExchangeInteger(pDX, nIDC, value, 0, UINT_MAX); }
// 15 and 6 are the decimal digits a double and a float hold reliably. A float 0.1 widened to
// double is about 0.10000000149, and 6 digits still show it as 0.1.
void DDX_Text(CDataExchange* pDX, int nIDC, double& value) { ExchangeReal(pDX, nIDC, value, 15); }
void DDX_Text(CDataExchange* pDX, int nIDC, float& value) { ExchangeReal(pDX, nIDC, value, 6); }

void DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    auto* b = qobject_cast<QAbstractButton*>(pDX->PrepareCtrl(nIDC));
    if (!b)
        return;
    auto* box = qobject_cast<QCheckBox*>(b);
    if (pDX->m_bSaveAndValidate) {
        value = box ? int(box->checkState() == Qt::Checked ? 1 : box->checkState() == Qt::PartiallyChecked ? 2 : 0)
                    : int(b->isChecked());
    } else if (box) {
        // Only 2 turns the third state on; 0 and 1 leave the box's mode as it is. Any value but 1
        // or 2 loads as unchecked.
        if (value == 2)
            box->setTristate(true);
        box->setCheckState(value == 1 ? Qt::Checked : value == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
    } else {
        b->setChecked(value == 1);
    }
}

void DDX_Radio(CDataExchange* pDX, int nIDC, int& value)
{
    auto* first = qobject_cast<QAbstractButton*>(pDX->PrepareCtrl(nIDC));
    if (!first)
        return;
    const QList<QAbstractButton*> group = RadioGroup(first);
    if (pDX->m_bSaveAndValidate) {
        // Stays -1 when no button is checked.
        value = -1;
        for (int i = 0; i < group.size(); ++i)
            if (group[i]->isChecked())
                value = i;
        return;
    }
    // Unchecking all needs exclusivity off for a moment.
    for (QAbstractButton* b : group) {
        const bool exclusive = b->autoExclusive();
        b->setAutoExclusive(false);
        b->setChecked(false);
        b->setAutoExclusive(exclusive);
    }
    if (value >= 0 && value < group.size())
        group[value]->setChecked(true);
}

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    auto* c = qobject_cast<QComboBox*>(pDX->PrepareCtrl(nIDC));
    if (!c)
        return;
    if (pDX->m_bSaveAndValidate)
        index = c->currentIndex();
    else
        c->setCurrentIndex(index >= 0 && index < c->count() ? index : -1);
}

namespace {
void ExchangeCombo(CDataExchange* pDX, int nIDC, CString& value, Qt::MatchFlags match)
{
    auto* c = qobject_cast<QComboBox*>(pDX->PrepareCtrl(nIDC));
    if (!c)
        return;
    if (pDX->m_bSaveAndValidate) {
        value = CString::FromQString(c->currentText());
        return;
    }
    const QString text = value.ToQString();
    // Every item starts with an empty text, so searching for one would pick the first item. A
    // match selects the whole item: "Gr" selects "Green", and the next save stores "Green".
    const int i = text.isEmpty() ? -1 : c->findText(text, match);
    if (i >= 0)
        c->setCurrentIndex(i);
    else if (c->isEditable())
        c->setEditText(text);
    else
        c->setCurrentIndex(-1);
}
} // namespace

void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value)
{
    ExchangeCombo(pDX, nIDC, value, Qt::MatchStartsWith);
}

void DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value)
{
    // The whole text must match, but case is ignored, since MatchFixedString compares without case
    // by default.
    ExchangeCombo(pDX, nIDC, value, Qt::MatchFixedString);
}

void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    auto* l = qobject_cast<QListWidget*>(pDX->PrepareCtrl(nIDC));
    if (!l)
        return;
    if (pDX->m_bSaveAndValidate)
        index = l->currentRow();
    else
        l->setCurrentRow(index >= 0 && index < l->count() ? index : -1);
}

void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value)
{
    auto* l = qobject_cast<QListWidget*>(pDX->PrepareCtrl(nIDC));
    if (!l)
        return;
    if (pDX->m_bSaveAndValidate) {
        value = l->currentItem() ? CString::FromQString(l->currentItem()->text()) : CString();
        return;
    }
    const QList<QListWidgetItem*> found = l->findItems(value.ToQString(), Qt::MatchStartsWith);
    // The first match in list order wins; without one the list has no current item.
    l->setCurrentItem(found.isEmpty() ? nullptr : found.front());
}

void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars)
{
    if (pDX->m_bSaveAndValidate) {
        if (value.GetLength() > nChars)
            Refuse(pDX, FormatString(CString::FromUtf8("请输入不超过 %d 个字符。"), nChars));
        return;
    }
    // Loading does not check the value; it limits later typing. The edit owns the validator.
    if (auto* e = qobject_cast<QLineEdit*>(LastControl(pDX)))
        e->setValidator(new GbkLengthValidator(nChars, e));
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal)
{
    if (!pDX->m_bSaveAndValidate) {
        // Applied after DDX_Text has set the value, so the box moves a value outside the range to
        // the nearest limit: 150 with 1 to 100 shows 100. The member itself is not changed until a
        // save.
        if (auto* spin = qobject_cast<QSpinBox*>(LastControl(pDX)))
            spin->setRange(minVal, maxVal);
        return;
    }
    if (value < minVal || value > maxVal)
        Refuse(pDX, FormatString(CString::FromUtf8("请输入一个介于 %d 和 %d 之间的整数。"), minVal, maxVal));
}

void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal)
{
    if (!pDX->m_bSaveAndValidate) {
        // A QSpinBox holds an int, so larger limits are capped: 4294967295 becomes 2147483647.
        if (auto* spin = qobject_cast<QSpinBox*>(LastControl(pDX)))
            spin->setRange(int(std::min<UINT>(minVal, INT_MAX)), int(std::min<UINT>(maxVal, INT_MAX)));
        return;
    }
    if (value < minVal || value > maxVal)
        Refuse(pDX, FormatString(CString::FromUtf8("请输入一个介于 %u 和 %u 之间的整数。"), minVal, maxVal));
}

void DDV_MinMaxDouble(CDataExchange* pDX, const double& value, double minVal, double maxVal)
{
    if (!pDX->m_bSaveAndValidate) {
        if (auto* spin = qobject_cast<QDoubleSpinBox*>(LastControl(pDX)))
            spin->setRange(minVal, maxVal);
        return;
    }
    // Both limits are themselves allowed.
    if (value < minVal || value > maxVal)
        Refuse(pDX, FormatString(CString::FromUtf8("请输入一个介于 %g 和 %g 之间的数。"), minVal, maxVal));
}
