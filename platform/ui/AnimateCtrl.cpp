/*
 * Shows a clip as a list of images in a window, stepped by a window timer. Both Open calls gather
 * frames, from a table of registered clips or from a file, and pass them to Take, which drops the
 * old clip, stores the new one and may resize the window and start playing. Play sets the range
 * and repeat count that OnTimer works through, and OnPaint draws the frame at m_nFrame. That index
 * has to stay inside m_frames, so Play and Seek clamp it and Close resets it with the list.
 */
#include "platform/ui/AnimateCtrl.h"

#include "platform/core/String.h"
#include "platform/gdi/AviClip.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/ProgramImages.h"
#include "platform/gdi/StockObjects.h"
#include "platform/ui/PaintDC.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <map>
#include <string>

IMPLEMENT_DYNAMIC(CAnimateCtrl, CWnd)

namespace {

constexpr UINT_PTR kFrameTimer = 1;
// A file with more frames than this is not a busy animation; reading stops there.
constexpr int kMaxFrames = 1000;
constexpr qint64 kMaxClipFileBytes = qint64(64) << 20;
// Enough of the file's head to tell an AVI from a picture before anything is loaded whole.
constexpr qint64 kAviHeadBytes = 12;
constexpr UINT kDefaultFrameMs = 100;
// As Play's nTo this means the last frame, as its nRep no end to the repeats.
constexpr UINT kEndless = UINT(-1);

struct AnimationResource {
    std::vector<QImage> frames;
    UINT frameMs = 100;
    // A clip from a picture of the program's resources is cut when a control
    // first opens it: the programs register their clips at start.
    std::string stripName;
    CSize frameSize;

    // Cuts the strip on the first call; clearing stripName makes later calls return the same list.
    // A strip 100 wide with frames 32 wide gives frames at x = 0, 32 and 64, and the last 4
    // columns are dropped. A frame width of 0 must not enter the loop, as x would not advance.
    const std::vector<QImage>& Frames()
    {
        if (!stripName.empty()) {
            const QImage strip = LoadProgramImage(stripName.c_str());
            for (int x = 0; frameSize.cx > 0 && x + frameSize.cx <= strip.width(); x += frameSize.cx)
                frames.push_back(strip.copy(x, 0, frameSize.cx, frameSize.cy));
            stripName.clear();
        }
        return frames;
    }
};

std::map<UINT, AnimationResource>& Resources()
{
    // Built on first use, so clips can be registered during static initialisation in another
    // source file.
    static std::map<UINT, AnimationResource> table;
    return table;
}

// The frames of a picture file the toolkit reads, an animated GIF among them.
std::vector<QImage> ReadAnimatedPicture(const QString& path, UINT* frameMs)
{
    std::vector<QImage> frames;
    QImageReader reader(path);
    QImage frame;
    while (int(frames.size()) < kMaxFrames && reader.read(&frame)) {
        // The first frame's delay serves the whole clip: delays of 50 and 200 ms play at 50
        // throughout.
        if (frames.empty() && reader.nextImageDelay() > 0)
            *frameMs = UINT(reader.nextImageDelay());
        frames.push_back(frame.convertToFormat(QImage::Format_ARGB32));
        if (!reader.supportsAnimation())
            break;
    }
    return frames;
}

} // namespace

void RegisterAnimationResource(UINT id, std::vector<QImage> frames, UINT frameMs)
{
    Resources()[id] = AnimationResource{std::move(frames), frameMs, {}, CSize()};
}

void RegisterAnimationResource(UINT id, const char* stripName, CSize frameSize, UINT frameMs)
{
    Resources()[id] = AnimationResource{{}, frameMs, stripName ? stripName : "", frameSize};
}

CAnimateCtrl::CAnimateCtrl() = default;

CAnimateCtrl::~CAnimateCtrl() = default;

int CAnimateCtrl::GetFrameCount() const { return int(m_frames.size()); }

BOOL CAnimateCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(nullptr, nullptr, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

BOOL CAnimateCtrl::Open(UINT nID)
{
    const auto it = Resources().find(nID);
    if (it == Resources().end()) {
        Close();
        return FALSE;
    }
    return Take(it->second.Frames(), it->second.frameMs);
}

BOOL CAnimateCtrl::Open(const char* lpszFileName)
{
    std::vector<QImage> frames;
    UINT frameMs = kDefaultFrameMs;
    if (lpszFileName && *lpszFileName) {
        const QString path = QString::fromStdString(CString(lpszFileName).ToUtf8());
        QFile file(path);
        QByteArray head;
        // peek leaves the read position at the start, so the readAll below still gets the head.
        if (file.open(QIODevice::ReadOnly))
            head = file.peek(kAviHeadBytes);
        if (IsAviFile(reinterpret_cast<const BYTE*>(head.constData()), size_t(head.size()))) {
            // An AVI over the limit is not loaded; the reader gets an empty buffer instead.
            const QByteArray bytes = file.size() <= kMaxClipFileBytes ? file.readAll() : QByteArray();
            AviClip clip = ReadAviClip(reinterpret_cast<const BYTE*>(bytes.constData()), size_t(bytes.size()), kMaxFrames);
            frames = std::move(clip.frames);
            if (clip.frameMs > 0)
                frameMs = clip.frameMs;
        } else {
            frames = ReadAnimatedPicture(path, &frameMs);
        }
    }
    // An empty list must not reach Take, which sizes the window from m_frames[0].
    if (frames.empty()) {
        Close();
        return FALSE;
    }
    return Take(std::move(frames), frameMs);
}

BOOL CAnimateCtrl::Take(std::vector<QImage> frames, UINT frameMs)
{
    // Must come before the new frames are stored, since Close clears m_frames.
    Close();
    m_frames = std::move(frames);
    m_nFrameMs = frameMs > 0 ? frameMs : 100;
    if (m_hWnd && !(GetStyle() & ACS_CENTER)) {
        // GetWindowRect gives screen coordinates, but a child is placed in its parent's client
        // coordinates. The top left corner stays where it was.
        CRect rc;
        GetWindowRect(&rc);
        if (CWnd* parent = GetParent())
            parent->ScreenToClient(&rc);
        MoveWindow(rc.left, rc.top, m_frames[0].width(), m_frames[0].height(), TRUE);
    }
    Invalidate();
    if (GetStyle() & ACS_AUTOPLAY)
        Play(0, kEndless, kEndless);
    return TRUE;
}

// With 10 frames, Play(3, 20, 2) clamps the end to 9 and shows frames 3 to 9 twice. An nRep of 0
// plays once, as 1 does, because OnTimer repeats only above 1.
BOOL CAnimateCtrl::Play(UINT nFrom, UINT nTo, UINT nRep)
{
    if (m_frames.empty() || !m_hWnd)
        return FALSE;
    const UINT last = UINT(m_frames.size() - 1);
    m_nFrom = std::min(nFrom, last);
    m_nTo = nTo == kEndless ? last : std::min(nTo, last);
    m_nRepeatsLeft = nRep;
    m_nFrame = int(m_nFrom);
    m_bPlaying = TRUE;
    SetTimer(kFrameTimer, m_nFrameMs);
    Invalidate();
    return TRUE;
}

BOOL CAnimateCtrl::Stop()
{
    if (m_hWnd)
        KillTimer(kFrameTimer);
    m_bPlaying = FALSE;
    return TRUE;
}

BOOL CAnimateCtrl::Seek(UINT nTo)
{
    if (m_frames.empty())
        return FALSE;
    // Without this the next tick would move on from the frame sought.
    Stop();
    m_nFrame = nTo == kEndless ? int(m_frames.size()) - 1 : int(std::min<size_t>(nTo, m_frames.size() - 1));
    Invalidate();
    return TRUE;
}

BOOL CAnimateCtrl::Close()
{
    Stop();
    m_frames.clear();
    m_nFrame = 0;
    if (m_hWnd)
        Invalidate();
    return TRUE;
}

void CAnimateCtrl::OnTimer(UINT_PTR nIDEvent)
{
    // A tick that arrives after Stop is dropped by the m_bPlaying test.
    if (nIDEvent != kFrameTimer || !m_bPlaying)
        return;
    if (UINT(m_nFrame) < m_nTo) {
        ++m_nFrame;
    } else if (m_nRepeatsLeft == kEndless || m_nRepeatsLeft > 1) {
        if (m_nRepeatsLeft != kEndless)
            --m_nRepeatsLeft;
        m_nFrame = int(m_nFrom);
    } else {
        // The last pass ends here with m_nFrame untouched, so the end frame stays on show. From 0
        // to 2 with 2 repeats, the frames run 0, 1, 2, 0, 1, 2.
        Stop();
        return;
    }
    Invalidate();
}

BOOL CAnimateCtrl::OnEraseBkgnd(CDC* pDC) { return FillClient(pDC, GetSysColor(COLOR_BTNFACE)); }

void CAnimateCtrl::OnPaint()
{
    CPaintDC dc(this);
    if (m_frames.empty())
        return;
    const QImage& frame = m_frames[size_t(m_nFrame)];
    CRect rc;
    GetClientRect(&rc);
    CRect at(0, 0, frame.width(), frame.height());
    // A frame 40 wide in a client area 100 wide starts at 30; a frame larger than the window gets
    // a negative offset and loses both edges.
    if (GetStyle() & ACS_CENTER)
        at.OffsetRect((rc.Width() - frame.width()) / 2, (rc.Height() - frame.height()) / 2);
    dc.DrawImage(&at, frame);
}
