/*
 * Asks for a colour through the installed handler or, when there is none, through Qt's colour
 * dialog. DoModal stores the answer only on IDOK, so after a cancel GetColor still gives the
 * earlier colour.
 */
#include "platform/ui/ColorDialog.h"

#include "platform/core/MessageBox.h"
#include "platform/ui/IdlePump_p.h"

#include <QApplication>
#include <QColorDialog>

#include <utility>

namespace {

ColorDialogHandler& Handler()
{
    static ColorDialogHandler handler;
    return handler;
}

int RunQtDialog(COLORREF initial, COLORREF& chosen)
{
    // A widget dialog needs a QApplication; with a plain core application, or none, the request
    // counts as cancelled.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return IDCANCEL;
    QColorDialog box(QColor(GetRValue(initial), GetGValue(initial), GetBValue(initial)));
    box.setOption(QColorDialog::DontUseNativeDialog);
    if (IdlePump::RunOwnLoop([&box] { return box.exec(); }) != QDialog::Accepted)
        return IDCANCEL;
    const QColor c = box.selectedColor();
    chosen = RGB(c.red(), c.green(), c.blue());
    return IDOK;
}

} // namespace

ColorDialogHandler SetColorDialogHandler(ColorDialogHandler handler)
{
    return std::exchange(Handler(), std::move(handler));
}

CColorDialog::CColorDialog(COLORREF clrInit, DWORD, CWnd*) : m_crInit(clrInit), m_crColor(clrInit) {}

INT_PTR CColorDialog::DoModal()
{
    COLORREF chosen = m_crInit;
    const int result = Handler() ? Handler()(m_crInit, chosen) : RunQtDialog(m_crInit, chosen);
    if (result != IDOK)
        return IDCANCEL;
    // Keeps the three colour bytes: 0x02112233 from a handler is stored as 0x00112233.
    m_crColor = chosen & 0xFFFFFF;
    return IDOK;
}
