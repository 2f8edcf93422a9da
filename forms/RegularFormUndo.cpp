// The undo records of the record area. Their layouts and replay belong to the
// regular form's records of the undo log; until they are laid out there, the
// builder accepts every edit of the record area and keeps nothing. Records of
// the form core (the position record among them) are the base's.
#include "forms/RegularForm.h"

namespace {

constexpr int kFirstRegularRecord = 0x1800;
constexpr int kLastRegularRecord = 0x1AD0;

} // namespace

int CRegularForm::RecordUndo(int type, const void* a1, const void* a2, const void* a3, const void* a4,
                             const void* a5)
{
    if (type < kFirstRegularRecord || type > kLastRegularRecord)
        return CTableForm::RecordUndo(type, a1, a2, a3, a4, a5);
    return 1;
}
