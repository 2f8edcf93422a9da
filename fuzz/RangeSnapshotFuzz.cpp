// Range snapshots of record cells as the undo log gives them back: checked,
// written into the cells and drawn.
#include "fuzz/FormHost.h"
#include "fuzz/FuzzSupport.h"
#include "tests/forms/HugeFontCell.h"

namespace {

constexpr int kRows = 3, kColumns = 2;
constexpr const char* kCellText = "记录\nsecond line";

void WriteSeeds()
{
    FormHost host;
    CRegularForm* form = host.AddRegularForm(kRows, kColumns, kCellText);
    fuzz::WriteSeed("all", form->MakeRangeSnapshot(CellRange{0, 0, kRows - 1, kColumns - 1}, 1));
    fuzz::WriteSeed("one", form->MakeRangeSnapshot(CellRange{1, 1, 1, 1}, 1));
    fuzz::WriteSeed("header", form->MakeRangeSnapshot(CellRange{0, 0, kRows - 1, kColumns - 1}, 0));
    // A finding: the current cell's text right-aligned in a huge font, whose
    // line was drawn through a band of its own size (gigabytes).
    POSITION pos = nullptr;
    if (CUnitArray* block = form->SplitRowBlockAt(&pos, 0))
        if (CContentBlock* cell = block->GetCell(0)) {
            GiveHugeFont(*cell);
            fuzz::WriteSeed("hugefont", form->MakeRangeSnapshot(CellRange{0, 0, 0, 0}, 1));
        }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::Init(argc, argv, true, WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FormHost host;
    CRegularForm* form = host.AddRegularForm(kRows, kColumns, kCellText);
    host.list.ActivateForm(host.dc, form, 0);
    if (form->RestoreRangeSnapshot(host.dc, data, size))
        host.Show();
    return 0;
}
