// CAnimateCtrl: a window that shows an animation one frame at a time. Clips
// come from animation resources registered by id (pictures of res/), from an
// AVI file (uncompressed or RLE-8, without sound) or from an animated picture
// file; a clip that cannot be read leaves the control empty.
#pragma once

#include "platform/ui/Wnd.h"

#include <vector>

class QImage;

constexpr DWORD ACS_CENTER = 0x0001;
constexpr DWORD ACS_TRANSPARENT = 0x0002;
constexpr DWORD ACS_AUTOPLAY = 0x0004;

void RegisterAnimationResource(UINT id, std::vector<QImage> frames, UINT frameMs);
// A clip from a picture of the program's resources: its frames side by side,
// each frameSize wide and high.
void RegisterAnimationResource(UINT id, const char* stripName, CSize frameSize, UINT frameMs);

class CAnimateCtrl : public CWnd {
    DECLARE_DYNAMIC(CAnimateCtrl)
public:
    CAnimateCtrl();
    ~CAnimateCtrl() override;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // Without ACS_CENTER the window takes the clip's frame size.
    BOOL Open(UINT nID);
    BOOL Open(const char* lpszFileName);
    // nTo UINT(-1): the last frame; nRep UINT(-1): repeat without end.
    BOOL Play(UINT nFrom, UINT nTo, UINT nRep);
    BOOL Stop();
    BOOL Seek(UINT nTo);
    BOOL Close();

    int GetFrameCount() const;
    int GetCurrentFrame() const { return m_nFrame; }
    BOOL IsPlaying() const { return m_bPlaying; }

    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnTimer(UINT_PTR nIDEvent) override;

private:
    BOOL Take(std::vector<QImage> frames, UINT frameMs);

    std::vector<QImage> m_frames;
    UINT m_nFrameMs = 100;
    int m_nFrame = 0;
    UINT m_nFrom = 0;
    UINT m_nTo = 0;
    UINT m_nRepeatsLeft = 0;
    BOOL m_bPlaying = FALSE;
};
