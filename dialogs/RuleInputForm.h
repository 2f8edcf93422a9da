// CRuleInputForm: the one-row property grid in which the transfer dialogs edit
// the conversion rule of the selected field mapping (column 6 of their list).
// Its choices follow the source and target field types of the mapping; the
// boolean pairs may also be typed, the date and number formats only chosen.
#pragma once

#include "propgrid/InputForm.h"

#include <memory>

class CDialog;
class CListCtrl;

class CRuleInputForm : public CInputForm {
public:
    static constexpr UINT kId = 399;
    static constexpr int kRuleColumn = 6;
    static constexpr int kTargetTypeColumn = 1;
    static constexpr int kSourceTypeColumn = 4;

    CRuleInputForm();
    ~CRuleInputForm() override;

    // Created as child 399 of the dialog over the area of its placeholder
    // control `place`, named by the placeholder's label.
    BOOL CreateOver(CDialog* dialog, int place);
    // Shows the rule of `item` of the mapping list, with the choices of its
    // two field types; an empty rule without choices for a negative item.
    void LoadRule(CListCtrl* list, int item);
    // Writes an edited rule into column 6 of the item shown; FALSE when
    // nothing was edited or no item is shown.
    BOOL CommitEdit() override;
    BOOL CanTypeInCell(int cellIndex) override;
    void GetHelpText(int row) override;

    int GetRuleItem() const { return m_nRuleItem; }
    // The rule as it stands in the editor.
    CString GetRuleText() const { return GetEditorText(); }
    // The choices offered for the rule; empty for none.
    const CStringList* GetRuleChoices();

protected:
    void BuildRowTables() override;
    int LabelWidthFor(int charWidth) const override { return 2 * charWidth + 2; }
    void OfferChoices() override;

private:
    void FillRuleChoices(CStringList& choices) const;

    std::unique_ptr<InputRowTable> m_ruleTable;
    CListCtrl* m_pRuleList = nullptr;
    int m_nRuleItem = -1;
    int m_nRuleCell = 1;
};
