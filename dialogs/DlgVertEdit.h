// The vertical-text dialog (378): the text, whether the unit is written
// across or down, which way the text runs, and a preview in the unit's font.
#pragma once

#include "platform/core/LogFont.h"
#include "platform/ui/Dialog.h"

class CDlgVertEdit;

// The preview: white, with the text turned as it will be drawn.
class CVertPreview : public CWnd {
public:
    explicit CVertPreview(CDlgVertEdit* dialog) : m_pDialog(dialog) {}
    void OnPaint() override;

private:
    CDlgVertEdit* m_pDialog;
};

class CDlgVertEdit : public CDialog {
public:
    enum { IDD = 378 };

    CDlgVertEdit(const CString& content, const LOGFONTA& font, COLORREF color, CWnd* pParent = nullptr);

    CString m_strContent;
    // 0 向上, 1 向下.
    int m_nDirection = 0;
    // 0 横排, 1 竖排.
    int m_nArrangement = 0;
    LOGFONTA m_font;
    COLORREF m_color;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // Draws the preview as the controls stand.
    void DrawPreview(CDC* dc, const RECT& rect);
    CWnd* GetPreview() { return &m_preview; }

private:
    void OnArrangement();
    void OnPreviewChange();
    void EnableVerticalControls(BOOL enable);

    CVertPreview m_preview{this};
};
