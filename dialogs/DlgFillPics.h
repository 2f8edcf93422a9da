// The import of many files as records: a file box titled 导入 whose panel
// (303) names the fields: 文件对应字段 receives each file's name (with
// 包含扩展名 its extension too), 编号对应字段 a serial number after 前缀 from
// 起始 on, and 嵌入 or 链接 decides whether the contents or only the names go
// into the database.
#pragma once

#include "platform/core/StringArray.h"
#include "platform/core/UIntArray.h"
#include "platform/core/WordArray.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/FileBoxPanel.h"
#include "platform/ui/FileDialog.h"

class CDlgFillPics : public CFileBoxPanel {
public:
    enum { IDD = 303 };

    CDlgFillPics(DWORD flags, const char* filter, CWnd* pParent = nullptr);

    // The candidate fields the form fills before the dialog opens: names,
    // DAO types, the record set's indexes of all and of the text fields.
    CStringArray m_names;
    CWordArray m_daoTypes;
    CUIntArray m_textFields;
    CUIntArray m_fields;

    int m_bNameField = 1;
    int m_bKeepExtension = 0;
    int m_bNumberField = 0;
    CString m_strPrefix;
    CString m_strStart = "0";
    int m_nLink = 0; // 0 嵌入, 1 链接
    // Where the box starts and the filter shown (from 1); after OK the filter chosen.
    CString m_strInitialDir;
    int m_nFilterIndex = 0;

    // The record set's indexes of the chosen fields; -1 for none.
    int GetNameField() const;
    int GetNumberField() const;
    const CStringArray& GetPathNames() const { return m_files.GetPathNames(); }

    // The file box with the fields under its list; IDOK when files were
    // chosen and the fields taken.
    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    // 文件对应字段 and 编号对应字段 switch their lists and what belongs to them.
    void OnNameCheck();
    void OnNumberCheck();
    void OnNumberFieldChosen();
    // The prefix is for text numbers: an integer or long field takes none.
    void ApplyPrefixRule();
    void EnableNumberControls(BOOL enable);

    CFileDialog m_files;
    CComboBox m_wndNameField;
    CComboBox m_wndNumberField;
    int m_nNameChoice = -1;
    int m_nNumberChoice = -1;
};
