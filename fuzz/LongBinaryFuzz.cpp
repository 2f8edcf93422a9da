// Long-binary field values: the marker and the header of every kind.
#include "fuzz/FuzzSupport.h"

#include "units/LongBinary.h"

#include <cstdlib>

namespace {

void WriteSeeds()
{
    // The same ten bytes serve as content for each kind that carries content; the name kinds carry
    // only a path.
    const BYTE content[] = {'B', 'M', 1, 2, 3, 4, 5, 6, 7, 8};
    fuzz::WriteSeed("file", MakeFileValue(".txt", content, sizeof content));
    fuzz::WriteSeed("filename", MakeFileNameValue(CString::FromUtf8("/资料/合同.doc")));
    fuzz::WriteSeed("picture", MakePictureValue(1, content, sizeof content));
    fuzz::WriteSeed("compressed", MakePictureValue(4, content, sizeof content));
    fuzz::WriteSeed("picturename", MakePictureFileNameValue(2, "/p/a.gif"));
    fuzz::WriteSeed("text", MakeFormattedTextValue(content, sizeof content));
    fuzz::WriteSeed("metafile", MakeMetafileValue(content, sizeof content));
    fuzz::WriteSeed("metafilename", MakeMetafileNameValue("/m/a.emf"));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::Init(argc, argv, false, WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const LongBinaryValue v = ReadLongBinaryValue(data, size);
    // What a reader hands out stays inside the value read.
    if (v.content && (v.content < data || v.content + v.contentLength > data + size))
        std::abort();
    (void)GetPathExtension(v.path);
    // The whole input is converted here, not just the content found above, so bytes without a
    // recognised header get this far too.
    COleVariant variant;
    BytesToVariant(LongBinaryBytes(data, data + size), variant);
    return 0;
}
