// The list's lines of the properties dialog: its record set's kind, name and
// updatability, then the current column's.
#include "forms/TableListForm.h"

#include "platform/core/StringTable.h"
#include "platform/dao/DaoRecordset.h"

#include <iterator>

namespace {

// 数据表, 视图, 统计, 事件 by the list's source kind.
constexpr UINT kSourceKindNames[] = {466, 467, 468, 469};

CString SourceKindName(int kind)
{
    return kind >= 0 && kind < int(std::size(kSourceKindNames)) ? LoadStringById(kSourceKindNames[kind]) : CString();
}

} // namespace

void CTableListForm::AppendPropertyLines(CStringArray* lines, CString* query)
{
    CDaoRecordset* own = GetRecordset();
    if (!own)
        return;
    lines->Add(SourceKindName(GetSourceKind()) + RecordsetTypeText(own));
    lines->Add(GetSourceName());
    lines->Add(UpdatableText(own));
    CRegularForm::AppendPropertyLines(lines, query);
}
