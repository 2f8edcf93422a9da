// The readers of stored pictures and buttons: an inline picture's stored
// form and its value, the metafile holder's stored form, a button's stored
// texts and an OLE item's class tag.
#include "fuzz/FuzzSupport.h"

#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/MemFile.h"
#include "platform/ole/OleStoredItem.h"
#include "units/LongBinary.h"
#include "units/ObjectInRectForPic.h"
#include "units/PictureImage.h"
#include "units/ZarnButtonCtrl.h"
#include "units/ZarnMetaFile.h"

#include <algorithm>
#include <vector>

namespace {

// Hands the same bytes to six readers in turn, each on an object of its own, so no selector byte
// is needed. Serialize of the picture, the metafile and the button runs through ReadArchive; the
// other three take the raw pointer and size, outside its try block. No result is checked: a run
// fails only by a crash, a sanitizer report or an exception that gets out.
void WriteSeeds()
{
    const BYTE bmp[] = {'B', 'M', 62, 0, 0, 0, 0, 0, 0, 0, 58, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0,
                        24, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                        1, 2, 3, 0};
    const LongBinaryBytes value = MakePictureValue(1, bmp, sizeof bmp);
    // Sized once: GCC 12 at -O2 misreads growing a four-byte vector as an
    // out-of-bounds copy.
    fuzz::Bytes stored(4 + value.size());
    // Only the low byte of the four-byte count is set and the other three stay zero, so the value
    // must stay under 256 bytes.
    stored[0] = BYTE(value.size());
    std::copy(value.begin(), value.end(), stored.begin() + 4);
    stored.insert(stored.end(), {1, 0, 0, 0, 1, 0, 0, 0});
    fuzz::WriteSeed("inline", stored);
    fuzz::WriteSeed("button", fuzz::Bytes{3, 'S', 'Q', 'L', 0, 1, 'B', 0, 0, 5, 0, 0, 0, 7, 0, 0, 0});
    fuzz::WriteSeed("oleitem", fuzz::Bytes{0xFF, 0xFF, 0, 0, 4, 0, 'C', 'I', 't', 'm'});
}

// A CException ends only the current reader: it is deleted here, and the next reader starts again
// from the first byte.
template <class Read> void ReadArchive(const uint8_t* data, size_t size, Read read)
{
    // A copy, since the input is const and the file takes a writable pointer.
    std::vector<BYTE> bytes(data, data + size);
    BYTE dummy = 0;
    // An empty vector may give a null pointer, so a zero-length file gets the address of dummy.
    CMemFile file(bytes.empty() ? &dummy : bytes.data(), UINT(bytes.size()));
    try {
        CArchive ar(&file, CArchive::load);
        read(ar);
    } catch (CException* e) {
        e->Delete();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::Init(argc, argv, false, WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ReadArchive(data, size, [](CArchive& ar) {
        CObjectInRectForPic picture;
        picture.Serialize(ar);
        (void)picture.GetPictureWidth();
    });
    ReadArchive(data, size, [](CArchive& ar) {
        CZarnMetaFile metafile;
        metafile.Serialize(ar);
    });
    ReadArchive(data, size, [](CArchive& ar) {
        CZarnButtonCtrl button;
        button.Serialize(ar);
    });
    CObjectInRectForPic value;
    value.SetData(data, int(size));
    (void)IsDrawableBmpImage(data, size);
    const COleStoredItem item(data, size);
    (void)item.GetUserType();
    return 0;
}
