// CDbTabStrip: the tabs of a database set under the navigator, one per
// project of the set, captioned with the project's file title; a click opens
// that project in place of the current one. One row for up to three projects,
// two for more, with the current tab's row on top.
#pragma once

#include "platform/core/Rect.h"
#include "platform/core/StringArray.h"
#include "platform/ui/Wnd.h"

#include <vector>

class CZarnDoc;
class CZarnDockWnd;

// Opens a project of a set (the document's project opening installs itself);
// without one a click only selects its tab.
class IProjectSetOpener {
public:
    virtual ~IProjectSetOpener() = default;
    virtual int OpenProjectOfSet(CZarnDoc* doc, const CString& setPath, const CString& projectPath) = 0;
};
void SetProjectSetOpener(IProjectSetOpener* opener);
IProjectSetOpener* GetProjectSetOpener();

class CDbTabStrip : public CWnd {
public:
    static constexpr int kRowHeight = 20;

    void SetDockWnd(CZarnDockWnd* dock) { m_pDockWnd = dock; }
    // A set path equal to the shown one changes nothing; answers the opening's result or 0.
    int SetDatabaseList(const CString& setPath, const CStringArray& paths, const CString& currentPath, BOOL open);
    void SelectTab(int index, BOOL open);
    void SelectTabByPath(const CString& path, BOOL open);
    // Rows of tabs: 0 without projects, 1 for up to three, 2 for more.
    int GetRowCount() const;
    int GetCurrentTab() const { return m_nCurrent; }
    const CString& GetSetPath() const { return m_strSetPath; }
    // The tab's rectangle from the last drawing.
    CRect GetTabRect(int index) const;
    BOOL AreRowsSwapped() const { return m_bRowsSwapped; }
    CZarnDoc* GetDocument() const;
    // "D:\数据\销售.ddp" shows as 销售.
    static CString FileTitle(const CString& path);

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;

private:
    void Draw(CDC& dc);
    void DrawTab(CDC& dc, int x, int y, int w, int h, BOOL noLeft, BOOL noRight);
    void DrawCurrentTab(CDC& dc, int x, int y, int w, int h);
    int TabAt(CPoint point) const;
    void OpenCurrent();

    CStringArray m_paths;
    BOOL m_bRowsSwapped = FALSE;
    int m_nCurrent = 0;
    std::vector<CRect> m_tabRects;
    CString m_strSetPath;
    CZarnDockWnd* m_pDockWnd = nullptr;
    int m_nOpenResult = 0;
};
