// Record hints of a record-bound form: while a unit whose binding names a hint
// is typed into, the hint's records show beside it, found by what is typed;
// the record picked there fills the row.
#include "forms/RegularForm_p.h"
#include "forms/RegularFormPrivate.h"

#include "calc/MsgBatch.h"
#include "db/ProjectDatabase.h"
#include "grid/TableFormPrivate.h"
#include "project/ZarnDoc.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Profile.h"
#include "platform/dao/DaoConstants.h"
#include "platform/gdi/DC.h"
#include "platform/ui/Wnd.h"
#include "units/ContentBlock.h"
#include "units/FieldType.h"
#include "units/TextToVariant.h"
#include "units/Unit.h"
#include "units/UnitField.h"

namespace {

const char kHintCancelQuestion[] =
    "\r\n可能的原因是“记录提示筛选条件”设置错误。\r\n取消针对此单元的记录提示吗？";

// A form field's name without its table part.
CString HintShortName(const CString& name)
{
    // The last dot counts: "a.b.c" gives "c", and a name without a dot comes back whole.
    const int dot = name.ReverseFind('.');
    return dot >= 0 ? name.Mid(dot + 1) : name;
}

// Looks from index first on, ignoring case; a null list holds no names. MakeRequest starts at 1 in
// the table's field list and at 0 in the list it builds itself.
bool HintHasName(const CStringArray* names, int first, const CString& name)
{
    for (int i = first; names && i < names->GetSize(); ++i)
        if ((*names)[i].CompareNoCase(name) == 0)
            return true;
    return false;
}

} // namespace

// The column's own binding goes first, and the active unit's is asked just when the column has
// none. A binding that is no definition counts as none, so callers have to expect null.
CUnitField* CRegularFormRecordHint::ActiveBinding() const
{
    CUnitField* binding = m_form.GetColumnBinding(m_form.rd->m_nCurCol);
    if (!binding && m_form.d->m_pActiveUnit)
        binding = m_form.d->m_pActiveUnit->GetBinding();
    return binding && binding->IsDefinition() ? binding : nullptr;
}

int CRegularForm::GetRecordHintSetting()
{
    const CUnitField* binding = CRegularFormRecordHint(*this).ActiveBinding();
    return binding && binding->Definition().flag6 && !binding->Definition().textsJtoO[0].IsEmpty();
}

void CRegularForm::CancelRecordHint()
{
    if (CUnitField* binding = CRegularFormRecordHint(*this).ActiveBinding()) {
        // An empty first text is what makes GetRecordHintSetting answer 0 from now on; flag6 stays
        // as it was.
        binding->Definition().textsJtoO[0].Empty();
        binding->Definition().textsJtoO[1].Empty();
    }
}

// A result of 0 means that no hint applies and the key is still to be handled. After 1 the key has
// been dealt with, and result holds the outcome if it was applied here.
int CRegularForm::ShowRecordHint(UINT key, int* result, int fromKeyDown, int keyAlreadyHandled, int force)
{
    // MakeRequest uses the project database unchecked, so it must not be reached without one. The
    // same goes for the binding, which GetRecordHintSetting proves below.
    if (!rd->m_pProjectDb || !d->m_pActiveUnit || !HasRecordHintPopup())
        return 0;
    // force passes over the user's option only; the unit's own setting is still asked.
    if (!force && !GetProfileInt("ExplorerOption", "RecPrompt", 1))
        return 0;
    if (!GetRecordHintSetting())
        return 0;
    // The key goes into the unit before the request is made, so that the hint is searched by the
    // text that includes it.
    if (!keyAlreadyHandled && key) {
        if (fromKeyDown) {
            *result = EraseInActiveUnit(key);
        } else {
            int refused = 0;
            *result = TypeIntoActiveUnit(key, &refused);
            // A refused key leaves nothing new to look for, so the hint is not shown.
            if (refused)
                return 1;
        }
    }
    CMsgBatch batch;
    RecordHintRequest request;
    CRegularFormRecordHint(*this).MakeRequest(request);
    if (ShowRecordHintPopup(request))
        return 1;
    // The popup could not be shown. What the batch collected meanwhile becomes the first part of
    // the question, and the batch is emptied so that the texts do not appear a second time.
    CString texts;
    CMsgBatch::JoinTexts(texts);
    CMsgBatch::Clear();
    texts.TrimRight("\r\n");
    CString question = texts + CString::FromUtf8(kHintCancelQuestion);
    // Without texts the question would open with the line breaks meant to part it from them.
    if (texts.IsEmpty())
        question.TrimLeft("\r\n");
    if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) == IDYES)
        CancelRecordHint();
    return 1;
}

COleVariant CRegularFormRecordHint::TypedValue() const
{
    const CString text = m_form.d->m_pActiveUnit ? m_form.d->m_pActiveUnit->GetText() : CString();
    const int column = m_form.rd->m_nCurCol;
    const std::vector<int>& fields = m_form.rd->m_aColumnField;
    // A column outside the map gives field -1, and the value is then treated as text.
    const int field = column >= 0 && size_t(column) < fields.size() ? fields[size_t(column)] : -1;
    short daoType = dbText;
    // The record set's own types win; the kinds kept by the form serve while those types have not
    // been prepared.
    if (field >= 0 && m_form.rd->m_pFieldTypes && size_t(field) < m_form.rd->m_pFieldTypes->size())
        daoType = (*m_form.rd->m_pFieldTypes)[size_t(field)];
    else if (field >= 0 && size_t(field) < m_form.rd->m_aFieldKinds.size())
        daoType = short(FieldKindToDaoType(m_form.rd->m_aFieldKinds[size_t(field)]));
    COleVariant value;
    // A text that is no value of its field yet is looked for as it stands.
    const CString format = m_form.GetColumnFormat(column);
    // The tests run in this order: an empty text and a refused one never reach the conversion, and
    // a conversion that fails ends in the plain text as well.
    if (text.IsEmpty() || !RefusalOfText(text, daoType, format).IsEmpty()
        || !TextToVariant(text, value, daoType, CString(), format, TRUE, FALSE))
        value = COleVariant(text);
    return value;
}

// The rectangle goes from logical units to device units and then to screen coordinates; LPtoDP has
// to come first because ClientToScreen expects pixels. Without an active unit it stays empty.
CRect CRegularFormRecordHint::UnitScreenRect() const
{
    CRect rect;
    if (!m_form.d->m_pActiveUnit)
        return rect;
    RECT outer;
    m_form.d->m_pActiveUnit->GetOuterRect(&outer);
    rect = outer;
    if (m_form.d->m_pDC)
        m_form.d->m_pDC->LPtoDP(&rect);
    if (CWnd* wnd = m_form.GetFormWnd())
        wnd->ClientToScreen(&rect);
    return rect;
}

// Needs a project database and an active binding, both of which ShowRecordHint has checked.
void CRegularFormRecordHint::MakeRequest(RecordHintRequest& request) const
{
    const FieldDefinition& d = ActiveBinding()->Definition();
    CZarnDoc* doc = m_form.rd->m_pProjectDb->m_pDoc;
    RecordHintDefinition hint;
    const CString& chosen = d.textsJtoO[0];
    const CString active = m_form.GetCurrentFieldName();
    // The chosen text is either a whole statement, whose field references are expanded, or a table
    // name with its order field beside it.
    if (IsRecordHintStatement(chosen)) {
        hint.statement = m_form.ExpandFieldReferences(chosen);
    } else {
        hint.table = chosen;
        hint.orderField = d.textsJtoO[1];
    }
    request.positionField = hint.orderField.IsEmpty() ? active : hint.orderField;
    // sourceFields and targetColumns run in parallel. The first pair joins the field searched by
    // to the current column, so both lists must grow together.
    request.sourceFields.Add(request.positionField);
    request.targetColumns.push_back(m_form.rd->m_nCurCol);
    // The fields the hint's table shares with the form go along on a pick.
    const CStringArray* tableFields = doc && !hint.table.IsEmpty() ? doc->GetTableFields(hint.table) : nullptr;
    for (int f = 0; m_form.rd->m_pFieldNames && f < m_form.rd->m_pFieldNames->GetSize(); ++f) {
        const CString name = HintShortName(m_form.rd->m_pFieldNames->GetAt(f));
        const int column = size_t(f) < m_form.rd->m_aFieldColumns.size() ? m_form.rd->m_aFieldColumns[size_t(f)] : -1;
        // Left out are fields without a column, the current column, names the hint's table lacks
        // and names already taken. If the form has "A.Code" and "B.Code", both shorten to "Code"
        // and just the first gets a value.
        if (column < 0 || column == m_form.rd->m_nCurCol || !HintHasName(tableFields, 1, name)
            || HintHasName(&request.sourceFields, 0, name))
            continue;
        request.sourceFields.Add(name);
        request.targetColumns.push_back(column);
    }
    // For a statement hint.fields stays empty, since its columns are set by its own text.
    if (d.intP == 1 && !hint.table.IsEmpty())
        hint.fields.Copy(request.sourceFields);
    CStringArray conditions;
    conditions.Add(m_form.ExpandFieldReferences(d.recordHintSource));
    request.sql = BuildRecordHintSql(hint, conditions);
    request.form = &m_form;
    request.doc = doc;
    request.value = TypedValue();
    request.screen = UnitScreenRect();
    request.sourceKind = d.sourceKind;
    request.sourceText = d.tableName + "." + d.fieldName;
}

// Columns and values are paired by index, and what one list has beyond the other is ignored. The
// result is 1 once the values are in the row, 0 when there was nothing to write or the write was
// refused.
int CRegularForm::FillRowFromHint(const std::vector<int>& columns, const std::vector<COleVariant>& values)
{
    std::vector<int> written;
    std::vector<COleVariant> taken;
    for (size_t i = 0; i < columns.size() && i < values.size(); ++i) {
        if (columns[i] < 0 || values[i].vt == VT_EMPTY)
            continue; // a field the hint's records lack
        written.push_back(columns[i]);
        taken.push_back(values[i]);
    }
    if (written.empty() || !PutFieldValues(written, {}, taken))
        return 0;
    // Just a current row at offset 0 has a block with cells to mark as modified.
    if (CUnitArray* block = rd->m_rows.Cur().offset == 0 && rd->m_rows.Cur().block ? BlockAt(rd->m_rows.Cur().block) : nullptr)
        for (int column : written)
            if (CContentBlock* cell = block->GetCell(column))
                cell->SetModified(1);
    // Filling comes after the write, so that it works from the picked values.
    AutoFill(1);
    return 1;
}
