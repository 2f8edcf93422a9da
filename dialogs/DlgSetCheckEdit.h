// The option-button dialog (445): the values a button stores when checked
// and unchecked, and the captions it shows. An empty checked value means no
// option-button settings at all.
#pragma once

#include "platform/ui/Dialog.h"
#include "units/OptionButtonUnit.h"

class CDlgSetCheckEdit : public CDialog {
public:
    enum { IDD = 445 };

    explicit CDlgSetCheckEdit(CWnd* pParent = nullptr);

    CString m_strCheckedValue;
    CString m_strUncheckedValue;
    CString m_strCheckedCaption;
    CString m_strUncheckedCaption;
    OptionButtonTexts GetTexts() const;
    void SetTexts(const OptionButtonTexts& texts);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // OK only while a control's text differs from its member.
    void UpdateOkButton();

private:
    void OnCheckedCaptionChosen();
    void OnUncheckedCaptionChosen();
    void SelectCaptionPair(int fromId, int toId);
    CString ControlText(int id) const;
};
