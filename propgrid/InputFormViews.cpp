// The rows of a view's unit: a label, a calculated value or a field of a
// source table, its dictionary, fill and import tables, format and printing.
#include "propgrid/InputForm.h"

#include "project/ZarnDoc.h"
#include "forms/AutoListForm.h"
#include "forms/RegularForm.h"
#include "forms/TitleRowForm.h"
#include "grid/FormList.h"
#include "grid/TableForm.h"
#include "platform/core/MessageBox.h"
#include "propgrid/ChoiceListLookup.h"
#include "propgrid/FormatLists.h"
#include "units/MaxLengthTextUnit.h"
#include "units/UnitField.h"

#include <cstdlib>

namespace {

// Shows the definition of a view's unit as rows, keeps dependent rows in step while choices are
// made, and writes the rows back. ShowViewProperties sorts a unit into label, calculated or field
// and passes the last two to their own show methods; ApplyViewEdits does the reverse.
// CommitViewChoice and ShowViewFieldDefinition carry one choice over to the rows that depend on
// it, using the m_lookup arrays that LoadLookupFields fills. Fill tables take two ordered steps:
// CollectFillTableCandidates gathers them by relation, then FillFillTableChoices keeps those whose
// field matches.
constexpr int kOrdinaryView = 0x1100;
constexpr int kMasterDetailView = 0x1200;
constexpr int kViewSourceFieldsKind = 0x1300;
constexpr int kDoubleKind = 5;
constexpr int kViewTypeCount = 15;
constexpr int kViewSourceKind = 1;
constexpr int kRecordViewSourceKind = 4;
constexpr int kFirstRecordFormKind = 32;
constexpr int kLastRecordFormKind = 47;
constexpr int kContentLabel = 0;
constexpr int kContentCalculated = 1;
constexpr int kContentField = 2;

CString ViewUtf8(const char* s) { return CString::FromUtf8(s); }

CString ViewDecimal(int n)
{
    CString s;
    s.Format("%d", n);
    return s;
}

// Empty or non-numeric text reads as 0, so an empty length row stores 0.
int ViewReadInt(const CString& text) { return std::atoi(text.GetString()); }

// A missing form counts as kind 0, which lies outside the range 32 to 47.
BOOL IsRecordFormKind(const CTableForm* form)
{
    const int kind = form ? form->GetKind() : 0;
    return kind >= kFirstRecordFormKind && kind <= kLastRecordFormKind;
}

// A record form whose columns came from a table's fields: marked so when
// stored, and the view's automatic list of field columns is one.
BOOL IsGeneratedForm(const CTableForm* form)
{
    // A list form in another mode goes on to the second test. A null form stays null through both
    // casts and gives FALSE.
    if (const auto* list = dynamic_cast<const CAutoListForm*>(form); list && list->GetMode() == CAutoListForm::FieldColumns)
        return TRUE;
    const auto* regular = dynamic_cast<const CRegularForm*>(form);
    return regular && regular->GetVersionValue() != 0;
}

// A record form codes its columns its own way (1 a field column, 0x3000 a
// calculated one); the rows speak of 标识, 计算 and 字段 on every form.
constexpr int kRecordFieldColumn = 1;
constexpr int kRecordCalculatedColumn = 0x3000;

// The same number differs by form: a stored 1 is a field on a record form but a calculated value
// elsewhere. Compare content kinds only after this conversion. On a record form 1 becomes 2 and
// 0x3000 becomes 1.
int ShownContentKind(const CTableForm* form, const FieldDefinition& d)
{
    if (!IsRecordFormKind(form))
        return d.columnContentKind;
    if (d.columnContentKind == kRecordFieldColumn)
        return kContentField;
    if (d.columnContentKind == kRecordCalculatedColumn)
        return kContentCalculated;
    return d.columnContentKind;
}

// The way back for storing: on a record form 2 becomes 1 and 1 becomes 0x3000. A label stays 0 on
// every form.
int StoredContentKind(const CTableForm* form, int shown)
{
    if (!IsRecordFormKind(form))
        return shown;
    if (shown == kContentField)
        return kRecordFieldColumn;
    return shown == kContentCalculated ? kRecordCalculatedColumn : shown;
}

// An empty result means the family is neither ordinary nor master-detail, and the caller then
// leaves the row's text alone. The title row form is tested first, so it gets its own text even if
// it is also bound to records.
CString ViewKindText(int itemKind, const CTableForm* form, const CUnitField* field)
{
    switch (itemKind & 0xFF00) {
    case kOrdinaryView:
        return ViewUtf8(field && field->HasSubStructMark() ? "普通视图(从属结构)" : "普通视图");
    case kMasterDetailView:
        if (form && form->GetKind() == kTitleRowFormKind)
            return ViewUtf8("主从视图(从视图标识)");
        if (form && form->IsRecordBoundForm())
            return ViewUtf8("主从视图(从视图)");
        return ViewUtf8("主从视图(主视图)");
    default:
        return CString();
    }
}

} // namespace

// The order of some choices is part of the stored data. The position in the unit type list is the
// content kind (0 label, 1 calculated, 2 field), and the position in the print list is stored as
// listIndex. Yes and no rows are read by first and last choice, so reordering changes what gets
// stored.
void CInputForm::BuildViewRows(InputRowTable& t)
{
    t.SetChoices(kViewUnitType, {"标识", "计算", "字段"});
    t.Value(kViewNumber).bDigitsOnly = 1;
    // The empty lists must exist from the start, because later code fills and clears them without
    // a null test.
    t.SetChoices(kViewSourceTable, {});
    t.SetChoices(kViewSourceField, {});
    t.SetChoices(kViewFieldType, {"双精度型", "长整型", "日期", "文本"});
    t.SetChoices(kViewAutoUser, {"否", "是"});
    t.SetChoices(kViewFillTable, {});
    // This second list holds tables that qualify by relation. Only those that also pass the field
    // comparison are copied to the list on offer.
    t.Value(kViewFillTable).pChoices2 = new CStringList;
    t.SetChoices(kViewImportTable, {});
    t.SetChoices(kViewImportField, {"否", "是"});
    t.SetChoices(kViewFormat, {});
    FillDoubleFormatList(*t.Value(kViewFormat).pChoices);
    // Records which kind the list was just filled for, so that list and kind agree from the start.
    t.Value(kViewFormat).nFormatKind = kFormatDouble;
    t.SetChoices(kViewPlaceholder, {"_", "#", "@", "*", "0"});
    t.SetChoices(kViewEditMode, {"系统指定", "不可编辑"});
    t.SetChoices(kViewPrintOutput, {"否", "是", "屏蔽占位"});
    t.SetChoices(kViewListEdit, {"否", "是"});
    // These rows start disabled. The show methods and CommitViewChoice turn some of them on when
    // the unit calls for it, such as the formula for a calculated unit.
    for (int row : {kViewKind, kViewFieldType, kViewLength, kViewDictTable, kViewDictKey, kViewDictText,
                    kViewAutoUser, kViewFillTable, kViewImportTable, kViewImportField, kViewFormula, kViewPlaceholder})
        t.Value(row).bEnabled = 0;
}

// Goes by the form's kind range, whereas ViewKindText asks the form whether it is record bound.
BOOL CInputForm::IsRecordBoundShown() const { return IsRecordFormKind(m_pForm); }

// Looks at no more than the first 15 names and gives -1 for an unknown one. A field unit turns
// that into 0 when stored, while a calculated unit keeps it as no type.
int CInputForm::OwnTypeIndex(const CString& name) const
{
    for (int k = 0; k < m_typeNames.GetSize() && k < kViewTypeCount; ++k)
        if (m_typeNames[k] == name)
            return k;
    return -1;
}

// Changes the number only when the text is within bounds. With a maximum of 100, 250 is refused
// and the old number stays, while -5 and an empty row both store 0.
BOOL CInputForm::TakeBoundedNumber(int row, int* number, int maximum)
{
    // Read wide: a number too long for an int is past any bound, not wrapped.
    const long long n = std::strtoll(GetValue(row).GetString(), nullptr, 10);
    if (n > maximum) {
        // Refused: the row shows the number kept.
        CString message;
        message.Format(ViewUtf8("请输入一个介于 %d 和 %d 之间的整数。").GetString(), 0, maximum);
        AfxMessageBox(message, MB_ICONEXCLAMATION);
        // SetValue counts cells, two to a row with the value second. Row 3 has its value in cell
        // 7, and CommitViewChoice gets the row back as 7 / 2 = 3.
        SetValue(row * 2 + 1, ViewDecimal(*number));
        return FALSE;
    }
    *number = int(std::max(n, 0LL));
    return TRUE;
}

void CInputForm::CutToTwoRows()
{
    constexpr int kLabelRows = 2;
    CutToRows(kLabelRows);
}

// Undoes the cut made for a label. The current row and the top row stay where they are.
void CInputForm::ShowEveryRow()
{
    if (m_nRows == m_nSetRows)
        return;
    m_nRows = m_nSetRows;
    Invalidate(TRUE);
    UpdateScrollBar(FALSE);
}

// Expects m_nSubkind to hold the new subkind already, with the old one passed in previousSubkind.
// Asking again for the unit on screen does nothing unless forced. The slot may be null or point to
// null, and unitEmpty then decides what is shown.
void CInputForm::ShowViewProperties(CUnitField** slot, BOOL unitEmpty, int number, CTableForm* form,
                                    int previousSubkind, BOOL force, CFormList* texts)
{
    const int subkind = m_nSubkind;
    // A source field view has the same object kind but another row table, so coming from one also
    // counts as a switch.
    const BOOL switched = m_nObjectKind != kObjectViewUnit || (previousSubkind & 0xFF00) == kViewSourceFieldsKind ||
                          m_pCells != RowTable(kTableViewRows)->Cells();
    if (switched)
        SwitchRowSet(kObjectViewUnit, RowTable(kTableViewRows), subkind);
    else if (form == m_pForm && number == m_nUnit && !force)
        return;
    // Left null after a switch, so that the import choices are rebuilt even when the form is the
    // same as before.
    const CTableForm* shownBefore = switched ? nullptr : m_pForm;
    m_pForm = form;
    m_nUnit = number;
    m_bModified = FALSE;
    if (form && form->GetKind() == kTitleRowFormKind) {
        SetRowEnabled(kViewUnitType, FALSE);
        // With this flag set, the unit is shown as a label with a fixed kind text, and the slot is
        // not read.
        if (form->GetTitleRowFlag()) {
            Value(kViewUnitType) = FirstChoice(kViewUnitType);
            Value(kViewKind) = ViewUtf8("主从视图(从视图标识)");
            CutToTwoRows();
            return;
        }
    } else {
        SetRowEnabled(kViewUnitType, TRUE);
    }
    Value(kViewItemTip) = texts ? texts->DocumentText(FormText::ItemTip) : CString();
    // Emptied because the field list belongs to the former unit's table. OfferViewChoices refills
    // either list when it finds it empty.
    ValueCell(kViewSourceField).pChoices->RemoveAll();
    ValueCell(kViewSourceTable).pChoices->RemoveAll();
    SetRowEnabled(kViewFieldType, FALSE);
    CUnitField* field = slot ? *slot : nullptr;
    if (const CString kindText = ViewKindText(subkind, form, field); !kindText.IsEmpty())
        Value(kViewKind) = kindText;
    const int content = field ? ShownContentKind(form, field->Definition()) : kContentField;
    // Without a unit field, a unit not marked empty is a label. An empty one is presented as a
    // field unit with all its rows.
    const BOOL label = field ? content == kContentLabel : !unitEmpty;
    if (label) {
        Value(kViewUnitType) = FirstChoice(kViewUnitType);
        ResetUnitRows(number);
        // A label that already shows two rows is only repainted, which keeps the current row and
        // scroll position.
        if (m_nRows > 2 || switched)
            CutToTwoRows();
        else
            Invalidate(FALSE);
        return;
    }
    if (field && content == kContentCalculated) {
        ShowViewCalculatedUnit(*field);
    } else if (field) {
        ShowViewFieldUnit(*field, number, form);
    } else {
        Value(kViewUnitType) = LastChoice(kViewUnitType);
        m_nRows = m_nSetRows;
        ResetUnitRows(number);
    }
    if (field) {
        // listIndex is a position in the print list, or -1 when ApplyViewEdits found the row
        // empty.
        const int print = field->Definition().listIndex;
        Value(kViewPrintOutput) = ChoiceAt(ValueCell(kViewPrintOutput).pChoices, print);
    }
    // Turns the type row on again for a title row form that reaches this point. Its labels
    // returned earlier and keep the row disabled.
    SetRowEnabled(kViewUnitType, TRUE);
    // The number cannot be typed on a generated form or for a unit with the substructure mark.
    // ApplyViewEdits likewise leaves a marked unit's number alone.
    SetRowEnabled(kViewNumber, !IsGeneratedForm(form) && !(field && field->HasSubStructMark()));
    // Must follow the filling of the source table row, which the relations are matched against. It
    // also sets the state of the fill row, which the loop below overrides on a generated form.
    CollectFillTableCandidates();
    if (form != shownBefore && IsGeneratedForm(form))
        RebuildImportChoices();
    if (IsGeneratedForm(form)) {
        const BOOL calculated = field && content == kContentCalculated;
        for (int row : {kViewFillTable, kViewImportTable, kViewImportCondition})
            SetRowEnabled(row, !calculated);
    } else {
        ValueCell(kViewImportTable).pChoices->RemoveAll();
        SetRowEnabled(kViewImportTable, FALSE);
        SetRowEnabled(kViewImportCondition, FALSE);
    }
    // Needs the candidates and the source field, type and length rows, so it comes after all of
    // them.
    FillFillTableChoices();
    // A condition has no use without an import table, so it does not outlast one.
    if (Value(kViewImportTable).IsEmpty())
        Value(kViewImportCondition).Empty();
    m_pEditor->SetText(&Value(m_nCurRow));
    Invalidate(switched);
    UpdateScrollBar(FALSE);
    if (switched)
        UpdateWindow();
}

// Fills the type, formula and format rows, and blanks those that describe a table field. Blanking
// matters because the same cells may still hold the values of the field unit shown before.
void CInputForm::ShowViewCalculatedUnit(const CUnitField& field)
{
    const FieldDefinition& d = field.Definition();
    Value(kViewUnitType) = ViewUtf8("计算") + (field.IsInUnion() ? field.GetUnionText() : CString());
    for (int row : {kViewSourceTable, kViewSourceField}) {
        SetRowEnabled(row, FALSE);
        Value(row).Empty();
    }
    const int cell = kViewFormat * 2 + 1;
    // A negative kind means no type was stored. It must not be used as an index, so the type row
    // stays empty and the formats of a double are loaded.
    if (d.fieldKind < 0) {
        Value(kViewFieldType).Empty();
        FillFormatChoices(cell, kDoubleKind, FALSE, FALSE);
    } else {
        Value(kViewFieldType) = d.fieldKind < m_typeNames.GetSize() ? m_typeNames[d.fieldKind] : CString();
        FillFormatChoices(cell, d.fieldKind, FALSE, FALSE);
    }
    SetRowEnabled(kViewFieldType, TRUE);
    for (int row : {kViewLength, kViewFillTable, kViewImportTable, kViewImportField, kViewImportCondition,
                    kViewDictTable, kViewDictKey, kViewDictText, kViewAutoUser, kViewPlaceholder})
        Value(row).Empty();
    SetRowEnabled(kViewPlaceholder, FALSE);
    // A union member cannot edit the formula here. Its format row is not touched and keeps the
    // state it had.
    const BOOL follower = field.IsUnionMember();
    SetRowEnabled(kViewFormula, !follower);
    if (!follower)
        SetRowEnabled(kViewFormat, TRUE);
    Value(kViewNumber) = ViewDecimal(d.fieldNumber);
    Value(kViewFormula) = d.formula;
    Value(kViewFormat) = d.format;
    FillFormatChoices(cell, kDoubleKind, FALSE, TRUE);
    Value(kViewListEdit).Empty();
    SetRowEnabled(kViewListEdit, FALSE);
    Value(kViewEditMode) = FirstChoice(kViewEditMode);
    SetRowEnabled(kViewEditMode, FALSE);
    Value(kViewUnitTip) = d.unitTip;
    m_nRows = m_nSetRows;
}

void CInputForm::ShowViewFieldUnit(const CUnitField& field, int number, CTableForm* form)
{
    const FieldDefinition& d = field.Definition();
    SetRowEnabled(kViewSourceTable, TRUE);
    SetRowEnabled(kViewSourceField, TRUE);
    SetRowEnabled(kViewFormula, FALSE);
    Value(kViewFormula).Empty();
    Value(kViewUnitType) = ViewUtf8("字段") + (field.IsInUnion() ? field.GetUnionText() : CString());
    m_nRows = m_nSetRows;
    // On a record form the number is the unit's own place, passed in by the caller. On other forms
    // it is the stored field number.
    Value(kViewNumber) = ViewDecimal(IsRecordFormKind(form) ? number : d.fieldNumber);
    Value(kViewSourceTable) = d.tableName;
    Value(kViewSourceField) = d.fieldName;
    Value(kViewLength) = ViewDecimal(d.length);
    // The kind must pass all three bounds before it is used as an index. Any other kind shows an
    // empty type.
    const BOOL knownType = d.fieldKind >= 0 && d.fieldKind < kViewTypeCount && d.fieldKind < m_typeNames.GetSize();
    Value(kViewFieldType) = knownType ? m_typeNames[d.fieldKind] : CString();
    // textE, textD and textF carry the fill table, the import table and the import condition.
    // ApplyViewEdits writes the same mapping back, so change both together.
    Value(kViewFillTable) = d.textE;
    Value(kViewImportTable) = d.textD;
    Value(kViewImportCondition) = d.textF;
    // The row has three states: yes when flag5 is set, no when only an import table is stored, and
    // empty when there is neither. Empty and no are both stored as an unset flag5.
    Value(kViewImportField) = d.flag5 ? ViewUtf8("是") : d.textD.IsEmpty() ? CString() : ViewUtf8("否");
    Value(kViewDictTable) = d.textG;
    Value(kViewDictKey) = d.textH;
    Value(kViewDictText) = d.textI;
    Value(kViewAutoUser) = ViewUtf8(d.autoUser ? "是" : "否");
    FillFormatChoices(kViewFormat * 2 + 1, d.fieldKind, FALSE, TRUE);
    Value(kViewFormat) = d.format;
    // Only the low byte is a character, so 0x23 shows as #. Zero means none, and the row is then
    // disabled.
    const int placeholder = d.placeholder & 0xFF;
    Value(kViewPlaceholder) = placeholder ? CString(char(placeholder), 1) : CString();
    SetRowEnabled(kViewPlaceholder, placeholder != 0);
    Value(kViewListEdit) = ViewUtf8(d.flag1 ? "是" : "否");
    SetRowEnabled(kViewListEdit, TRUE);
    Value(kViewEditMode) = ViewUtf8(d.flag2 ? "不可编辑" : "系统指定");
    SetRowEnabled(kViewEditMode, TRUE);
    Value(kViewUnitTip) = d.unitTip;
}

// Offers the tables related to the source table, leaving out the one the fixed form was made from.
// With no such table the list stays empty and the row is disabled.
void CInputForm::RebuildImportChoices()
{
    CStringList* list = ValueCell(kViewImportTable).pChoices;
    list->RemoveAll();
    CZarnDoc* doc = GetDocument();
    CStringArray pairs;
    if (doc)
        doc->GetRelationDefs(pairs);
    const CString generatedFrom = doc ? doc->GetFixedFormSource() : CString();
    // The definitions lie flat in pairs, with the table to offer first and the one it relates to
    // second. From A, B, C, B and source table B the list gets A and C, or only C if the form was
    // made from A.
    for (int i = 0; i + 1 < pairs.GetSize(); i += 2)
        if (pairs[i + 1] == Value(kViewSourceTable) && pairs[i] != generatedFrom)
            list->AddTail(pairs[i]);
    // ApplyViewEdits recognises this entry by its place at the head and stores no table for it, so
    // it must stay first.
    if (!list->IsEmpty())
        list->AddHead(ViewUtf8("[无]"));
    SetRowEnabled(kViewImportTable, !list->IsEmpty());
}

// Reads the pairs as RebuildImportChoices does, but also keeps the table a fixed form was made
// from. The result goes to the second list, which is not offered as it stands.
void CInputForm::CollectFillTableCandidates()
{
    CStringList* candidates = ValueCell(kViewFillTable).pChoices2;
    candidates->RemoveAll();
    CStringArray pairs;
    if (CZarnDoc* doc = GetDocument())
        doc->GetRelationDefs(pairs);
    for (int i = 0; i + 1 < pairs.GetSize(); i += 2)
        if (pairs[i + 1] == Value(kViewSourceTable))
            candidates->AddTail(pairs[i]);
    SetRowEnabled(kViewFillTable, !candidates->IsEmpty());
}

// Keeps a candidate only if it has a field of the same name that is not one of its keys and agrees
// in type and length. If the source field has length 8, a table where that field has length 4 is
// dropped. Without a document the list ends up empty.
void CInputForm::FillFillTableChoices()
{
    InputCell& cell = ValueCell(kViewFillTable);
    cell.pChoices->RemoveAll();
    CZarnDoc* doc = GetDocument();
    if (!doc)
        return;
    for (POSITION p = cell.pChoices2->GetHeadPosition(); p;) {
        // GetNext moves the position on before any of the skips below, so a rejected table cannot
        // stall the loop.
        const CString table = cell.pChoices2->GetNext(p);
        CStringArray names, keys;
        CWordArray kinds;
        CDWordArray sizes;
        if (!doc->GetTableFieldDefs(table, &names, &keys, nullptr, nullptr, &sizes, &kinds, nullptr, nullptr,
                                    nullptr, nullptr, nullptr, nullptr, nullptr))
            continue;
        int found = -1;
        for (int i = 0; i < names.GetSize() && found < 0; ++i)
            if (names[i] == Value(kViewSourceField))
                found = i;
        // The names, kinds and sizes are separate arrays sharing one index, so the index is
        // checked against each of them.
        if (found < 0 || found >= kinds.GetSize() || found >= sizes.GetSize())
            continue;
        BOOL key = FALSE;
        for (int k = 0; k < keys.GetSize(); ++k)
            key = key || keys[k] == names[found];
        if (key)
            continue;
        const int kind = kinds[found];
        const CString typeName = kind < m_typeNames.GetSize() ? m_typeNames[kind] : CString();
        // Compared as text with what the rows show, so a type or length not yet stored in the unit
        // counts too.
        if (typeName == Value(kViewFieldType) && ViewDecimal(int(sizes[found])) == Value(kViewLength))
            cell.pChoices->AddTail(table);
    }
    if (!cell.pChoices->IsEmpty())
        cell.pChoices->AddHead(ViewUtf8("[无]"));
}

// Creates the unit in the slot if there is none. The slot itself must not be null, unlike in
// ShowViewProperties. The content kind is settled first, because it decides which parts of the
// definition are read from rows and which are cleared.
int CInputForm::ApplyViewEdits(CUnitField** slot, CFormList* texts)
{
    if (!*slot)
        *slot = new CUnitField(1, TRUE);
    // Text still in the editor must reach its row before the values are read below, or the last
    // edit would be lost.
    StoreEditorText();
    CUnitField& field = **slot;
    field.SetContentType(CUnitField::kFieldDefinition);
    FieldDefinition& d = field.Definition();
    if (texts)
        texts->DocumentText(FormText::ItemTip) = GetValue(kViewItemTip);
    int content = ShownContentKind(m_pForm, d);
    const CStringList* types = ValueCell(kViewUnitType).pChoices;
    int i = 0;
    for (POSITION p = types->GetHeadPosition(); p; ++i)
        if (GetValue(kViewUnitType).Find(types->GetNext(p)) >= 0) {
            content = i;
            break;
        }
    d.columnContentKind = StoredContentKind(m_pForm, content);
    // A refused number leaves the stored one in place, and the other rows are still applied. A
    // label is left out because it has no number to take.
    if (content != kContentLabel && !field.HasSubStructMark())
        TakeBoundedNumber(kViewNumber, &d.fieldNumber);
    const auto typeIndex = [this]() { return OwnTypeIndex(GetValue(kViewFieldType)); };
    if (content == kContentField) {
        d.fieldName = GetValue(kViewSourceField);
        d.tableName = GetValue(kViewSourceTable);
        d.fieldKind = std::max(typeIndex(), 0);
        d.length = ViewReadInt(GetValue(kViewLength));
        const CStringList* imports = ValueCell(kViewImportTable).pChoices;
        const CString import = GetValue(kViewImportTable);
        // The head of the list is the entry for none and is stored as empty. With an empty list
        // there is no such entry, and the text is stored as it stands.
        d.textD = !imports->IsEmpty() && import == imports->GetHead() ? CString() : import;
        d.textF = GetValue(kViewImportCondition);
        const CStringList* fills = ValueCell(kViewFillTable).pChoices;
        const CString fill = GetValue(kViewFillTable);
        // Unlike the import table, a fill table is also dropped when the list is empty, since then
        // no table matches the field.
        d.textE = !fill.IsEmpty() && (fills->IsEmpty() || fill == fills->GetHead()) ? CString() : fill;
        const CString importField = GetValue(kViewImportField);
        d.flag5 = !importField.IsEmpty() && importField != FirstChoice(kViewImportField);
        d.textG = GetValue(kViewDictTable);
        d.textH = GetValue(kViewDictKey);
        d.textI = GetValue(kViewDictText);
        d.autoUser = GetValue(kViewAutoUser) == LastChoice(kViewAutoUser);
        d.format = GetValue(kViewFormat);
        const CString placeholder = GetValue(kViewPlaceholder);
        // Only single-byte characters reach the row; anything else stores none.
        const unsigned char first = placeholder.IsEmpty() ? 0 : static_cast<unsigned char>(placeholder[0]);
        d.placeholder = first < 0x80 ? WORD(first) : 0;
        d.formula.Empty();
        d.flag1 = GetValue(kViewListEdit) != FirstChoice(kViewListEdit);
    } else {
        // Labels and calculated units both start from cleared field data. A calculated unit then
        // gets its format, formula and type back, where a type of -1 stands for none, as
        // ShowViewCalculatedUnit reads it.
        for (CString* text : {&d.fieldName, &d.tableName, &d.textG, &d.textH, &d.textI, &d.format, &d.formula})
            text->Empty();
        d.placeholder = 0;
        d.fieldKind = -1;
        if (content == kContentCalculated) {
            d.format = GetValue(kViewFormat);
            d.formula = GetValue(kViewFormula);
            d.fieldKind = typeIndex();
        }
    }
    const CString print = GetValue(kViewPrintOutput);
    d.listIndex = print.IsEmpty() ? -1 : ChoicePosition(ValueCell(kViewPrintOutput).pChoices, print);
    d.flag2 = GetValue(kViewEditMode) != FirstChoice(kViewEditMode);
    d.unitTip = GetValue(kViewUnitTip);
    d.sourceKind = IsRecordBoundShown() ? kRecordViewSourceKind : kViewSourceKind;
    return 1;
}

// The index must be valid for m_lookupNames, which is read without a check; the callers in
// CommitViewChoice see to that. The other arrays may be shorter, and a missing entry shows as
// empty, zero or no.
void CInputForm::ShowViewFieldDefinition(int lookup)
{
    const int kind = lookup < m_lookupTypes.GetSize() ? m_lookupTypes[lookup] : 0;
    SetValue(kViewLength * 2 + 1, lookup < m_lookupSizes.GetSize() ? ViewDecimal(int(m_lookupSizes[lookup])) : CString());
    SetValue(kViewFieldType * 2 + 1, kind < m_typeNames.GetSize() ? m_typeNames[kind] : CString());
    FillFormatChoices(kViewFormat * 2 + 1, kind, TRUE, TRUE);
    SetValue(kViewSourceField * 2 + 1, m_lookupNames[lookup]);
    // The dictionary texts come three to a field: table, index field, text field.
    for (int k = 0; k < 3; ++k) {
        // Field 2 has its texts at 6, 7 and 8. They go to kViewDictTable and the two rows after
        // it, so these three rows must stay next to each other.
        const int at = lookup * 3 + k;
        SetValue((kViewDictTable + k) * 2 + 1, at < m_lookupText1.GetSize() ? m_lookupText1[at] : CString());
    }
    const BOOL autoUser = lookup < m_lookupInts2.GetSize() && m_lookupInts2[lookup];
    SetValue(kViewAutoUser * 2 + 1, ViewUtf8(autoUser ? "是" : "否"));
    SetValue(kViewFormat * 2 + 1, lookup < m_lookupText2.GetSize() ? m_lookupText2[lookup] : CString());
    const int placeholder = lookup < m_lookupWords.GetSize() ? (m_lookupWords[lookup] & 0xFF) : 0;
    SetValue(kViewPlaceholder * 2 + 1, placeholder ? CString(char(placeholder), 1) : CString());
    SetRowEnabled(kViewPlaceholder, placeholder != 0);
    // The fill tables depend on the source table, field, type and length, so they are worked out
    // again once those rows are set.
    CollectFillTableCandidates();
    FillFillTableChoices();
    RedrawRow(kViewFillTable);
}

// The text before the choice matters only for the unit type row, where it tells a real change from
// picking the same type again.
void CInputForm::CommitViewChoice(int cellIndex, const CString& chosen, const CString& before)
{
    const int row = cellIndex / 2;
    const BOOL generated = IsGeneratedForm(m_pForm);
    switch (row) {
    case kViewUnitType:
        SetRowEnabled(kViewFieldType, FALSE);
        if (chosen == FirstChoice(kViewUnitType)) {
            ClearValue(kViewFormula * 2 + 1);
            if (m_nRows > 2)
                CutToTwoRows();
        } else if (chosen == LastChoice(kViewUnitType)) {
            // Choosing the field type again must not wipe the rows already filled for the field.
            if (chosen == before)
                break;
            for (int r : {kViewFieldType, kViewFormula, kViewFormat})
                ClearValue(r * 2 + 1);
            SetRowEnabled(kViewFormula, FALSE);
            SetRowEnabled(kViewSourceTable, TRUE);
            SetRowEnabled(kViewSourceField, TRUE);
            SetValue(kViewListEdit * 2 + 1, FirstChoice(kViewListEdit));
            SetRowEnabled(kViewListEdit, TRUE);
            SetValue(kViewEditMode * 2 + 1, FirstChoice(kViewEditMode));
            SetRowEnabled(kViewEditMode, TRUE);
            for (int r : {kViewImportTable, kViewImportCondition}) {
                // Import rows can be used only on a generated form, the same rule
                // ShowViewProperties follows.
                SetRowEnabled(r, generated);
                ClearValue(r * 2 + 1);
            }
            ShowEveryRow();
            Invalidate(FALSE);
        } else {
            for (int r : {kViewSourceTable, kViewSourceField}) {
                SetRowEnabled(r, FALSE);
                ClearValue(r * 2 + 1);
            }
            for (int r : {kViewFieldType, kViewLength, kViewFillTable, kViewImportTable, kViewImportCondition,
                          kViewImportField, kViewDictTable, kViewDictKey, kViewDictText, kViewAutoUser})
                ClearValue(r * 2 + 1);
            SetRowEnabled(kViewPlaceholder, FALSE);
            ClearValue(kViewPlaceholder * 2 + 1);
            // A new calculated unit starts with the first type, double, which fits the double
            // formats loaded below.
            SetValue(kViewFieldType * 2 + 1, FirstChoice(kViewFieldType));
            SetRowEnabled(kViewFieldType, TRUE);
            SetRowEnabled(kViewFormula, TRUE);
            SetRowEnabled(kViewFormat, TRUE);
            // The list is refilled before its first entry is taken, otherwise the format would
            // come from the list of the former type.
            FillFormatChoices(kViewFormat * 2 + 1, kDoubleKind, TRUE, FALSE);
            SetValue(kViewFormat * 2 + 1, ChoiceAt(ValueCell(kViewFormat).pChoices, 0));
            SetRowEnabled(kViewListEdit, FALSE);
            ClearValue(kViewListEdit * 2 + 1);
            SetValue(kViewEditMode * 2 + 1, FirstChoice(kViewEditMode));
            SetRowEnabled(kViewEditMode, FALSE);
            SetRowEnabled(kViewImportTable, generated);
            SetRowEnabled(kViewImportCondition, generated);
            SetRowEnabled(kViewFillTable, FALSE);
            ShowEveryRow();
            Invalidate(FALSE);
        }
        break;
    case kViewSourceTable:
        // If the table's fields cannot be loaded, the field list and the dependent rows stay as
        // they are.
        if (!LoadLookupFields(chosen))
            break;
        ValueCell(kViewSourceField).pChoices->RemoveAll();
        for (int i = 0; i < m_lookupNames.GetSize(); ++i)
            ValueCell(kViewSourceField).pChoices->AddTail(m_lookupNames[i]);
        // The first field is taken at once, so that the type, length and dictionary rows do not go
        // on describing a field of the former table.
        if (m_lookupNames.GetSize() > 0)
            ShowViewFieldDefinition(0);
        break;
    case kViewSourceField:
        // Searches the fields loaded last, and the first of equal names wins. The position found
        // is the index into all the lookup arrays.
        for (int i = 0; i < m_lookupNames.GetSize(); ++i)
            if (m_lookupNames[i] == chosen) {
                ShowViewFieldDefinition(i);
                break;
            }
        break;
    case kViewImportTable:
        if (chosen == ViewUtf8("[无]"))
            ClearValue(kViewImportCondition * 2 + 1);
        break;
    case kViewFieldType:
        SetRowEnabled(kViewFieldType, TRUE);
        // A type name that is not known loads the formats of kind 0.
        FillFormatChoices(kViewFormat * 2 + 1, std::max(OwnTypeIndex(chosen), 0), TRUE, TRUE);
        break;
    default:
        break;
    }
    RedrawRow(kViewFieldType);
}

// A row not listed here gets no button. Table and field lists are filled only when first asked
// for, and a list that is still empty at the end gets no button either.
void CInputForm::OfferViewChoices(CPoint at, InputCell& cell, int cellIndex)
{
    switch (cellIndex / 2) {
    case kViewUnitType:
    case kViewFillTable:
    case kViewFormat:
    case kViewEditMode:
    case kViewPrintOutput:
    case kViewListEdit:
        break;
    case kViewFieldType:
    case kViewPlaceholder:
        if (!cell.bEnabled)
            return;
        break;
    case kViewSourceTable:
        // ShowViewProperties empties this list, so the tables are read from the document again for
        // a newly shown unit.
        if (cell.pChoices->IsEmpty())
            if (CZarnDoc* doc = GetDocument())
                for (int i = 0; i < doc->GetTables().m_names.GetSize(); ++i)
                    cell.pChoices->AddTail(doc->GetTables().m_names[i]);
        break;
    case kViewSourceField:
        if (cell.pChoices->IsEmpty()) {
            // Also loads the lookup arrays that CommitViewChoice searches once a field is chosen.
            // If this fails, nothing is offered.
            if (!LoadLookupFields(Value(kViewSourceTable)))
                return;
            for (int i = 0; i < m_lookupNames.GetSize(); ++i)
                cell.pChoices->AddTail(m_lookupNames[i]);
        }
        break;
    case kViewImportTable:
        // Import tables are offered only on forms in the record kind range, even if the list has
        // entries.
        if (!IsRecordBoundShown())
            return;
        break;
    default:
        return;
    }
    if (!cell.pChoices->IsEmpty())
        ShowChoiceButton(at, cell.pChoices, nullptr);
}
