// The data-format dialog (331) of a record-list column: the formats of the
// column's DAO type to pick from; a date or text format may be typed.
#pragma once

#include "platform/core/String.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialog.h"

class CStringList;

class CDlgDataFormatInRecview : public CDialog {
public:
    static constexpr UINT IDD = 331;
    static constexpr int IDC_FORMATS = 1360;
    static constexpr int IDC_TYPE_NAME = 1361;
    static constexpr int IDC_TYPED_FORMAT = 1362;
    static constexpr int kMaxFormat = 200;

    CDlgDataFormatInRecview(short daoType, const CString& format, CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // The type's name shown and its formats; FALSE for a type without formats.
    static CString TypeName(short daoType);
    static BOOL FillFormats(short daoType, const CString& current, CStringList& list);
    // Fills `box` with `list` and selects `format`, else the type's default
    // format, else nothing.
    static void ShowFormats(CComboBox& box, const CStringList& list, short daoType, const CString& format);

    // The column's format; after OK the one chosen.
    CString m_strFormat;

private:
    BOOL IsTyped() const;
    short m_nDaoType;
    CComboBox m_formats;
    CComboBox m_typedFormat;
};
