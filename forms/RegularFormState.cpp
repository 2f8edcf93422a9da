// The form's plain reads and writes of its state: out of line, so that its
// callers do not see the fields.
#include "forms/RegularForm.h"
#include "forms/RegularFormPrivate.h"

// Passes single values between callers and the state object behind rd. The setters only store:
// they check nothing, redraw nothing and reload nothing, so a caller that needs an effect on
// screen or in the rows must cause it itself. Row questions go on to m_rows, and the calls about
// the current column take m_nCurCol and hand it to the form's general column methods. Several
// getters return references or pointers into the live state, so what they show changes with the
// form.
int CRegularForm::GetVersionValue() const
{
    return rd->m_nVersionValue;
}

void CRegularForm::SetVersionValue(int value)
{
    rd->m_nVersionValue = value;
}

int CRegularForm::GetRowLimit() const
{
    return rd->m_nRowLimit;
}

int CRegularForm::GetRecordRowHeight() const
{
    return rd->m_nRowHeight;
}

CContentBlock* CRegularForm::GetDefaultBlock() const
{
    return rd->m_pDefaultBlock;
}

const CLineStyle& CRegularForm::GetInnerLineStyle() const
{
    return rd->m_lsInner;
}

// The side indexes the border array as given, so the caller must pass an index that array has.
const CLineStyle& CRegularForm::GetBorderStyle(int side) const
{
    return rd->m_lsBorder[side];
}

void CRegularForm::SetRecordsOnly(int on)
{
    rd->m_bRecordsOnly = on;
}

int CRegularForm::HasRecordset() const
{
    return rd->m_pRecordset != nullptr;
}

int CRegularForm::IsIndexOrderMode() const
{
    return rd->m_bIndexOrder;
}

int CRegularForm::IsBoundToDatabase() const
{
    return rd->m_pProjectDb != nullptr;
}

// The list is live and does not outlast an undo of a row or column edit: RestoreStructure puts a
// new list in place and deletes the old one with its blocks. Fetch the list and its positions
// again after that.
CPtrList* CRegularForm::GetRows() const
{
    return rd->m_rows.List();
}

CUnitArray* CRegularForm::BlockAt(POSITION pos) const
{
    return rd->m_rows.BlockAt(pos);
}

CUnitArray* CRegularForm::LocateRow(int row, POSITION* pos) const
{
    return rd->m_rows.LocateRow(row, pos);
}

int CRegularForm::GetRowBlockAt(int row, POSITION* block, int* offset) const
{
    return rd->m_rows.GetRowBlockAt(row, block, offset);
}

int CRegularForm::BlockStartRow(POSITION pos) const
{
    return rd->m_rows.BlockStartRow(pos);
}

int CRegularForm::CountRows() const
{
    return rd->m_rows.CountRows();
}

// The width list decides how many columns there are, so it must be kept in step with the styles,
// bindings and units of the columns.
int CRegularForm::GetColumnCount() const
{
    return rd->m_aColWidths.GetSize();
}

int CRegularForm::GetRecordAreaHeight() const
{
    return rd->m_nAreaHeight;
}

int CRegularForm::GetMasterRecordRow() const
{
    return rd->m_rows.Cur().row;
}

// A reference to the live position: copy it before moving the current cell if the old place is
// still needed.
const RowPosition& CRegularForm::GetCurrentPosition() const
{
    return rd->m_rows.Cur();
}

const RowPosition& CRegularForm::GetTopPosition() const
{
    return rd->m_rows.Top();
}

CContentBlock* CRegularForm::GetContentBlock() const
{
    return rd->m_pCurBlock;
}

// Only the pointer is kept. While it is set, statistics read their {n} values from this block;
// with null they fall back to the master's current row, unless a row was given.
void CRegularForm::SetRowRecord(CUnitArray* row)
{
    rd->m_pMasterRow = row;
}

CUnitArray* CRegularForm::GetRowRecord() const
{
    return rd->m_pMasterRow;
}

int CRegularForm::HasSelection() const
{
    return rd->m_bSelection != 0;
}

int CRegularForm::GetCurrentColumnWidth() const
{
    return GetColumnWidth(rd->m_nCurCol);
}

int CRegularForm::GetCurrentColumnIndex() const
{
    return rd->m_nCurCol;
}

int CRegularForm::CanCutSelection() const
{
    return rd->m_bSelection;
}

CRegularForm* CRegularForm::GetContainingForm() const
{
    return rd->m_pContainingForm;
}

// With null the form stands alone, and Prepare then rejects statistics that hold {n} references.
void CRegularForm::SetContainingForm(CRegularForm* form)
{
    rd->m_pContainingForm = form;
}

BOOL CRegularForm::HasVariableSource() const
{
    return IsInnerForm() || rd->m_pContainingForm;
}

const CUIntArray& CRegularForm::GetChangedTargets() const
{
    return rd->m_aCalcCells;
}

int CRegularForm::DeleteCalcOfCurrentColumn()
{
    return RemoveCalcSetting(rd->m_nCurCol);
}

int CRegularForm::HasCalculationSelection() const
{
    return rd->m_bSelection != 0;
}

// Null unbinds the form: unit tips are no longer handled and Fill leaves the statistics cells
// empty. The former database is not closed or deleted here.
void CRegularForm::SetProjectDatabase(CProjectDatabase* database)
{
    rd->m_pProjectDb = database;
}

CProjectDatabase* CRegularForm::GetProjectDatabase() const
{
    return rd->m_pProjectDb;
}

CDaoRecordset* CRegularForm::GetRecordset() const
{
    return rd->m_pRecordset;
}

CDaoRecordset* CRegularForm::GetCurrentRecordset() const
{
    return rd->m_pRecordset;
}

int CRegularForm::IsCountPending() const
{
    return rd->m_bCountPending;
}

void CRegularForm::SetOpenOptions(int options)
{
    rd->m_nOpenOptions = options;
}

void CRegularForm::SetOpenType(int type)
{
    rd->m_nOpenType = type;
}

void CRegularForm::SetUserRight(short right)
{
    rd->m_nUserRight = right;
}

int CRegularForm::IsSingleTable() const
{
    return rd->m_bSingleTable;
}

// The name list may be absent, which counts as no fields.
int CRegularForm::GetFieldCount() const
{
    return rd->m_pFieldNames ? rd->m_pFieldNames->GetSize() : 0;
}

int CRegularForm::GetTypeCheckState() const
{
    return rd->m_nTypeCheck;
}

// Overwrites whatever state was there; no check is run here.
void CRegularForm::PassFieldTypeCheck()
{
    rd->m_nTypeCheck = 16;
}

const std::vector<int>& CRegularForm::GetKeyColumns() const
{
    return rd->m_aKeyColumns;
}

const CStringArray& CRegularForm::GetMissingKeyNames() const
{
    return rd->m_aMissingKeyNames;
}

const std::vector<int>& CRegularForm::GetMissingKeys() const
{
    return rd->m_aMissingKeys;
}

int CRegularForm::GetLookupRuleCount() const
{
    return int(rd->m_aLookupRules.size());
}

CString CRegularForm::GetRecordSourceText() const
{
    return rd->m_strRecordSource;
}

void CRegularForm::SetCheckedValues(const CStringArray& values)
{
    rd->m_aCheckedValues.Copy(values);
}

// The format list may be shorter than the columns. With three formats, columns 0 to 2 give theirs,
// while -1 and 3 give an empty string.
CString CRegularForm::GetColumnFormat(int column) const
{
    return column >= 0 && column < rd->m_aColumnFormats.GetSize() ? rd->m_aColumnFormats[column] : CString();
}

void CRegularForm::SetMasterKeyValues(LinkValueSource source)
{
    rd->m_masterKeyValues = std::move(source);
}

void CRegularForm::SetRecordHintKeyColumns(const std::vector<int>& columns)
{
    rd->m_aHintKeyColumns = columns;
}

void CRegularForm::SetBuiltByOwner(int built)
{
    rd->m_bBuiltByOwner = built;
}

int CRegularForm::GetRowCount() const
{
    return rd->m_nRowCount;
}

int CRegularForm::GetCurrentRecord() const
{
    return rd->m_nCurRecord;
}

int CRegularForm::GetTopRecord() const
{
    return rd->m_nTopRecord;
}

int CRegularForm::GetVisibleRows() const
{
    return rd->m_nVisibleRows;
}

int CRegularForm::GetAppendRows() const
{
    return rd->m_nAppendRows;
}

// Both conditions must hold: with two append rows, right 0 allows adding and right 1 does not, and
// with no append rows no right allows it.
int CRegularForm::CanAddRecords() const
{
    return rd->m_nUserRight != 1 && rd->m_nAppendRows > 0;
}

int CRegularForm::IsRecordBound() const
{
    return rd->m_pRecordset != nullptr;
}

int CRegularForm::HasRecordBinding() const
{
    return rd->m_pFieldNames && rd->m_pFieldNames->GetSize() > 0;
}

// Answers only whether a source is set; GetRecordSourceText gives the text.
int CRegularForm::GetRecordSource()
{
    return !rd->m_strRecordSource.IsEmpty();
}

void CRegularForm::SetUseTriggers(int on)
{
    rd->m_bUseTriggers = on;
}

const CString& CRegularForm::GetImportSql() const
{
    return rd->m_strImportSql;
}

const CStringArray& CRegularForm::GetImportNames() const
{
    return rd->m_aImportNames;
}

void CRegularForm::SetTriggerWriteListener(TriggerWriteListener listener)
{
    rd->m_triggerWrite = std::move(listener);
}

CString CRegularForm::GetSortOrder() const
{
    return rd->m_strSort;
}

int CRegularForm::GetAutoFillRuleCount() const
{
    return int(rd->m_aAutoFillRules.size());
}

// With two rules, 0 and 1 give a rule and -1 or 2 give null. The pointer leads into the vector, so
// it must not be kept across a change of the rules.
const AutoFillRule* CRegularForm::GetAutoFillRule(int rule) const
{
    return rule >= 0 && size_t(rule) < rd->m_aAutoFillRules.size() ? &rd->m_aAutoFillRules[size_t(rule)] : nullptr;
}

int CRegularForm::AreBindingsPrepared() const
{
    return rd->m_bBindingsPrepared;
}

void CRegularForm::SetImportCondition(const CString& condition)
{
    rd->m_strImportCondition = condition;
}

int CRegularForm::GetDefaultColumnWidth() const
{
    return rd->m_nDefColWidth;
}

void CRegularForm::SetSingleRowBlocks(int on)
{
    rd->m_bRecordRows = on;
}

const CUIntArray& CRegularForm::GetSerialColumns() const
{
    return rd->m_aSerialColumns;
}

CRect CRegularForm::GetSelectionRectangle() const
{
    return rd->m_rcSelection;
}

CCellCalc* CRegularForm::GetCalcOfCurrentColumn() const
{
    return FindCalcSetting(rd->m_nCurCol);
}

int CRegularForm::WriteComputedValueInCurrentRow(CDC* dc, int column, const CFormulaValue& value, CUnitArray* block)
{
    return WriteComputedValue(dc, rd->m_rows.Cur().row, column, value, block);
}

void CRegularForm::SetSortOrder(const CString& sort)
{
    rd->m_strSort = sort;
}

void CRegularForm::SetAutoFillColumns(const std::vector<int>& columns)
{
    rd->m_aAutoFillColumns = columns;
}

// Hands out the form's own array, not a copy. Its entries can be null, and an undo that restores
// the columns frees the old units.
CPtrArray* CRegularForm::GetColumnUnits()
{
    return &rd->m_aEditUnits;
}

void CRegularForm::SetLookupRulesEnabled(int on)
{
    rd->m_bLookupRulesEnabled = on;
}

void CRegularForm::SetAppendRows(int rows)
{
    rd->m_nAppendRows = rows;
}

void CRegularForm::SetSourceTable(const CString& table)
{
    rd->m_strSourceTable = table;
}

void CRegularForm::StepPosition(RowPosition& position, int d) const
{
    rd->m_rows.StepPosition(position, d);
}

// Guards the reads of an undo record's parts, which start at offsets stored in the record itself.
// The size is subtracted from the length because offset + bytes could overflow. With a length of
// 100, offset 90 takes 10 bytes (90 <= 90) but not 11 (90 <= 89 fails). Zero bytes fit even at the
// very end, so RestoreColumnFieldLists tests for an empty part separately.
int CRegularForm::ReplayFits(int offset, int bytes) const
{
    return offset >= 0 && bytes >= 0 && offset <= rd->m_nReplayLength - bytes;
}
