// CParamQueryForm: one row per parameter of a saved query and its value.
#pragma once

#include "analysis/GeneralQueryForm.h"

class CParamQueryForm : public CGeneralQueryForm {
public:
    CParamQueryForm();

    // The names and values of the rows that have a value. With `quote` the
    // values come as SQL literals: texts quoted with their quotes doubled,
    // dates between "#"; a date or number that is no such value is left out
    // with its name.
    void GetParams(CStringArray& names, CStringArray& values, int quote);

protected:
    const CStringArray& OperatorCodes(int row) const override;
    const CStringArray& OperatorChoices(int row) const override;
    BOOL HasGroupNumbers() const override { return FALSE; }
    void InitColumnWidths() override;
    // Parameters are no fields: a date parameter is one value.
    void AddDatePartRows() override {}

private:
    CStringArray m_equal;
};
