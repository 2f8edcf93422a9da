// The delete dialog (365) of one kind of stored object: trend charts
// (0x9000), record lists (0xA000) or saved queries (0xB000). It lists the
// names the user may change, removes the chosen ones from their file and,
// when given, from the navigator, and keeps the names it deleted.
#pragma once

#include "platform/core/StringArray.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ListBox.h"

class CNavTree;
class CZarnDoc;

class CDlgDelTrend : public CDialog {
public:
    enum { IDD = 365 };
    static constexpr int kTrendCharts = 0x9000;
    static constexpr int kRecordLists = 0xA000;
    static constexpr int kSavedQueries = 0xB000;
    static constexpr int IDC_LIST = 1464;
    static constexpr int IDC_DELETE = 1335;
    static constexpr int IDC_DELETE_ALL = 1336;
    static constexpr int IDC_LABEL = 1492;

    CDlgDelTrend(CZarnDoc* doc, int kind, CWnd* pParent = nullptr);
    void SetNavigator(CNavTree* tree) { m_pNavTree = tree; }

    BOOL OnInitDialog() override;
    const CStringArray& GetDeletedNames() const { return m_deleted; }

private:
    void ListNames();
    void UpdateButtons();
    void OnDelete();
    void OnDeleteAll();
    // Removes the entry from its file; TRUE when it is gone.
    BOOL RemoveEntry(int index);

    CZarnDoc* m_pDoc;
    int m_nKind;
    CNavTree* m_pNavTree = nullptr;
    CListBox m_list;
    CStringArray m_deleted;
};
