/*
 * Puts a picture in a topmost popup window at start-up and takes it down on a timer or at the
 * first key or mouse press. Splashes are off until EnableSplash turns them on, so that call has to
 * come before ShowSplash. A global pointer marks the live window, and the destructor clears it.
 * Once created, the window owns its object: Close destroys the window and PostNcDestroy then
 * deletes the object.
 */
#include "app/SplashWnd.h"

#include "app/ZarnApp.h"
#include "platform/core/AppPaths.h"
#include "platform/gdi/DC.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/WinApp.h"

namespace {

int g_bSplashEnabled = 0;
CSplashWnd* g_pSplashWnd = nullptr;

} // namespace

void CSplashWnd::EnableSplash(BOOL enable) { g_bSplashEnabled = enable ? 1 : 0; }

CSplashWnd* CSplashWnd::Current() { return g_pSplashWnd; }

CSplashWnd* CSplashWnd::ShowSplash(CWnd* parent)
{
    if (!g_bSplashEnabled || g_pSplashWnd)
        return nullptr;
    auto* splash = new CSplashWnd;
    g_pSplashWnd = splash;
    if (!splash->Create(parent)) {
        delete splash;
        g_pSplashWnd = nullptr;
        return nullptr;
    }
    splash->UpdateWindow();
    return splash;
}

CString CSplashWnd::PicturePath()
{
    // Without an application object a fixed file name is used. An empty path tells Create that
    // there is no picture.
    const CZarnApp* app = CZarnApp::Get();
    const CString name = app ? app->Variant().SplashFileName(*app) : CString("Splash2.dll");
    const CString folder = ProgramFolder();
    return folder.IsEmpty() || name.IsEmpty() ? CString() : folder + "/" + name;
}

BOOL CSplashWnd::Create(CWnd* parent)
{
    const CString path = PicturePath();
    if (path.IsEmpty())
        return FALSE;
    // The picture has to be loaded before CreateEx, because OnCreate runs inside that call and
    // shows it.
    if (!m_picture.LoadProgramBitmapFile(path))
        return FALSE;
    // The decoded size, not the header's: a top-down bitmap stores its height negative.
    BITMAP bm;
    m_picture.GetBitmap(&bm);
    return CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, nullptr, nullptr, WS_POPUP | WS_VISIBLE,
                    CRect(0, 0, bm.bmWidth, bm.bmHeight), parent, 0);
}

CSplashWnd::~CSplashWnd()
{
    if (g_pSplashWnd == this)
        g_pSplashWnd = nullptr;
}

int CSplashWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    CenterWindow();
    // Shown straight from the decoded picture, without a painted copy of it,
    // which the window keeps only until the screen holds it.
    ShowPictureOnce(&m_picture);
    m_picture.DeleteObject();
    SetTimer(kTimerId, kShowMs);
    return 0;
}

// Painted again (the screen lost the picture): read once more.
void CSplashWnd::OnPaint()
{
    // Constructed before the load so that an early return still validates the window; otherwise
    // WM_PAINT would keep coming.
    CPaintDC dc(this);
    CBitmap picture;
    if (!picture.LoadProgramBitmapFile(PicturePath()))
        return;
    BITMAP bm;
    picture.GetBitmap(&bm);
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    CBitmap* old = memory.SelectObject(&picture);
    dc.BitBlt(0, 0, bm.bmWidth, bm.bmHeight, &memory, 0, 0, SRCCOPY);
    // The picture must be deselected before it is destroyed, since GDI does not delete a bitmap
    // that is selected into a DC.
    memory.SelectObject(old);
}

void CSplashWnd::OnTimer(UINT_PTR) { Close(); }

void CSplashWnd::Close()
{
    KillTimer(kTimerId);
    // Fetched before DestroyWindow, after which no member may be touched.
    CWnd* main = AfxGetMainWnd();
    DestroyWindow(); // deletes this
    if (main && main->GetSafeHwnd())
        main->UpdateWindow();
}

void CSplashWnd::PostNcDestroy() { delete this; }

BOOL CSplashWnd::FilterMessage(MSG* pMsg)
{
    if (!g_pSplashWnd || !pMsg)
        return FALSE;
    switch (pMsg->message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
        g_pSplashWnd->Close();
        return TRUE;
    default:
        return FALSE;
    }
}
