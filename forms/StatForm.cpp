#include "forms/StatForm.h"

#include "platform/core/StringTable.h"

namespace {

constexpr UINT IDS_STATISTICS = 511; // "统计"
constexpr int kImageStatistics = 12;

} // namespace

CString CStatForm::GetStatButtonState(int* image, BOOL* enabled) const
{
    *image = kImageStatistics;
    *enabled = FALSE;
    return LoadStringById(IDS_STATISTICS);
}
