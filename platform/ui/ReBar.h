// CReBar: a bar of bands docked at the top of a frame. Each band holds one
// child window (a tool bar, a combo box), optionally behind a caption; a band
// with RBBS_BREAK starts a new row. Children that are not bands (AddBar) are
// left where their owner places them.
#pragma once

#include "platform/core/String.h"
#include "platform/ui/ControlBar.h"

#include <vector>

constexpr DWORD RBS_BANDBORDERS = 0x0400;
constexpr DWORD CBRS_BORDER_BOTTOM = 0x0800;

constexpr UINT RBBS_BREAK = 0x0001;
constexpr UINT RBBS_FIXEDSIZE = 0x0002;
constexpr UINT RBBS_FIXEDBMP = 0x0020;
constexpr UINT RBBS_GRIPPERALWAYS = 0x0080;

constexpr UINT RBBIM_COLORS = 0x0002;
constexpr UINT RBBIM_CHILDSIZE = 0x0020;
constexpr UINT RBBIM_SIZE = 0x0040;
constexpr UINT RBBIM_IDEALSIZE = 0x0200;

struct REBARBANDINFO {
    UINT fMask = 0;
    COLORREF clrFore = 0;
    COLORREF clrBack = 0;
    UINT cxMinChild = 0;
    UINT cyMinChild = 0;
    UINT cx = 0;
    UINT cxIdeal = 0;
};

class CReBar : public CControlBar {
    DECLARE_DYNAMIC(CReBar)
public:
    static constexpr UINT AFX_IDW_REBAR = 0xE804;

    BOOL Create(CWnd* pParentWnd, DWORD dwCtrlStyle = RBS_BANDBORDERS,
                DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | CBRS_TOP,
                UINT nID = AFX_IDW_REBAR);
    // Makes pBar (taken out of any frame's docking) the shown child of a new band.
    BOOL AddBar(CWnd* pBar, const char* pszText = nullptr, UINT nStyle = RBBS_GRIPPERALWAYS | RBBS_FIXEDBMP);
    UINT GetBandCount() const { return UINT(m_bands.size()); }
    // Only the members named by fMask are read; FALSE for a band that does not exist.
    BOOL SetBandInfo(UINT uBand, const REBARBANDINFO& info);
    BOOL GetBandInfo(UINT uBand, REBARBANDINFO& info) const;
    CWnd* GetBandChild(UINT uBand) const;
    // The band's place in the bar's client coordinates; FALSE for a band that does not exist.
    BOOL GetRect(UINT uBand, LPRECT lpRect) const;

    void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;

protected:
    QWidget* CreateHostWidget(QWidget* parent, const CREATESTRUCT& cs) override;
    QWidget* ClientOf(QWidget* outer) override;

private:
    struct Band {
        CWnd* child = nullptr;
        CString text;
        UINT style = 0;
        REBARBANDINFO info;
        CRect rect;
    };
    // Places the bands in rows and gives the bar the height of its rows.
    void RecalcBands();
    int CaptionWidth(const Band& band) const;

    std::vector<Band> m_bands;
    QWidget* m_pInner = nullptr;
};
