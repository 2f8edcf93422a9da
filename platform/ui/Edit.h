// CEdit: a multi-line edit control. Its text is GBK, lines joined by "\r\n";
// typing, cutting and pasting set its modified flag. A derived control hears
// of losing the focus through OnEditFocusLost.
#pragma once

#include "platform/core/String.h"
#include "platform/ui/Wnd.h"

class QPlainTextEdit;

class CEdit : public CWnd {
    DECLARE_DYNAMIC(CEdit)
public:
    CEdit() = default;

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // The whole text, lines joined by "\r\n"; setting it leaves the modified flag as it was.
    void SetText(const CString& text);
    CString GetText() const;
    // Shows the text's last line.
    void ScrollToEnd();
    int GetLineCount() const;
    CString GetLine(int nIndex) const;
    BOOL GetModify() const;
    void SetModify(BOOL bModified = TRUE);
    // A part of the text is selected.
    BOOL HasSelection() const;
    void Copy();
    void Cut();
    void Paste();

    // The control lost the keyboard focus.
    virtual void OnEditFocusLost() {}

protected:
    QWidget* CreateHostWidget(QWidget* parent, const CREATESTRUCT& cs) override;
    void OnControlAttached() override;

private:
    QPlainTextEdit* Box() const;
};
