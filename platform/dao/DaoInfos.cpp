/*
 * Copies the descriptions that the info calls hand out. A field description is copied in parts, by
 * info level; index and relation descriptions are copied whole, and each copy gets its own field
 * array. Both assignments gather the fields through the source's public pointer and count, then
 * leave it to SetFields to store them and to set pointer and count together.
 */
#include "platform/dao/DaoInfos.h"

#include "platform/dao/DaoConstants.h"

// Groups that are not asked for keep what info held before, so a struct reused for several fields
// can still show an earlier one's texts.
void CopyFieldInfo(const CDaoFieldInfo& f, CDaoFieldInfo& info, DWORD options)
{
    info.m_strName = f.m_strName;
    info.m_nType = f.m_nType;
    info.m_lSize = f.m_lSize;
    info.m_lAttributes = f.m_lAttributes;
    info.m_nScale = f.m_nScale;
    info.m_bLengthInCharacters = f.m_bLengthInCharacters;
    if (options & AFX_DAO_SECONDARY_INFO) {
        info.m_nOrdinalPosition = f.m_nOrdinalPosition;
        info.m_bRequired = f.m_bRequired;
        info.m_bAllowZeroLength = f.m_bAllowZeroLength;
        info.m_lCollatingOrder = f.m_lCollatingOrder;
        info.m_strForeignName = f.m_strForeignName;
        info.m_strSourceField = f.m_strSourceField;
        info.m_strSourceTable = f.m_strSourceTable;
    }
    if ((options & AFX_DAO_ALL_INFO) == AFX_DAO_ALL_INFO) {
        info.m_strValidationRule = f.m_strValidationRule;
        info.m_strValidationText = f.m_strValidationText;
        info.m_strDefaultValue = f.m_strDefaultValue;
    }
}

CDaoIndexInfo& CDaoIndexInfo::operator=(const CDaoIndexInfo& o)
{
    if (this == &o)
        return *this;
    m_strName = o.m_strName;
    m_bPrimary = o.m_bPrimary;
    m_bUnique = o.m_bUnique;
    m_bClustered = o.m_bClustered;
    m_bIgnoreNulls = o.m_bIgnoreNulls;
    m_bRequired = o.m_bRequired;
    m_bForeign = o.m_bForeign;
    m_lDistinctCount = o.m_lDistinctCount;
    // The caller may have pointed m_pFieldInfos at its own array.
    std::vector<CDaoIndexFieldInfo> fields;
    for (short i = 0; o.m_pFieldInfos && i < o.m_nFields; ++i)
        fields.push_back(o.m_pFieldInfos[i]);
    // With a null pointer or a count of 0 the list is empty, and SetFields then sets m_pFieldInfos
    // to null.
    SetFields(fields);
    return *this;
}

void CDaoIndexInfo::SetFields(const std::vector<CDaoIndexFieldInfo>& fields)
{
    m_fields = fields;
    m_nFields = short(m_fields.size());
    // Taken anew after each assignment, as the vector may have moved its storage; a pointer kept
    // from before is no longer valid.
    m_pFieldInfos = m_fields.empty() ? nullptr : m_fields.data();
}

CDaoRelationInfo& CDaoRelationInfo::operator=(const CDaoRelationInfo& o)
{
    if (this == &o)
        return *this;
    m_strName = o.m_strName;
    m_strTable = o.m_strTable;
    m_strForeignTable = o.m_strForeignTable;
    m_lAttributes = o.m_lAttributes;
    std::vector<CDaoRelationFieldInfo> fields;
    for (short i = 0; o.m_pFieldInfos && i < o.m_nFields; ++i)
        fields.push_back(o.m_pFieldInfos[i]);
    SetFields(fields);
    return *this;
}

void CDaoRelationInfo::SetFields(const std::vector<CDaoRelationFieldInfo>& fields)
{
    m_fields = fields;
    m_nFields = short(m_fields.size());
    m_pFieldInfos = m_fields.empty() ? nullptr : m_fields.data();
}
