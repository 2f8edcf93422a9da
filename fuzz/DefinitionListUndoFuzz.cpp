// What the designer's lists and design tree read back from outside: a design
// item's clipboard block, and a list's undo record replayed both ways
// against a relation list of two rows.
#include "fuzz/FuzzSupport.h"

#include "db/DesignListBlob.h"
#include "explorer/DesignItemBlock.h"
#include "explorer/ListUndoRecord.h"
#include "explorer/ZarnListView.h"
#include "platform/core/StringArray.h"
#include "units/UndoReplaying.h"

#include <cstdlib>

namespace {

// The name and seven texts make eight cells, the same width that the fuzz entry gives
// `WriteStringTableBlob`; a change here must be made there too.
CStringArray RelationRow(const char* name)
{
    CStringArray row;
    row.Add(CString::FromUtf8(name));
    for (const char* t : {"订单", "订单号", "订单明细", "订单号", "一对多", "是", "否"})
        row.Add(CString::FromUtf8(t));
    return row;
}

void WriteSeeds()
{
    const BYTE form[] = {1, 2, 3, 0, 4};
    fuzz::WriteSeed("block", DesignItemBlock::Build(0x1100, CString::FromUtf8("商品"), form, sizeof form));
    fuzz::WriteSeed("added", ListUndoRecord::RowAdded(1, CString::FromUtf8("甲")));
    fuzz::WriteSeed("deleted", ListUndoRecord::RowDeleted(0, RelationRow("订单的明细")));
    fuzz::WriteSeed("changed", ListUndoRecord::RowChanged(0, 8, RelationRow("订单的明细"), RelationRow("乙")));
    fuzz::WriteSeed("imported", ListUndoRecord::Imported(RelationRow("丙")));
}

// Builds the window once and hands the same view to each later input. The frame is created before
// the view because it is its parent, and both last until the process ends.
CZarnListView* List()
{
    static CWnd frame;
    static CZarnListView* view = [] {
        frame.CreateEx(0, nullptr, "frame", WS_POPUP, CRect(0, 0, 400, 300), nullptr, 0);
        auto* v = new CZarnListView;
        v->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), &frame, 1, nullptr);
        return v;
    }();
    return view;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::Init(argc, argv, true, WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DesignItemBlock block;
    // The result is not needed: the same bytes are tried as a clipboard block and then as an undo
    // record, and the list is touched only if the second parse succeeds.
    block.Parse(data, size);
    ListUndoRecord record;
    if (!record.Parse(data, size))
        return 0;
    CZarnListView* list = List();
    // The view is shared between inputs, so it is set up and filled again before each replay;
    // otherwise a result could depend on the input before it.
    list->SetupColumns(CZarnListView::kRelations);
    CStringArray cells = RelationRow("订单的明细");
    cells.Append(RelationRow("乙"));
    DWORD blobSize = 0;
    // Sixteen cells at eight to a row make the two relations. The blob belongs to this function
    // and is freed once the list is filled.
    void* blob = WriteStringTableBlob(8, cells, &blobSize);
    list->FillList(blob, blobSize);
    std::free(blob);
    list->SelectRow(0);
    // Stays in force until the function returns, so it covers both replays. Redo runs on whatever
    // the undo left in the list.
    UndoReplayScope replaying;
    list->ReplayUndo(record);
    list->ReplayRedo(record);
    return 0;
}
