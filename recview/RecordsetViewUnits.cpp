// The editing units of the record list and the design of its fields: each
// column of a list that may be edited types through a unit of its field's
// kind (a yes/no field switches its two words, a number field takes only a
// number, a date field fills its format's places), and the project's design
// of the view, or else of the base table, gives the fields their formats,
// value lists and the field that takes the user's name.
#include "recview/RecordsetView_p.h"

#include "calc/DateFormat.h"
#include "calc/MsgBatch.h"
#include "calc/YesNoText.h"
#include "project/ViewRequest.h"
#include "project/ZarnDoc.h"
#include "platform/core/Exception.h"
#include "platform/core/StringTable.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoInfos.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/ui/UiConstants.h"
#include "recview/DesignFieldLists.h"
#include "units/DateTimeUnit.h"
#include "units/FieldType.h"
#include "units/MaskedTextUnit.h"
#include "units/MaxLengthTextUnit.h"
#include "units/MoneyUnit.h"
#include "units/NumberUnit.h"
#include "units/RunFormat.h"
#include "units/Unit.h"
#include "units/YesNoUnit.h"

#include <algorithm>

namespace {

constexpr UINT IDS_CAPITALS = 674; // "中文大写"
constexpr UINT IDS_VIEW_KINDS_MISMATCH = 548;
constexpr UINT IDS_VIEW_FIELD_MISMATCH = 549; // names the view, then the field
constexpr char kBackspaceChar = 8;

// The unit of a field of `daoType`; null for a field that is not typed into.
std::unique_ptr<CUnit> MakeColumnUnit(CWnd* owner, short daoType, LONG attributes, const CString& format, long size)
{
    const CRect none;
    switch (daoType) {
    case dbBoolean: {
        auto unit = std::make_unique<CYesNoUnit>(none, owner, nullptr, 0);
        unit->SetFormatText(format);
        return unit;
    }
    case dbLong:
        // The database numbers these itself.
        if (attributes & dbAutoIncrField)
            return nullptr;
        [[fallthrough]];
    case dbByte:
    case dbInteger:
    case dbSingle:
    case dbDouble: {
        auto unit = std::make_unique<CNumberUnit>(none, owner, nullptr, 0);
        unit->SetNumberType(DaoTypeToFieldKind(daoType));
        unit->SetFormatText(format);
        return unit;
    }
    case dbCurrency: {
        auto unit = std::make_unique<CMoneyUnit>(none, owner, nullptr, 0);
        unit->SetMoneyFormat(format);
        return unit;
    }
    case dbDate: {
        auto unit = std::make_unique<CDateTimeUnit>(none, owner, nullptr, 0);
        unit->SetFormatText(format);
        return unit;
    }
    case dbText:
    case dbMemo: {
        if (!format.IsEmpty()) {
            auto unit = std::make_unique<CMaskedTextUnit>(none, owner, nullptr, 0);
            unit->SetFormatText(format);
            return unit;
        }
        auto unit = std::make_unique<CMaxLengthTextUnit>(none, owner, nullptr, 0);
        // A memo has no size: no limit rather than no text.
        unit->SetMaxLength(size > 0 ? int(size) : -1);
        return unit;
    }
    case dbLongBinary: return nullptr;
    default: return std::make_unique<CUnit>(none, owner, nullptr, 0);
    }
}

// A format without its capitals: while editing, a date or an amount is typed
// as digits.
CString WithoutCapitals(const CString& format)
{
    const int at = format.Find(LoadStringById(IDS_CAPITALS));
    if (at < 0)
        return format;
    CString cut = format.Left(at);
    cut.TrimRight(',');
    return cut;
}

// Text 549 with the view's name for its "%%" and the field's for the "%"
// after it; a "%" inside the view's name stays as it is.
CString ViewFieldMismatchText(const CString& view, const CString& field)
{
    const CString text = LoadStringById(IDS_VIEW_FIELD_MISMATCH);
    const int viewAt = text.Find("%%");
    if (viewAt < 0)
        return text;
    CString rest = text.Mid(viewAt + 2);
    const int fieldAt = rest.Find('%');
    if (fieldAt >= 0)
        rest = rest.Left(fieldAt) + field + rest.Mid(fieldAt + 1);
    return text.Left(viewAt) + view + rest;
}

WORD WordAt(const CWordArray& words, int index) { return index < words.GetSize() ? words[index] : 0; }

} // namespace

void CRecordsetView::ClearDesignFields()
{
    m_design->userNameField = -1;
    // The button must not keep a list freed here.
    m_spinList.SetValueList(nullptr, FALSE);
    m_design->names.RemoveAll();
    m_design->kinds.RemoveAll();
    m_design->formats.RemoveAll();
    m_design->flags.RemoveAll();
    m_design->choiceLists.clear();
    m_design->choiceFree.RemoveAll();
    m_design->userNameFlags.RemoveAll();
    m_design->noEdit.RemoveAll();
}

int CRecordsetView::GetUserNameField() const { return m_design->userNameField; }

BOOL CRecordsetView::MatchDesignFields(BOOL applyFormats)
{
    ClearDesignFields();
    CZarnDoc* doc = GetOwnerDoc();
    if (!m_pRecordset || m_bExternalSql || !doc)
        return FALSE;
    DesignFieldLists design;
    // A view has a design of its own fields, whatever tables lie under it.
    const BOOL ofView = m_nSourceKind == CViewRequest::SOURCE_VIEW && !m_strSourceView.IsEmpty();
    if (ofView ? !ReadViewDesignFields(*doc, m_strSourceView, design)
               : m_strBaseTable.IsEmpty() || !ReadTableDesignFields(*doc, m_strBaseTable, design))
        return FALSE;
    const int fields = m_pRecordset->GetFieldCount();
    m_design->choiceLists.resize(size_t(std::max(0, fields)));
    for (int f = 0; f < fields; ++f) {
        CDaoFieldInfo info;
        m_pRecordset->GetFieldInfo(f, info, AFX_DAO_SECONDARY_INFO);
        const int d = design.Find(ofView ? info.m_strSourceTable : CString(), info.m_strSourceField);
        if (d < 0) {
            // The design does not know the field: none of it applies.
            ClearDesignFields();
            return FALSE;
        }
        m_design->names.Add(design.names[d]);
        m_design->kinds.Add(WordAt(design.kinds, d));
        m_design->formats.Add(d < design.formats.GetSize() ? design.formats[d] : CString());
        m_design->flags.Add(WordAt(design.flags, d));
        if (d < int(design.lists.size()))
            m_design->choiceLists[size_t(f)] = std::move(design.lists[size_t(d)]);
        m_design->choiceFree.Add(WordAt(design.choiceFree, d));
        m_design->userNameFlags.Add(WordAt(design.userNames, d));
        m_design->noEdit.Add(WordAt(design.noEdit, d));
    }
    if (applyFormats)
        for (int c = 0; c < GetColumnCount() && c < m_arrFormats.GetSize(); ++c) {
            const int field = FieldOfColumn(c);
            if (field < 0 || field >= m_design->formats.GetSize())
                continue;
            m_arrFormats[c] = CanEditRecords() ? WithoutCapitals(m_design->formats[field]) : m_design->formats[field];
        }
    for (int f = 0; f < m_design->userNameFlags.GetSize() && m_design->userNameField < 0; ++f)
        if (m_design->userNameFlags[f])
            m_design->userNameField = f;
    return TRUE;
}

CString CRecordsetView::UnitFormat(int column) const
{
    const CString& format = m_arrFormats[column];
    if (m_arrDaoTypes[column] != dbBoolean || format.Find('/') > 0)
        return format;
    return GetYesNoText(TRUE, CString()) + "/" + GetYesNoText(FALSE, CString());
}

BOOL CRecordsetView::CreateEditUnits()
{
    DeleteEditUnits();
    if (!CanEditRecords())
        return FALSE;
    m_arrEditUnits.resize(size_t(GetColumnCount()));
    for (int c = 0; c < GetColumnCount(); ++c) {
        const int field = FieldOfColumn(c);
        if (field < 0 || (field < m_design->noEdit.GetSize() && m_design->noEdit[field]))
            continue;
        CDaoFieldInfo info;
        try {
            m_pRecordset->GetFieldInfo(field, info, AFX_DAO_SECONDARY_INFO);
        } catch (CException* e) {
            e->Delete();
            continue;
        }
        auto unit = MakeColumnUnit(this, short(m_arrDaoTypes[c]), info.m_lAttributes, UnitFormat(c),
                                   long(m_arrSizes[c]));
        // A field that takes only its list's values is not typed into.
        if (unit && IsChoiceOnly(c) && (m_arrDaoTypes[c] == dbText || m_arrDaoTypes[c] == dbMemo))
            unit->SetReadOnly(1);
        m_arrEditUnits[size_t(c)] = std::move(unit);
        FormatColumnUnit(c);
    }
    if (!CheckViewFieldKinds()) {
        // Typing into a field the view declares of another type would store
        // what the view's design cannot show: the list stays read-only.
        DeleteEditUnits();
        m_arrEdited.RemoveAll();
        return FALSE;
    }
    return TRUE;
}

BOOL CRecordsetView::CheckViewFieldKinds()
{
    if (m_nSourceKind != CViewRequest::SOURCE_VIEW || m_arrEditUnits.empty() || m_design->kinds.GetSize() == 0)
        return TRUE;
    for (int c = 0; c < GetColumnCount(); ++c) {
        CUnit* unit = GetEditUnit(c);
        const int field = FieldOfColumn(c);
        if (!unit || field < 0 || field >= m_design->kinds.GetSize())
            continue;
        if (unit->IsFieldTypeSupported(short(FieldKindToDaoType(m_design->kinds[field]))))
            continue;
        CMsgBatch::AddStringId(IDS_VIEW_KINDS_MISMATCH);
        CMsgBatch::InsertDetailFirst(ViewFieldMismatchText(m_strSourceView, m_design->names[field]));
        return FALSE;
    }
    return TRUE;
}

// A unit draws its text as the column draws its cells: in the column's font
// and colours.
void CRecordsetView::FormatColumnUnit(int column)
{
    CUnit* unit = GetEditUnit(column);
    const RunFormat* first = unit ? unit->GetFirstRunFont() : nullptr;
    const LOGFONTA font = GetColumnFont(column);
    if (!first || !font.lfFaceName[0])
        return;
    RunFormat run = *first;
    run.font = font;
    run.textColor = m_arrTextColors[column];
    run.backColor = m_arrBackColors[column];
    unit->ConvertRunFontSize(&run, 0);
    unit->SetAllRunsFormat(&run, FALSE);
    unit->SetCaretRunFormat(&run);
}

void CRecordsetView::DeleteEditUnits() { m_arrEditUnits.clear(); }

CUnit* CRecordsetView::GetEditUnit(int column) const
{
    return column >= 0 && column < int(m_arrEditUnits.size()) ? m_arrEditUnits[size_t(column)].get() : nullptr;
}

void CRecordsetView::SetUnitText(int column, const CString& text)
{
    if (CUnit* unit = GetEditUnit(column)) {
        unit->SetText(&text);
        unit->SetCaretOffset(text.GetLength());
    }
}

void CRecordsetView::TypeIntoUnit(CUnit& unit, UINT nChar)
{
    SizeEditArrays();
    const bool started = m_arrEdited[m_nCurCol] != 0;
    if (!started) {
        // Backspace takes the last character off the cell's text; a yes/no
        // key switches the cell's word; any other key replaces the text.
        const bool fromCell = nChar == UINT(kBackspaceChar) || unit.IsYesNo();
        SetUnitText(m_nCurCol, fromCell ? GetCellText(m_nCurRow, m_nCurCol) : CString());
    }
    const CString before = unit.GetText();
    const int taken = nChar == UINT(kBackspaceChar) ? (unit.OnKeyDown(VK_BACK, nullptr), 1)
                                                     : unit.OnChar(nChar, nullptr);
    const CString after = unit.GetText();
    if (!started && !taken && after == before)
        return;
    m_arrEdited[m_nCurCol] = 1;
    m_arrEditTexts[m_nCurCol] = after;
}

void CRecordsetView::WriteUserName()
{
    CZarnDoc* doc = GetOwnerDoc();
    if (m_design->userNameField < 0 || m_design->userNameField >= m_pRecordset->GetFieldCount() || !doc)
        return;
    const CString name = doc->GetCurrentUserName();
    if (!name.IsEmpty())
        m_pRecordset->SetFieldValue(m_design->userNameField, COleVariant(name, VT_BSTRT));
}

void CRecordsetView::ReformatDateEdit(const CString& newFormat)
{
    auto* unit = dynamic_cast<CDateTimeUnit*>(GetEditUnit(m_nCurCol));
    if (!unit || m_arrDaoTypes[m_nCurCol] != dbDate)
        return;
    CString text = unit->GetText();
    if (!text.IsEmpty()) {
        NormalizeDateText(text, unit->GetFormat());
        FormatDateText(text, newFormat);
    }
    unit->SetFormatText(newFormat);
    SetUnitText(m_nCurCol, text);
    if (IsColumnEdited(m_nCurCol))
        m_arrEditTexts[m_nCurCol] = text;
}
