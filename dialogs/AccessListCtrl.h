// CAccessListCtrl: one row per object of the project with the right an
// ordinary user holds on it, chosen in place among the nine right texts.
#pragma once

#include "dialogs/DropCellList.h"
#include "platform/core/DWordArray.h"
#include "platform/core/StringArray.h"
#include "platform/core/WordArray.h"

class CUserInfo;
class CZarnDoc;

class CAccessListCtrl : public CDropCellList {
public:
    static constexpr int kRightColumn = 2;
    static constexpr DWORD kMasterDetailView = 0x1200;

    CAccessListCtrl();
    void SetDocument(CZarnDoc* doc, CUserInfo* user)
    {
        m_pDoc = doc;
        m_pUser = user;
    }
    // The columns and a row per object, each showing its current right.
    void FillObjects();
    // The user's entries become one per row, in row order.
    void CollectRights();
    // The right code of the user's entry for the object; 0 when none.
    WORD GetEntryRight(const CString& name, DWORD kind, WORD key) const;
    const CStringArray& GetRightTexts() const { return m_rightTexts; }
    // The drop button offers the nine texts in the focused row's right cell.
    void ShowRightChoices(int row);
    // Sets the row's right (0 to 8) as its drop-down would.
    void SetRowRight(int row, int right);
    int GetRowRight(int row) const;

protected:
    void OnCellChoice(int row, int index, const CString& label) override;

private:
    void AddRow(const CString& name, const CString& category, DWORD kind, WORD key);
    CZarnDoc* m_pDoc = nullptr;
    CUserInfo* m_pUser = nullptr;
    CStringArray m_rightTexts;
    CDWordArray m_kinds;
    CWordArray m_keys;
    BOOL m_bColumns = FALSE;
};
