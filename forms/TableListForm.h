// A table's records as a list in the form view: one regular form whose
// columns are the table's fields, under a row of their titles, bound to the
// records the request selects (its condition, or the rest of its own
// statement from FROM on).
#pragma once

#include "forms/RegularForm.h"

#include <functional>
#include <memory>
#include <vector>

class CFormList;
class CViewRequest;
class CZarnDoc;

class CTableListForm : public CRegularForm {
public:
    CTableListForm(IFormHostView* view, CDC* dc, float zoom);

    // Places the title row and the form after the current form of the list,
    // binds it to the request's table and reads its records. The form stays
    // the list's; null (nothing left in the list) when the request cannot be
    // shown, with the reason in the message batch.
    static CTableListForm* OpenRequest(CZarnDoc& doc, IFormHostView* view, CDC* dc, const CViewRequest& request,
                                      int visibleRows);
    // The statement a request reads: its own SQL text, else its source with
    // the condition.
    static CString StatementOf(const CViewRequest& request);

    int GetSourceKind() const { return m_nSourceKind; }
    const CString& GetSourceName() const { return m_strSourceName; }
    // The table records are written to.
    const CString& GetTableName() const { return m_strTable; }
    void SetCurrentCell(int row, int column, const RECT& rect, int flags) override;
    CUnit* MoveToCell(int row, int column, int flags) override;
    int MoveFirstRecord(int force, int redraw, int save) override;
    int MoveLastRecord(int force, int redraw) override;
    int OnRecordScroll(UINT code, UINT pos, CScrollBar* bar, int fromWheel) override;
    // Pane 1: "记录13 ; 单元4" (record numbers from 1; -1 without records).
    void UpdateCellSizeIndicator() override;
    BOOL IsUpdatable() const;
    // Kind and type of the record set, the item's name and whether it can be
    // updated; then its columns'.
    void AppendPropertyLines(CStringArray* lines, CString* query) override;
    // The form's own record cells take pictures, metafiles and files.
    int TakesLongBinaryValues() const override { return 1; }
    int CanImportPictures() override;
    int CanImportMetafiles() override;
    int CanImportDocuments() override;
    int CanImportOleFiles() override;
    // A statistics' or event's own type check says 550, with the field in 551.
    int CheckFieldTypes(UINT titleId, UINT textId) override;

protected:
    // Once a move has ended: what follows the record the form stands on.
    virtual void FollowCurrentRecord();
    // Columns for the fields (the named ones in their order when `only` is
    // given) and their units; FALSE when the table has no fields the project
    // knows. The title row and the form go after the current form of the list.
    BOOL BindTable(CZarnDoc& doc, const CString& table, const CStringArray* only, WORD right, int openOptions,
                   CDC* dc, int visibleRows, std::vector<CTableForm*>& placed);
    BOOL OpenTable(CZarnDoc& doc, const CViewRequest& request, CDC* dc, int visibleRows,
                   std::vector<CTableForm*>& placed);
    // Runs `open`, which places forms after the list's current one into its
    // argument, with any exception said in the message batch. On failure the
    // placed forms leave the list and `form` is deleted: the form, or null.
    static CTableListForm* KeepIfOpened(CZarnDoc& doc, CDC* dc, CTableListForm* form,
                                       const std::function<BOOL(std::vector<CTableForm*>&)>& open);
    // A row of `titles` and below it this form with `rows` rows, the columns
    // `widths` wide, both after the current form of the list, which then
    // makes this form its current one.
    BOOL PlaceUnderTitleRow(CZarnDoc& doc, CDC* dc, const CStringArray& titles, const std::vector<int>& widths,
                            int titleHeight, int rowHeight, int rows, std::vector<CTableForm*>& placed);

private:
    int m_nSourceKind = 0;
    CString m_strSourceName;
    CString m_strTable;
};
