// A record-hint layouts file (.pmt): the entries read before any break are
// whole, come back unchanged through a write and a second read, and each
// entry's layout image loads into the hint grid or is refused, never read
// past its end.
#include "fuzz/FuzzSupport.h"
#include "fuzz/LiteralCheck.h"

#include "calc/MsgBatch.h"
#include "platform/core/StringArray.h"
#include "recview/HintLayoutFile.h"
#include "recview/RecViewForSelCtrl.h"

#include <string>
#include <vector>

namespace {

void WriteSeeds()
{
    CHintLayoutFile file;
    const BYTE image[] = {1, 0, 0, 0, 'a', 'b'};
    file.Store(0, CString::FromUtf8("订单明细.商品号"), CString::FromUtf8("SELECT * FROM [商品] ORDER BY [商品号] ASC"),
               image, int(sizeof image));
    file.Store(255, "SELECT 1", "SELECT 1", nullptr, 0);
    const std::vector<BYTE> bytes = file.WriteBytes();
    fuzz::WriteSeed("two-entries", fuzz::Bytes(bytes.begin(), bytes.end()));
    // The same two entries less their last three bytes, so the data ends early.
    fuzz::WriteSeed("cut", fuzz::Bytes(bytes.begin(), bytes.end() - 3));
    fuzz::WriteSeed("empty", fuzz::Bytes{});
    // Read as a signed 32-bit integer, these four bytes are -1.
    fuzz::WriteSeed("negative-count", fuzz::Bytes{0xFF, 0xFF, 0xFF, 0xFF});
}

bool SameEntries(const std::vector<HintLayoutEntry>& a, const std::vector<HintLayoutEntry>& b)
{
    // Sizes come first because the loop uses the indexes of `a` on `b` as well.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].kind != b[i].kind || a[i].source != b[i].source || a[i].sql != b[i].sql || a[i].image != b[i].image)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // True asks for a QApplication, which then exists before any input constructs a grid.
    fuzz::Init(argc, argv, true, WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CMsgBatch batch;
    CHintLayoutFile file;
    // The result is ignored on purpose: a broken input may still have given entries, and those are
    // what the checks below work on.
    file.ReadBytes(data, size);
    const std::vector<BYTE> written = file.WriteBytes();
    CHintLayoutFile again;
    // The second read is held to more than the first. These bytes come from WriteBytes, so a
    // refusal is as much a violation as a changed entry; the input is printed before the abort.
    fuzz::Require(again.ReadBytes(written.data(), written.size()) && SameEntries(file.Entries(), again.Entries()),
                  "entries kept that do not come back as they were",
                  std::string(reinterpret_cast<const char*>(data), size));
    // One grid takes every entry in turn, so each image is loaded over whatever the previous one
    // left. A refused image is no violation, so the result is not looked at.
    CRecViewForSelCtrl grid;
    for (const HintLayoutEntry& entry : file.Entries()) {
        CStringArray params;
        CString query;
        grid.LayoutFromMemory(entry.image.data(), int(entry.image.size()), &params, &query);
    }
    CMsgBatch::Clear();
    return 0;
}
