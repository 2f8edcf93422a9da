// CAliasQueryForm: the condition grid made into a list of new names for
// texts shown somewhere (column titles, axis names). One row per current
// text; its one value cell holds the new text. The comparison column is
// hidden and the two visible columns share the width.
#pragma once

#include "analysis/GeneralQueryForm.h"

class CAliasQueryForm : public CGeneralQueryForm {
public:
    CAliasQueryForm();

    // Appends one row per text, its new text empty; 1.
    int SetItems(const CStringArray& texts);
    // The headings of the current and the new texts.
    void SetTitles(const CString& first, const CString& second);
    // The editor takes no more bytes than this; -1 for no limit.
    void SetMaxLength(int length) { m_nMaxLength = length; }
    // Every row's new text becomes its current text.
    void ResetNewTexts();
    // Row i takes text i, for the rows there are texts for; 1.
    int SetNewTexts(const CStringArray& texts);
    // Appends every row's new text, the one still being typed included.
    void GetNewTexts(CStringArray& texts);

    void SetCurrentCell(int row, int column, BOOL force) override;
    using CGeneralQueryForm::SetCurrentCell;

protected:
    BOOL HasGroupNumbers() const override { return FALSE; }
    // The typed text is stored when the cell is left, and nobody is told.
    void OnCellChanged() override {}
    void InitColumnWidths() override;
    void ChooseEditor() override;
    void OnSize(UINT nType, int cx, int cy) override;
};
