// The database project set dialog (421): a list of up to ten project files
// that is added to, pruned, read from a set file and saved to one.
#pragma once

#include "platform/core/String.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ListBox.h"

class CDlgDefineDdg : public CDialog {
public:
    enum { IDD = 421 };
    static constexpr int IDC_LIST = 1540;
    static constexpr int IDC_ADD = 1334;
    static constexpr int IDC_REMOVE = 1335;
    static constexpr int IDC_OPEN = 1338;
    static constexpr int IDC_SAVE = 1336;
    static constexpr int IDC_SAVE_AS = 1337;
    static constexpr int kMaxProjects = 10;

    // `folder`: where the file boxes start.
    explicit CDlgDefineDdg(const CString& folder, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    // 关闭: a changed list is offered for saving first.
    void OnOK() override;

    const CString& GetSetPath() const { return m_strPath; }
    BOOL IsChanged() const { return m_bChanged; }

private:
    void OnAdd();
    void OnRemove();
    void OnOpen();
    void OnSave();
    void OnSaveAs();
    BOOL SaveTo(const CString& path);
    void ShowSetPath();
    void UpdateButtons();

    CListBox m_list;
    CString m_strFolder;
    CString m_strPath;
    int m_bChanged = 0;
};
