// The data view's lines of the properties dialog: its record set's kind,
// name and updatability, or those of the inner form being worked in, then
// the current column's.
#include "forms/DataViewForm.h"

#include "forms/SubStructForm.h"
#include "platform/core/StringTable.h"
#include "platform/dao/DaoRecordset.h"

#include <iterator>

namespace {

// 数据表, 视图, 统计, 事件 by the view's source kind.
constexpr UINT kSourceKindNames[] = {466, 467, 468, 469};
constexpr UINT kIdsView = 467;

CString SourceKindName(int kind)
{
    return kind >= 0 && kind < int(std::size(kSourceKindNames)) ? LoadStringById(kSourceKindNames[kind]) : CString();
}

} // namespace

void CDataViewForm::AppendPropertyLines(CStringArray* lines, CString* query)
{
    CDaoRecordset* own = GetRecordset();
    if (!own)
        return;
    const CDataViewForm& self = *this;
    CRegularForm* inner = self.GetActiveInnerForm();
    if (inner && inner->GetRecordset()) {
        CDaoRecordset* rs = inner->GetRecordset();
        const char* part = dynamic_cast<CSubStructForm*>(inner) ? "(从属结构)" : "(从视图)";
        lines->Add(LoadStringById(kIdsView) + CString::FromUtf8(part) + RecordsetTypeText(rs));
        lines->Add(GetSourceName());
        lines->Add(UpdatableText(rs));
        inner->AppendPropertyLines(lines, query);
        return;
    }
    lines->Add(SourceKindName(GetSourceKind()) + RecordsetTypeText(own));
    lines->Add(GetSourceName());
    lines->Add(UpdatableText(own));
    CRegularForm::AppendPropertyLines(lines, query);
}
