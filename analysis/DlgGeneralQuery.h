// The general query dialog: the query dialog with a tree of the project's
// tables and views to choose the source from.
#pragma once

#include "analysis/DlgQuery.h"
#include "platform/ui/TreeCtrl.h"

#include <functional>

class CDlgGeneralQuery : public CDlgQuery {
public:
    static constexpr UINT IDD = 344;
    static constexpr int IDC_TREE = 1408;
    static constexpr int IDC_READ_DIRECTLY = 1412;
    // Item data of the tree's items.
    enum ItemKind { kFolder = 0, kTableItem = 1, kViewItem = 2 };

    explicit CDlgGeneralQuery(CZarnDoc* doc, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    CTreeCtrl& Tree() { return m_tree; }

    // The source chosen, with the results of the query dialog.
    CString m_strSourceName;
    // The chosen table is read whole, as the table itself (no statement).
    BOOL m_bReadDirectly = FALSE;

protected:
    const char* NoSourceText() const override { return "请首先选择一个表或视图!"; }
    BOOL NeedsCondition() const override { return !m_bReadDirectly; }

private:
    class CQueryNavTree : public CTreeCtrl {
    public:
        std::function<void(HTREEITEM)> selected;
        void OnTreeSelectionChanged(HTREEITEM item) override
        {
            if (selected)
                selected(item);
        }
    };
    void OnItemSelected(HTREEITEM item);
    void OnReadDirectlyClicked();
    // The condition and the record list serve only a query.
    void ShowReadDirectly(BOOL on);

    CQueryNavTree m_tree;
};
