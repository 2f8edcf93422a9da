#include "dialogs/DlgFont.h"

#include "platform/ui/DataExchange.h"

#include <cstring>

namespace {

constexpr double kMinPoints = 1.0;
constexpr double kMaxPoints = 1638.0;

} // namespace

CDlgFont::CDlgFont(const RunFormat& run, CharFormatChange* change, CWnd* pParent)
    : CDialog(IDD, pParent), m_strFace(run.font.lfFaceName), m_fPoints(run.pointSize), m_run(run),
      m_pChange(change), m_face(run.font)
{
}

void CDlgFont::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_FACE, m_strFace);
    DDV_MaxChars(pDX, m_strFace, int(sizeof m_face.lfFaceName) - 1);
    DDX_Text(pDX, IDC_SIZE, m_fPoints);
    DDV_MinMaxDouble(pDX, m_fPoints, kMinPoints, kMaxPoints);
    if (!pDX->m_bSaveAndValidate)
        return;
    if (!m_strFace.IsEmpty() && m_strFace != CString(m_run.font.lfFaceName)) {
        std::memset(m_face.lfFaceName, 0, sizeof m_face.lfFaceName);
        std::memcpy(m_face.lfFaceName, m_strFace.GetString(), size_t(m_strFace.GetLength()));
        m_pChange->face = &m_face;
    }
    if (float(m_fPoints) != m_run.pointSize)
        m_pChange->pointSize = float(m_fPoints);
}
