// CSeekQueryForm: one row per field of an index and one comparison for the
// whole key: choosing it in one row sets it in every row.
#pragma once

#include "analysis/GeneralQueryForm.h"

class CSeekQueryForm : public CGeneralQueryForm {
public:
    CSeekQueryForm();

    // The comparison of the first row and every row's value as typed; 1.
    int GetSeekValues(CStringArray& values, CString& comparison) const;
    void SetPartInAllRows(Part part, const CString& text);

protected:
    const CStringArray& OperatorCodes(int row) const override;
    const CStringArray& OperatorChoices(int row) const override;
    // A comparison picked in one row applies to the whole key.
    void OnChoiceTaken() override;

private:
    CStringArray m_seekCodes;
    CStringArray m_seekChoices;
};
