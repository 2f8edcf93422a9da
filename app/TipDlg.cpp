/*
 * Shows one line at a time from a tips file and remembers between runs where to go on. The
 * constructor reads the settings, loads the start of the file into memory and picks the first tip;
 * from then on only the memory copy is used. ReadNextTip moves a byte position through that text,
 * and the destructor stores the position.
 */
#include "app/TipDlg.h"

#include "platform/core/Exception.h"
#include "platform/gdi/Bitmap.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Profile.h"
#include "platform/core/StringTable.h"
#include "res/ResourceIds.h"

#include <algorithm>
#include <memory>

namespace {
constexpr int IDC_STARTUP = 1001;
constexpr int IDC_NEXT = 1002;
constexpr int IDC_TIP = 1004;
constexpr int IDC_BULB = 1000;
constexpr UINT IDS_NO_TIPS_FILE = 327;
constexpr UINT IDS_TIPS_READ_ERROR = 328;
const char kStartUp[] = "StartUp";
const char kFilePos[] = "FilePos";
const char kTimeStamp[] = "TimeStamp";

bool SkippedLine(const std::string& line)
{
    return line.empty() || line[0] == ' ' || line[0] == '\t' || line[0] == '\n' || line[0] == '\r'
           || line[0] == ';';
}

// At most `limit` bytes from `from`, not ending inside a double-byte character.
long long PieceLength(const std::string& text, long long from, long long limit)
{
    // Counts from the start of the piece, taking a byte of 0x81 or more as the first of two. With
    // a limit of 999 and a double-byte character at offset 998, the count jumps to 1000 and the
    // piece is cut to 998. A limit of 1 is kept, so the caller always moves on.
    long long i = 0;
    while (i < limit)
        i += static_cast<unsigned char>(text[size_t(from + i)]) >= 0x81 ? 2 : 1;
    return i > limit && limit > 1 ? limit - 1 : limit;
}

// The file's first kMaxFileBytes; FALSE when it cannot be read.
BOOL ReadTipsFile(const CString& path, std::string& text)
{
    try {
        CFile file(path, CFile::modeRead | CFile::shareDenyNone);
        const auto length = std::min<ULONGLONG>(file.GetLength(), ULONGLONG(CTipDlg::kMaxFileBytes));
        text.assign(size_t(length), '\0');
        text.resize(file.Read(text.data(), UINT(length)));
        return TRUE;
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
}

} // namespace

CTipDlg::CTipDlg(const CString& tipsPath, const char* section, CWnd* pParent)
    : CDialog(IDD, pParent), m_strSection(section)
{
    MapNotify(BN_CLICKED, IDC_NEXT, &CTipDlg::OnNextTip);
    // The reads share one opening of the settings; it ends before a message waits on the user.
    auto reads = std::make_unique<CProfileBatch>();
    // The stored value is inverted: 0 or a missing entry means the dialog shows at start-up, and
    // OnOK writes it the same way round.
    m_bStartup = GetProfileInt(m_strSection, kStartUp, 0) == 0;
    m_nPos = int(GetProfileInt(m_strSection, kFilePos, 0));
    if (tipsPath.IsEmpty() || !ReadTipsFile(tipsPath, m_text)) {
        m_strTip = LoadStringById(IDS_NO_TIPS_FILE);
        return;
    }
    m_bOpen = TRUE;
    const CString stamp = FileBirthTimeText(tipsPath);
    if (stamp != GetProfileString(m_strSection, kTimeStamp, "")) {
        WriteProfileString(m_strSection, kTimeStamp, stamp);
        m_nPos = 0;
    }
    reads.reset();
    // A position equal to the size is valid: it is what remains after the last tip, and
    // ReadNextTip wraps it to 0.
    if (m_nPos < 0 || m_nPos > (long long)m_text.size()) {
        AfxMessageBox(IDS_TIPS_READ_ERROR);
        m_nPos = 0;
    }
    ReadNextTip();
}

CTipDlg::~CTipDlg()
{
    // Without a tips file the stored position is left alone.
    if (m_bOpen)
        WriteProfileInt(m_strSection, kFilePos, int(m_nPos));
}

// The next line that is a tip, wrapping at the end; a file without any
// leaves the tip empty after one pass.
void CTipDlg::ReadNextTip()
{
    if (!m_bOpen)
        return;
    const long long size = (long long)m_text.size();
    long long walked = 0;
    // Each round takes at least one byte, so a text of nothing but skipped lines still ends the
    // loop; the bound covers the whole text from any starting position.
    while (walked <= size + kMaxTipBytes) {
        if (m_nPos >= size)
            m_nPos = 0;
        if (size == 0)
            break;
        const size_t end = m_text.find('\n', size_t(m_nPos));
        // The line end includes the newline, so the next position starts on the following line.
        const long long lineEnd = end == std::string::npos ? size : (long long)end + 1;
        const long long take = PieceLength(m_text, m_nPos, std::min<long long>(lineEnd - m_nPos, kMaxTipBytes));
        std::string line = m_text.substr(size_t(m_nPos), size_t(take));
        m_nPos += take;
        walked += take;
        if (SkippedLine(line))
            continue;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        m_strTip = CString(line.c_str());
        return;
    }
    m_strTip.Empty();
}

BOOL CTipDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (CWnd* next = GetDlgItem(IDC_NEXT))
        next->EnableWindow(m_bOpen);
    CBitmap bulb;
    if (CWnd* place = GetDlgItem(IDC_BULB); place && bulb.LoadBitmap(ResId::kTipBitmap))
        place->SetPicture(&bulb);
    return TRUE;
}

void CTipDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Check(pDX, IDC_STARTUP, m_bStartup);
    DDX_Text(pDX, IDC_TIP, m_strTip);
}

void CTipDlg::OnNextTip()
{
    ReadNextTip();
    UpdateData(FALSE);
}

void CTipDlg::OnOK()
{
    CDialog::OnOK();
    // Comes after the base call, which carries the check box into m_bStartup.
    WriteProfileInt(m_strSection, kStartUp, m_bStartup ? 0 : 1);
}
