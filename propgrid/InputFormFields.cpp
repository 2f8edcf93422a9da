// The field rows of a table's unit: shown from its binding, written back.
#include "propgrid/InputForm.h"

#include "calc/MsgBatch.h"
#include "grid/FormList.h"
#include "propgrid/FormatLists.h"
#include "units/FieldType.h"
#include "units/MaxLengthTextUnit.h"
#include "units/UnitField.h"

#include <cstdlib>

namespace {

// Shows the field definition of a table's unit in the property rows and writes the rows back into
// it. ShowUnitProperties fills the value cells from the bound unit, or has ResetUnitRows put in
// defaults when nothing is bound; ApplyEdits goes the other way and creates the unit if the slot
// holds none. CommitFieldType brings the dependent rows into line after a change of type, with
// FillFormatChoices and RefreshFieldFormatRow keeping the format list and placeholder in step.
// They share m_pCells, where row r has its value in cell r * 2 + 1, and m_bModified, which decides
// whether an unforced ApplyEdits writes.
constexpr UINT kIllegalNameCharsId = 616;
constexpr UINT kAutoIncrementBit = 0x10;
constexpr int kMaxUnitNumber = 10000;
constexpr int kSourceFieldViewKind = 0x1300;
constexpr int kMaxTextLength = 255;
constexpr int kDefaultTextLength = 50;
constexpr int kFieldKindCount = 16;
// Indexed by field kind. CommitFieldType checks the range before it reads here and shows 0 for a
// kind outside it.
constexpr int kDefaultLengths[kFieldKindCount] = {50, 1, 2, 4, 4, 8, 1, 8, 8, 0, 0, 0, 0, 0, 0, 0};

CString Utf8(const char* s) { return CString::FromUtf8(s); }

CString Decimal(int n)
{
    CString s;
    s.Format("%d", n);
    return s;
}

// Texts that are not numbers read as 0, as the C library reads them.
int ReadInt(const CString& text) { return std::atoi(text.GetString()); }

// Any nonzero flag reads as yes, so a masked bit such as markBits & 0x10 can be passed as it is.
CString YesNo(int flag) { return Utf8(flag ? "是" : "否"); }

} // namespace

void CInputForm::ShowUnitProperties(CUnitField** slot, BOOL unitEmpty, int unitIndex, CTableForm* form, BOOL force,
                                    CFormList* texts)
{
    if (!m_bActive)
        BuildRowTables();
    m_bUnitEmpty = unitEmpty;
    // Dropped before the early returns below, so lookups of the unit shown before do not outlive
    // this call even when the rows stay as they are.
    ClearLookups();
    if (ShowUnitOfOtherForm(slot, unitIndex, form, force, texts))
        return;
    BOOL switched = FALSE;
    if (m_nObjectKind != kObjectTableUnit) {
        SwitchRowSet(kObjectTableUnit, RowTable(kTableFieldRows));
        switched = TRUE;
    } else if (form == m_pForm && unitIndex == m_nUnit && !force) {
        // The same unit of the same form is already on show. Going on would overwrite what was
        // typed in the rows and clear m_bModified; force asks for exactly that.
        return;
    }
    m_nUnit = unitIndex;
    m_pForm = form;
    m_bModified = FALSE;
    InputCell* c = m_pCells;
    // Row 3, for example, has its value in cell 7; the even cells are not written here.
    auto value = [c](int row) -> CString& { return *c[row * 2 + 1].pText; };
    if (texts) {
        value(kRowTableTip) = texts->DocumentText(FormText::ItemTip);
        value(kRowRecordRule) = texts->DocumentText(FormText::RecordRule);
        value(kRowRecordRuleText) = texts->DocumentText(FormText::RecordRuleText);
    }
    CUnitField* field = slot ? *slot : nullptr;
    // A bound unit without a field name is a label. With nothing bound, a unit that is not empty
    // counts as a label and an empty one as a new field.
    const BOOL label = field ? field->Definition().fieldName.IsEmpty() : !unitEmpty;
    if (label) {
        value(kRowUnitKind) = Utf8("标识");
        ResetUnitRows(unitIndex);
        m_pEditor->SetText(&value(m_nCurRow));
        if (switched || m_nRows > 1) {
            // A label keeps the kind row alone. The current and top rows go back to 0 because they
            // may point below the cut, and the editor is then loaded again from row 0.
            m_nRows = 1;
            m_nCurRow = m_nTopRow = 0;
            m_pEditor->SetText(&value(0));
            Invalidate(TRUE);
            UpdateScrollBar(FALSE);
            UpdateWindow();
        }
        return;
    }
    // One row means a label was shown before. This has to be read before the next line restores
    // the row count, as it decides on the full repaint and the scroll bar update at the end.
    const BOOL wasCut = m_nRows == 1;
    m_nRows = m_nSetRows;
    int kind = 0;
    if (field) {
        const FieldDefinition& d = field->Definition();
        // A stored kind outside the list of type names is shown as kind 0.
        kind = (d.fieldKind >= 0 && d.fieldKind < m_typeNames.GetSize()) ? d.fieldKind : 0;
        value(kRowUnitKind) = Utf8("字段") + (field->IsInUnion() ? field->GetUnionText() : CString());
        // Has to come before the stored format and placeholder are written: a change of list puts
        // the list's default into the format cell and resets the placeholder.
        RefreshFieldFormatRow(kind, FALSE);
        value(kRowFormat) = d.format;
        // The low byte alone holds the placeholder character; 0 means there is none, and the row
        // is then disabled.
        const BOOL hasPlaceholder = (d.placeholder & 0xFF) != 0;
        value(kRowPlaceholder) = hasPlaceholder ? CString(char(d.placeholder & 0xFF), 1) : CString();
        SetRowEnabled(kRowPlaceholder, hasPlaceholder);
        value(kRowNumber) = Decimal(d.fieldNumber);
        value(kRowFieldName) = d.fieldName;
        value(kRowFieldType) = m_typeNames[kind];
        SetRowEnabled(kRowLength, kind == kFieldText);
        SetRowEnabled(kRowAutoNumber, kind == kFieldLong);
        value(kRowAutoNumber) = kind == kFieldLong ? YesNo(d.markBits & kAutoIncrementBit) : CString();
        // flag2 is stored the other way round: set means the field may be left out. ApplyEdits
        // turns it back in the same way.
        value(kRowRequired) = YesNo(!d.flag2);
        value(kRowZeroLength) = IsTextFieldKind(kind) ? YesNo(d.flag4) : CString();
        value(kRowListEdit) = YesNo(d.flag1);
        value(kRowLength) = Decimal(d.length);
        value(kRowKey) = YesNo(d.flag3);
        value(kRowRule) = d.textA;
        value(kRowRuleText) = d.textB;
        value(kRowDefault) = d.textC;
        value(kRowUnitTip) = d.unitTip;
    } else {
        value(kRowUnitKind) = Utf8("字段");
        ResetUnitRows(unitIndex);
    }
    // A key field has its required and zero-length rows locked. The test reads the row just
    // filled, so it covers bound units and fresh defaults alike.
    const BOOL key = value(kRowKey) == LastChoice(kRowKey);
    SetRowEnabled(kRowRequired, !key);
    SetRowEnabled(kRowZeroLength, !key && IsTextFieldKind(kind));
    SetRowEnabled(kRowDefault, IsPlainValueFieldKind(kind));
    SetRowEnabled(kRowKey, IsKeyableFieldKind(kind));
    SetRowEnabled(kRowRule, IsPlainValueFieldKind(kind));
    SetRowEnabled(kRowRuleText, IsPlainValueFieldKind(kind));
    // The cells are blanked, not the definition; the blanks reach the unit with the next
    // ApplyEdits that writes.
    if (!IsPlainValueFieldKind(kind)) {
        value(kRowRule).Empty();
        value(kRowRuleText).Empty();
    }
    m_pEditor->SetText(&value(m_nCurRow));
    if (switched || wasCut) {
        Invalidate(TRUE);
        UpdateScrollBar(FALSE);
        UpdateWindow();
    } else {
        Invalidate(FALSE);
    }
}

// Puts the defaults for a new unit into the rows, by the object kind on show. Statistics and view
// units are told apart by the high byte of the subkind: 0x2210 masks to 0x2200 and goes to
// ResetMultiStatRows. A table unit numbered 7 becomes a text field F7 of length 50.
void CInputForm::ResetUnitRows(int number)
{
    if (m_nObjectKind == kObjectStatUnit) {
        switch (m_nSubkind & 0xFF00) {
        case 0x2100: ResetSingleStatRows(number); break;
        case 0x2200: ResetMultiStatRows(number); break;
        case 0x2300: ResetClassifiedStatRows(number); break;
        case 0x2500: ResetExtSingleStatRows(number); break;
        case 0x2600: ResetExtMultiStatRows(number); break;
        case 0x2700: ResetExtClassifiedStatRows(number); break;
        default: break;
        }
        return;
    }
    if (m_nObjectKind == kObjectViewUnit && (m_nSubkind & 0xFF00) == kSourceFieldViewKind) {
        ResetSourceFieldRows(number);
        return;
    }
    if (m_nObjectKind != kObjectTableUnit)
        return;
    InputCell* c = m_pCells;
    auto value = [c](int row) -> CString& { return *c[row * 2 + 1].pText; };
    value(kRowNumber) = Decimal(number);
    value(kRowFieldName) = "F" + Decimal(number);
    value(kRowFieldType) = FirstChoice(kRowFieldType);
    SetRowEnabled(kRowLength, TRUE);
    value(kRowLength) = Decimal(kDefaultTextLength);
    SetRowEnabled(kRowAutoNumber, FALSE);
    value(kRowAutoNumber).Empty();
    value(kRowRequired) = Utf8("否");
    SetRowEnabled(kRowRequired, TRUE);
    value(kRowZeroLength) = Utf8("是");
    SetRowEnabled(kRowZeroLength, TRUE);
    value(kRowListEdit) = Utf8("否");
    value(kRowKey) = Utf8("否");
    for (int row : {kRowRule, kRowRuleText, kRowDefault, kRowUnitTip})
        value(row).Empty();
    RefreshFieldFormatRow(kFieldText, FALSE);
    // Set outright, since RefreshFieldFormatRow leaves the placeholder alone when the format list
    // did not change.
    value(kRowPlaceholder) = "_";
    SetRowEnabled(kRowPlaceholder, TRUE);
}

// Returns 1 when the definition was written and 0 when there was nothing to do. A null slot is
// refused, while a slot that holds null gets a new unit. For a table unit m_bModified is not
// cleared here; ShowUnitProperties does that.
int CInputForm::ApplyEdits(CUnitField** slot, BOOL force, CFormList* texts)
{
    if (!force && !m_bModified)
        return 0;
    if (m_nObjectKind != kObjectTableUnit)
        return slot ? ApplyOtherUnitEdits(slot, texts) : 0;
    if (!slot)
        return 0;
    if (!*slot)
        *slot = new CUnitField(1, TRUE);
    // Text still in the editor must reach its row first, or the reads below would miss the last
    // edit.
    StoreEditorText();
    if (texts) {
        texts->DocumentText(FormText::ItemTip) = GetValue(kRowTableTip);
        texts->DocumentText(FormText::RecordRule) = GetValue(kRowRecordRule);
        texts->DocumentText(FormText::RecordRuleText) = GetValue(kRowRecordRuleText);
    }
    CUnitField& field = **slot;
    field.SetContentType(CUnitField::kFieldDefinition);
    FieldDefinition& d = field.Definition();
    // 20000 is stored as 10000, and both -5 and text that is no number as 0.
    d.fieldNumber = std::clamp(ReadInt(GetValue(kRowNumber)), 0, kMaxUnitNumber);
    // The label word may stand anywhere in the kind row. The emptied name is what makes
    // ShowUnitProperties take the unit for a label next time.
    if (GetValue(kRowUnitKind).Find(Utf8("标识")) < 0) {
        CString name = GetValue(kRowFieldName);
        // A positive result queues a message but does not stop the write; the name is stored as
        // CleanFieldName leaves it.
        if (CleanFieldName(name) > 0)
            CMsgBatch::AddStringId(kIllegalNameCharsId);
        d.fieldName = name;
    } else {
        d.fieldName.Empty();
    }
    d.flag1 = GetValue(kRowListEdit) != Utf8("否");
    const int kind = ChoiceIndex(kRowFieldType);
    d.fieldKind = kind < 0 ? 0 : kind;
    // The other mark bits are kept. An empty row, as shown for kinds other than long, clears the
    // bit.
    if (GetValue(kRowAutoNumber) == Utf8("是"))
        d.markBits |= kAutoIncrementBit;
    else
        d.markBits &= ~kAutoIncrementBit;
    if (d.fieldKind != kFieldText)
        d.autoUser = 0;
    d.length = ReadInt(GetValue(kRowLength));
    // A text length of 300 becomes 255, while 0 or unreadable text becomes 50 and not 1. Other
    // kinds keep the number as read.
    if (d.fieldKind == kFieldText) {
        if (d.length > kMaxTextLength)
            d.length = kMaxTextLength;
        else if (d.length < 1)
            d.length = kDefaultTextLength;
    }
    d.flag2 = GetValue(kRowRequired) == Utf8("否");
    const CString zero = GetValue(kRowZeroLength);
    // The row is empty for kinds that are not text, and that must count as no; a comparison with
    // the no word alone would turn it into yes.
    d.flag4 = !zero.IsEmpty() && zero != Utf8("否");
    d.flag3 = GetValue(kRowKey) != Utf8("否");
    d.textA = GetValue(kRowRule);
    d.textB = GetValue(kRowRuleText);
    d.textC = GetValue(kRowDefault);
    // Statistics units store kStatSourceKind in this member, so a table unit sets it back to 0.
    d.sourceKind = 0;
    d.format = GetValue(kRowFormat);
    const CString placeholder = GetValue(kRowPlaceholder);
    // Only the first byte is kept. Without the cast a signed char of 0xA1 would widen to 0xFFA1.
    d.placeholder = placeholder.IsEmpty() ? 0 : WORD(static_cast<unsigned char>(placeholder[0]));
    d.unitTip = GetValue(kRowUnitTip);
    return 1;
}

// Matches a cell's format list to a field kind. nFormatKind remembers which list the cell holds,
// so a repeated call for the same kind keeps both list and value. withDefault allows the value to
// be replaced when the list changes; callers about to write a stored format pass FALSE.
void CInputForm::FillFormatChoices(int cellIndex, int fieldKind, BOOL redraw, BOOL withDefault)
{
    InputCell& cell = m_pCells[cellIndex];
    const FormatListKind kind = FormatListKindOf(fieldKind);
    // A negative kind stands for no type at all. Unlike the kFormatNone branch, this one leaves
    // bEnabled as it was.
    if (fieldKind < 0) {
        if (cell.pChoices)
            cell.pChoices->RemoveAll();
        cell.nFormatKind = kFormatNone;
        if (withDefault)
            cell.pText->Empty();
    } else if (kind == kFormatText) {
        cell.bEnabled = 1;
        // Text formats are typed, not picked, so the cell has no list but stays enabled. What was
        // typed survives until another kind has been shown in between.
        if (cell.nFormatKind != kFormatText) {
            if (cell.pChoices)
                cell.pChoices->RemoveAll();
            cell.nFormatKind = kFormatText;
            if (withDefault)
                cell.pText->Empty();
        }
    } else if (kind == kFormatNone) {
        if (cell.pChoices)
            cell.pChoices->RemoveAll();
        cell.nFormatKind = kFormatNone;
        cell.bEnabled = 0;
        if (withDefault)
            cell.pText->Empty();
    } else {
        cell.bEnabled = 1;
        // The same list keeps its value: moving between units of one type
        // keeps what the designer chose.
        if (cell.nFormatKind != unsigned(kind) || !cell.pChoices || cell.pChoices->IsEmpty()) {
            if (!cell.pChoices)
                cell.pChoices = new CStringList;
            FillFormatList(kind, *cell.pChoices);
            cell.nFormatKind = kind;
            if (withDefault)
                *cell.pText = cell.pChoices->GetAt(cell.pChoices->FindIndex(DefaultFormatIndex(kind)));
        }
    }
    if (redraw) {
        RedrawCell(cellIndex / 2, 0);
        RedrawCell(cellIndex / 2, 1);
    }
}

void CInputForm::RefreshFieldFormatRow(int fieldKind, BOOL redraw)
{
    const unsigned before = m_pCells[kRowFormat * 2 + 1].nFormatKind;
    FillFormatChoices(kRowFormat * 2 + 1, fieldKind, redraw, TRUE);
    // Unchanged format kind: the placeholder stays too, so moving between types that share a list
    // loses nothing.
    if (m_pCells[kRowFormat * 2 + 1].nFormatKind == before)
        return;
    CString& placeholder = *m_pCells[kRowPlaceholder * 2 + 1].pText;
    // 10 is the DAO code for text, the one type that gets a placeholder here.
    if (FieldKindToDaoType(fieldKind) == 10) {
        if (placeholder.IsEmpty())
            placeholder = FirstChoice(kRowPlaceholder);
        SetRowEnabled(kRowPlaceholder, TRUE);
    } else {
        placeholder.Empty();
        SetRowEnabled(kRowPlaceholder, FALSE);
    }
    if (redraw) {
        RedrawCell(kRowPlaceholder, 0);
        RedrawCell(kRowPlaceholder, 1);
    }
}

// Resets the rows that depend on the field type once a new type is chosen. The default value is
// cleared on each call, while the rule rows are cleared only when the new type cannot hold a rule.
// It writes cells and not the definition, so a caller with better values, such as
// CommitConnFieldName, writes them afterwards.
void CInputForm::CommitFieldType(int kind)
{
    InputCell* c = m_pCells;
    auto value = [c](int row) -> CString& { return *c[row * 2 + 1].pText; };
    const int dao = FieldKindToDaoType(kind);
    SetRowEnabled(kRowLength, kind == kFieldText);
    RefreshFieldFormatRow(kind, TRUE);
    // In DAO's numbering 4 is a long integer, 10 is text and 12 is memo.
    SetRowEnabled(kRowAutoNumber, dao == 4);
    value(kRowAutoNumber) = dao == 4 ? FirstChoice(kRowAutoNumber) : CString();
    if (dao == 10 || dao == 12) {
        const BOOL key = IsKeyMarked();
        SetRowEnabled(kRowZeroLength, !key);
        value(kRowZeroLength) = key ? FirstChoice(kRowZeroLength) : LastChoice(kRowZeroLength);
    } else {
        SetRowEnabled(kRowZeroLength, FALSE);
        value(kRowZeroLength).Empty();
    }
    value(kRowLength) = Decimal((kind >= 0 && kind < kFieldKindCount) ? kDefaultLengths[kind] : 0);
    const BOOL plain = IsPlainValueFieldKind(kind);
    SetRowEnabled(kRowDefault, plain);
    value(kRowDefault).Empty();
    if (IsKeyableFieldKind(kind)) {
        SetRowEnabled(kRowKey, TRUE);
    } else if (IsRowEnabled(kRowKey)) {
        // Runs only when the key row was open until now. A key has its required row locked, so
        // giving up the key must unlock that row and set it back; between two kinds that cannot be
        // keys the required row is left alone.
        SetRowEnabled(kRowKey, FALSE);
        value(kRowKey) = FirstChoice(kRowKey);
        SetRowEnabled(kRowRequired, TRUE);
        value(kRowRequired) = FirstChoice(kRowRequired);
    }
    // A move from one plain kind to another skips this block and so keeps the rule and its text.
    if (plain != IsRowEnabled(kRowRule)) {
        SetRowEnabled(kRowRule, plain);
        SetRowEnabled(kRowRuleText, plain);
        if (!plain) {
            value(kRowRule).Empty();
            value(kRowRuleText).Empty();
        }
    }
    Invalidate(FALSE);
}
