// CRuleInputForm, in the least form the transfer dialogs need: the one-line
// edit field (child 399, beside the hidden placeholder 1305 whose place the
// full editor takes) in which the conversion rule of the mapping row it
// shows is typed.
#pragma once

#include "platform/core/String.h"
#include "platform/core/UIntArray.h"
#include "platform/dao/DaoInfos.h"
#include "platform/ui/Wnd.h"

#include <vector>

class CListCtrl;

class CRuleInputForm : public CWnd {
public:
    static constexpr UINT kId = 399;
    static constexpr int kRuleColumn = 6;

    CRuleInputForm() = default;
    // Takes over the dialog's edit field 399.
    BOOL AttachTo(CWnd* dialog);
    // Shows the rule of the row (column 6); an empty text without a row.
    void LoadRule(CListCtrl* list, int row, const std::vector<CDaoFieldInfo>* sourceFields,
                  const CUIntArray* sourceKinds);
    // Writes the typed rule into column 6 of the row shown.
    void StoreRule();
    CString GetRuleText() const;
    void SetRuleText(const CString& text);

private:
    CListCtrl* m_pList = nullptr;
    int m_nRow = -1;
};
