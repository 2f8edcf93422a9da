// CTitleRowForm (kind 19): the one-row table of column titles heading the
// layout of a new view built from a data table. Its mode is 0 when made and
// 1 once the document has built it; it is stored behind the table's part.
#pragma once

#include "grid/TableForm.h"

constexpr int kTitleRowFormKind = 19;

class CTitleRowForm : public CTableForm {
public:
    CTitleRowForm() = default;
    CTitleRowForm(IFormHostView* view, CDC* dc) : CTableForm(view, dc, 1.0f) {}

    int GetKind() const override { return kTitleRowFormKind; }
    void SetMode(int mode) { m_nMode = mode; }
    int GetMode() const { return m_nMode; }
    int Serialize(CArchive& ar, int pooled, CArchiveRecordPool* pool, const char* version) override;

private:
    int m_nMode = 0;
};
