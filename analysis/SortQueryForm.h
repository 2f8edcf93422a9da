// CSortQueryForm: the condition grid made into a sort list. One group per
// row; its comparison cell says 否 (not sorted), 升 or 降, and its value cell
// the place of the field in the order.
#pragma once

#include "analysis/GeneralQueryForm.h"

class CSortQueryForm : public CGeneralQueryForm {
public:
    CSortQueryForm();

    // "name DESC, name ASC": the marked rows by their order numbers.
    CString BuildOrderBy() const;
    BOOL ConvertValueForSql(CString& value, int row) override;

protected:
    const CStringArray& OperatorCodes(int row) const override;
    const CStringArray& OperatorChoices(int row) const override;
    BOOL HasGroupNumbers() const override { return FALSE; }
    void InitColumnWidths() override;
    void ChooseEditor() override;

private:
    CStringArray m_sortCodes;
};
