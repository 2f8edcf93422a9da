/*
 * Turns a LOGFONT into a QFont, runs Qt's font dialog on it and writes the choice back; a cancel
 * leaves the LOGFONT and size untouched.
 */
#include "platform/ui/FontDialog.h"

#include "platform/core/MessageBox.h"
#include "platform/core/String.h"
#include "platform/ui/IdlePump_p.h"
#include "platform/ui/Wnd.h"

#include <QFontDialog>

#include <cmath>
#include <cstring>

namespace {

constexpr int kScreenDpi = 96;
constexpr int kWeightBold = 700;
constexpr int kWeightNormal = 400;

} // namespace

CFontDialog::CFontDialog(const LOGFONTA* font, CWnd* parent) : m_pParent(parent)
{
    if (font)
        m_lf = *font;
}

int CFontDialog::DoModal()
{
    QFont initial(CString(m_lf.lfFaceName).ToQString());
    // The sign of the height is dropped: -16 gives 16 * 72 / 96 = 12 points. A height of 0 keeps
    // Qt's default size.
    if (m_lf.lfHeight != 0)
        initial.setPointSizeF(std::abs(m_lf.lfHeight) * 72.0 / kScreenDpi);
    initial.setBold(m_lf.lfWeight >= kWeightBold);
    initial.setItalic(m_lf.lfItalic != 0);
    initial.setUnderline(m_lf.lfUnderline != 0);
    initial.setStrikeOut(m_lf.lfStrikeOut != 0);
    QFontDialog dialog(initial, m_pParent ? m_pParent->GetWidget() : nullptr);
    if (IdlePump::RunOwnLoop([&dialog] { return dialog.exec(); }) != QDialog::Accepted)
        return IDCANCEL;
    const QFont chosen = dialog.selectedFont();
    const CString face = CString::FromQString(chosen.family());
    std::memset(m_lf.lfFaceName, 0, sizeof m_lf.lfFaceName);
    // The cleared last byte keeps a long name terminated.
    std::strncpy(m_lf.lfFaceName, face.GetString(), sizeof m_lf.lfFaceName - 1);
    // A font sized in pixels has a pointSizeF of -1, so its points come from pixelSize.
    const double points = chosen.pointSizeF() > 0 ? chosen.pointSizeF() : chosen.pixelSize() * 72.0 / kScreenDpi;
    m_lf.lfHeight = -int(std::lround(points * kScreenDpi / 72.0));
    m_lf.lfWeight = chosen.bold() ? kWeightBold : kWeightNormal;
    m_lf.lfItalic = chosen.italic() ? 1 : 0;
    m_lf.lfUnderline = chosen.underline() ? 1 : 0;
    m_lf.lfStrikeOut = chosen.strikeOut() ? 1 : 0;
    // Taken from the unrounded points: 11 points give 110 here, though the height rounds to -15.
    m_nSizeTenths = int(std::lround(points * 10));
    return IDOK;
}
