// Asks, after an unexpected exception, whether to save the document: OK
// (保存) saves, Cancel (不保存) does not.
#pragma once

#include "platform/core/String.h"
#include "platform/gdi/Bitmap.h"
#include "platform/ui/Dialog.h"

class CDlgException : public CDialog {
public:
    static constexpr UINT IDD = 201;
    explicit CDlgException(CWnd* pParent = nullptr);
    void SetMessage(const CString& message) { m_strMessage = message; }
    BOOL OnInitDialog() override;

private:
    CString m_strMessage;
};
