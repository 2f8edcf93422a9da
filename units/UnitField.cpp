// What a binding answers about the value it gives its unit.
#include "units/UnitField.h"

namespace {

CString Gbk(const char* utf8) { return CString::FromUtf8(utf8); }

bool IsConditionalEventName(const CString& text)
{
    return text == Gbk("条件更改") || text == Gbk("条件删除");
}

} // namespace

int CUnitField::IsKindWithLookup(int kind, bool calculated) const
{
    if (!IsDefinition() || m_def.fieldKind != kind)
        return 0;
    if (m_def.sourceKind != 2)
        return 1;
    const int c = m_def.columnContentKind;
    return c == 0x5000 || c == 0x6000 || (calculated && c == 0x3000);
}

int CUnitField::GetTextLength() const
{
    if (!IsDefinition())
        return -1;
    if (m_def.sourceKind == 1)
        return m_def.columnContentKind == 2 ? m_def.length : -1;
    return m_def.sourceKind == 2 ? -1 : m_def.length;
}

int CUnitField::IsEditable() const
{
    if (!IsDefinition())
        return m_editable;
    if (m_def.sourceKind == 3) {
        if (IsConditionalEventName(m_def.textB))
            return m_def.flag2 != 0;
        if (m_def.flag2 == 1)
            return 1;
    } else if (m_def.sourceKind == 2) {
        return m_def.columnContentKind != 0x1000 && m_def.columnContentKind != 0x4000;
    }
    return !m_def.fieldName.IsEmpty() || (m_def.sourceKind == 1 && m_def.columnContentKind != 0);
}

int CUnitField::GetValueKind() const
{
    if (!IsDefinition() || !IsEditable())
        return -1;
    if (m_def.sourceKind != 2)
        return m_def.fieldKind;
    switch (m_def.columnContentKind) {
    case 0x2000:
    case 0x3000:
        return 5;
    case 0x4000:
        return -1;
    case 0x8000:
        return 0;
    case 0x9000:
        return 7;
    default:
        return m_def.fieldKind;
    }
}

CString CUnitField::GetSourceText() const
{
    if (!IsDefinition())
        return CString();
    const bool qualified = !m_def.tableName.IsEmpty() && !m_def.fieldName.IsEmpty();
    switch (m_def.sourceKind) {
    case 0:
        return m_def.fieldName;
    case 1:
    case 4:
    case 5:
        return qualified ? m_def.tableName + "." + m_def.fieldName : CString();
    case 3:
        if (m_def.textA == Gbk("添加事件") || m_def.textB == Gbk("浏览更改") || m_def.textB == Gbk("浏览删除"))
            return qualified ? m_def.tableName + "." + m_def.fieldName : CString();
        return m_def.fieldName;
    default:
        // Lookups compose their statements with the binding's own files.
        return CString();
    }
}

int CUnitField::HasValueSource() const
{
    if (!IsDefinition() || GetSourceText().IsEmpty())
        return 0;
    if (m_def.sourceKind == 2 && m_def.columnContentKind == 0xA000)
        return 0;
    if (m_def.sourceKind <= 3)
        return !IsInUnion() || IsUnionHead();
    return 1;
}

int CUnitField::IsConditionalEventField() const
{
    return IsDefinition() && m_def.sourceKind == 3 && IsConditionalEventName(m_def.textB) && m_def.flag2 &&
           m_def.flag5 != 0;
}

int CUnitField::HasOwnValue() const
{
    if (!IsDefinition())
        return 0;
    switch (m_def.sourceKind) {
    case 0:
    case 1:
    case 5:
        return 1;
    case 3:
        return !m_def.fieldName.IsEmpty() || !m_def.formula.IsEmpty() || IsConditionalEventField();
    case 2:
        switch (m_def.statisticsVariant) {
        case 0x2300:
        case 0x2700:
            return 1;
        case 0x2100:
        case 0x2110:
        case 0x2200:
        case 0x2210:
        case 0x2500:
        case 0x2510:
        case 0x2600:
        case 0x2610:
            return m_def.columnContentKind != 0x4000;
        default:
            return 0;
        }
    default:
        return 0;
    }
}
