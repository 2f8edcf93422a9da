// What the row sets look up: a table's field definitions, a statistics form's
// place among the body forms, the connected database's field names, and the
// formula row a form writes into.
#include "propgrid/InputForm.h"

#include "project/ZarnDoc.h"
#include "grid/FormList.h"
#include "grid/TableForm.h"
#include "units/FieldType.h"
#include "units/MaxLengthTextUnit.h"

// Looks up what the row sets need from outside: a table's field definitions, a form's place among
// the body forms, the row that takes a formula, and the field names of the connected database.
// LoadLookupFields fills the m_lookup arrays from the document, and ClearLookups empties them
// together, first deleting the string lists that m_lookupLists holds by pointer.
// OfferConnFieldNames keeps the connected table's schema in m_connFields, and CommitConnFieldName
// reads that schema to fill the field rows, so the names have to be offered before one is
// committed.
void CInputForm::ClearLookups()
{
    for (int i = 0; i < m_lookupLists.GetSize(); ++i)
        delete static_cast<CStringList*>(m_lookupLists[i]);
    m_lookupLists.RemoveAll();
    m_lookupNames.RemoveAll();
    m_lookupTypes.RemoveAll();
    m_lookupSizes.RemoveAll();
    m_lookupText1.RemoveAll();
    m_lookupText2.RemoveAll();
    m_lookupWords.RemoveAll();
    m_lookupInts1.RemoveAll();
    m_lookupInts2.RemoveAll();
}

// All or nothing: the arrays are cleared before the read and again if it fails, so FALSE means
// there is nothing left in them.
BOOL CInputForm::LoadLookupFields(const CString& table)
{
    ClearLookups();
    CZarnDoc* doc = GetDocument();
    if (!doc)
        return FALSE;
    const BOOL found = doc->GetTableFieldDefs(table, &m_lookupNames, nullptr, nullptr, nullptr, &m_lookupSizes,
                                              &m_lookupTypes, &m_lookupText1, &m_lookupText2, &m_lookupWords,
                                              &m_lookupLists, &m_lookupInts1, nullptr, &m_lookupInts2);
    if (!found)
        ClearLookups();
    return found;
}

int CInputForm::GetStatFormPosition(CFormList* list, CTableForm* form) const
{
    constexpr int kOddLayout = -1;
    if (!list || !form)
        return kOddLayout;
    // A page header takes one place in the list and is counted out. With a header and three bodies
    // at 1, 2 and 3, the bodies get 0, 1 and 2; with two bodies and no header, 0 and 1 become 1
    // and 2. Other body counts give -1.
    int index = list->GetFormIndex(form);
    if (list->HasPageHeader())
        --index;
    int bodies = 0;
    for (int i = 0; i < list->GetCount(); ++i) {
        const CTableForm* f = list->GetFormAt(i);
        if (f && !f->IsPageHeader() && !f->IsPageFooter())
            ++bodies;
    }
    // The last body form is 2 whether the form has two or three of them.
    if (bodies == 3)
        return index;
    if (bodies == 2)
        return index + 1;
    return kOddLayout;
}

// Writes a formula into whichever row holds it for the unit on show. The answer is TRUE even when
// the shown kind has no such row, and then no text is written.
BOOL CInputForm::SetUnitTextRow(const CString& text)
{
    m_bModified = TRUE;
    int row = -1;
    if (m_nObjectKind == kObjectViewUnit) {
        // The source-field rows keep their formula higher up; their row 15 is the view's tip.
        row = (m_nSubkind & 0xFF00) == 0x1300 ? int(kSfFormula) : int(kViewFormula);
    } else if (m_nObjectKind == kObjectStatUnit) {
        // The formula's row differs between the statistics families. Only the high byte counts:
        // 0x2210 masks to 0x2200 and gives row 7.
        switch (m_nSubkind & 0xFF00) {
        case 0x2100:
        case 0x2300:
            row = 8;
            break;
        case 0x2200:
        case 0x2600:
            row = 7;
            break;
        case 0x2500:
        case 0x2700:
            row = 9;
            break;
        default:
            break;
        }
    }
    if (row < 0 || row >= m_nSetRows)
        return TRUE;
    Value(row) = text;
    // The editor holds its own copy of the current row, and a later StoreEditorText would put the
    // old text back over the formula.
    if (row == m_nCurRow)
        m_pEditor->SetText(&text);
    RedrawCell(row, 1);
    return TRUE;
}

// ---- the connected database's field names ------------------------------------------

void CInputForm::OfferConnFieldNames()
{
    CStringList& names = *ValueCell(kRowFieldName).pChoices;
    CZarnDoc* doc = GetDocument();
    CODBCPreConnect* connection = doc ? &doc->GetPreConnect() : nullptr;
    // Without a connection both the names and the schema go, so that fields of an earlier database
    // are not offered.
    if (!connection || !connection->IsConnected()) {
        names.RemoveAll();
        m_connFields.Clear();
        return;
    }
    const CString item = doc->GetCurrentItemName();
    const CString connect = connection->GetConnectString();
    // The schema is read again only if the item or the connect string changed, or if no names were
    // found last time.
    if (m_connFields.read && m_connFields.itemName == item && m_connFields.connect == connect && !names.IsEmpty())
        return;
    m_connFields.Clear();
    names.RemoveAll();
    connection->GetTableSchema(item, m_connFields.schema);
    for (int i = 0; i < m_connFields.schema.fieldNames.GetSize(); ++i)
        names.AddTail(m_connFields.schema.fieldNames[i]);
    m_connFields.itemName = item;
    m_connFields.connect = connect;
    m_connFields.read = TRUE;
}

void CInputForm::CommitConnFieldName(const CString& name)
{
    const CString yes = CString::FromUtf8("是");
    const CString no = CString::FromUtf8("否");
    constexpr int kDaoText = 10;
    constexpr int kDaoLongBinary = 11;
    const BOOL found = m_connFields.Find(name) >= 0;
    int type = m_connFields.GetDaoType(name);
    // A name the schema does not hold, or a type that is not supported, is treated as text. An
    // unknown name also ends up as no key, not required and with zero length allowed.
    if (!found || !IsSupportedDaoType(type))
        type = kDaoText;
    Value(kRowFieldType) = m_connFields.GetTypeName(name);
    // This resets the length, default and key-dependent rows, so the values from the schema have
    // to be written after it.
    CommitFieldType(DaoTypeToFieldKindStrict(type));
    // Types other than these two keep the length CommitFieldType has just set.
    if (type == kDaoText || type == kDaoLongBinary)
        Value(kRowLength) = m_connFields.GetSizeText(name);
    RedrawCell(kRowFieldType, 1);
    RedrawCell(kRowLength, 1);
    const BOOL key = found && m_connFields.IsKey(name);
    Value(kRowKey) = key ? yes : no;
    SetRowEnabled(kRowRequired, !key);
    SetRowEnabled(kRowZeroLength, !key);
    Value(kRowRequired) = !found || m_connFields.IsNullable(name) ? no : yes;
    // For types other than text this overrules the line above that opened the row for a field that
    // is no key.
    if (type != kDaoText) {
        Value(kRowZeroLength).Empty();
        SetRowEnabled(kRowZeroLength, FALSE);
    } else {
        Value(kRowZeroLength) = !found || m_connFields.AllowsZeroLength(name) ? yes : no;
    }
    for (int row : {kRowKey, kRowZeroLength, kRowRequired})
        RedrawRow(row);
    Value(kRowRule) = m_connFields.GetValidationRule(name);
    Value(kRowRuleText) = m_connFields.GetValidationText(name);
    Value(kRowDefault) = m_connFields.GetDefaultValue(name);
    for (int row : {kRowRule, kRowRuleText, kRowDefault})
        RedrawCell(row, 1);
    // Only a yes is written; otherwise the row keeps what CommitFieldType put there.
    if (m_connFields.GetAutoNumber(name)) {
        Value(kRowAutoNumber) = yes;
        RedrawCell(kRowAutoNumber, 1);
    }
}
