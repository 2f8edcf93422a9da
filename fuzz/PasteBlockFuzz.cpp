// Form blocks pasted from the clipboard (or replayed by undo): read, placed
// in the list and drawn.
#include "fuzz/FormHost.h"
#include "fuzz/FuzzSupport.h"

#include "platform/core/Archive.h"
#include "platform/core/MemFile.h"
#include "platform/core/StringTable.h"
#include "platform/ui/Clipboard.h"

namespace {

// What copying a form puts on the clipboard: the form's own serialization.
fuzz::Bytes CopyOf(CTableForm* form)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        form->Serialize(ar, 0, nullptr, nullptr);
        ar.Close();
    }
    return TakeBytes(file);
}

void WriteSeeds()
{
    FormHost host;
    fuzz::WriteSeed("small", CopyOf(host.AddSampleForm(2, 2, "编号")));
    fuzz::WriteSeed("wide", CopyOf(host.AddSampleForm(3, 5, "amount 金额")));
    fuzz::WriteSeed("regular", CopyOf(host.AddRegularForm(3, 2, "记录 row")));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::Init(argc, argv, true, WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const UINT format = RegisterClipboardFormat(LoadStringById(302));
    FormHost host;
    if (host.list.PasteForm(host.dc, nullptr, format, FORM_INSERT_AFTER, 1, data, int(size), -1, 0))
        host.Show();
    return 0;
}
