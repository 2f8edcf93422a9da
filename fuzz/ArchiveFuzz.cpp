// The archive encoding: scalars, strings, counts, collections and objects
// with class tags and back references, read in an order the input picks.
#include "fuzz/FuzzSupport.h"

#include "platform/core/Archive.h"
#include "platform/core/ByteArray.h"
#include "platform/core/DWordArray.h"
#include "platform/core/MemFile.h"
#include "platform/core/ObArray.h"
#include "platform/core/ObList.h"
#include "platform/core/StringArray.h"
#include "platform/core/StringList.h"
#include "platform/core/UIntArray.h"
#include "platform/core/WordArray.h"

#include <functional>
#include <set>

namespace {

// Every object a read makes, so that each input frees what it made however
// the objects refer to each other.
std::set<CObject*>& Live()
{
    static std::set<CObject*> live;
    return live;
}

} // namespace

// Named, not anonymous: the readers IMPLEMENT_SERIAL defines for them stay
// unused here and would otherwise be warned about.
namespace archive_fuzz {

class CFuzzItem : public CObject {
    DECLARE_SERIAL(CFuzzItem)
public:
    CFuzzItem() { Live().insert(this); }
    ~CFuzzItem() override { Live().erase(this); }
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar << m_value << m_name;
        } else {
            ar.GetObjectSchema();
            ar >> m_value >> m_name;
        }
    }
    int m_value = 0;
    CString m_name;
};
IMPLEMENT_SERIAL(CFuzzItem, CObject, 1)

class CFuzzNewerItem : public CFuzzItem {
    DECLARE_SERIAL(CFuzzNewerItem)
};
IMPLEMENT_SERIAL(CFuzzNewerItem, CFuzzItem, 2)

// Holds other objects: a single one and a list of them.
class CFuzzGroup : public CObject {
    DECLARE_SERIAL(CFuzzGroup)
public:
    CFuzzGroup() { Live().insert(this); }
    ~CFuzzGroup() override { Live().erase(this); }
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar << m_first;
        } else {
            ar >> m_first;
        }
        m_members.Serialize(ar);
    }
    CObject* m_first = nullptr;
    CObArray m_members;
};
IMPLEMENT_SERIAL(CFuzzGroup, CObject, 1)

} // namespace archive_fuzz

namespace {

using archive_fuzz::CFuzzGroup;
using archive_fuzz::CFuzzItem;
using archive_fuzz::CFuzzNewerItem;

// The whole vocabulary, one entry per selector value.
const std::vector<std::function<void(CArchive&)>>& Reads()
{
    static const std::vector<std::function<void(CArchive&)>> reads = {
        [](CArchive& ar) { ar.ReadObject(nullptr); },
        [](CArchive& ar) { ar.ReadObject(RUNTIME_CLASS(CFuzzItem)); },
        [](CArchive& ar) { CObArray a; a.Serialize(ar); },
        [](CArchive& ar) { CObList l; l.Serialize(ar); },
        [](CArchive& ar) { CStringArray a; a.Serialize(ar); },
        [](CArchive& ar) { CStringList l; l.Serialize(ar); },
        [](CArchive& ar) { CDWordArray a; a.Serialize(ar); },
        [](CArchive& ar) { CWordArray a; a.Serialize(ar); },
        [](CArchive& ar) { CByteArray a; a.Serialize(ar); },
        [](CArchive& ar) { CUIntArray a; a.Serialize(ar); },
        [](CArchive& ar) { CString s; ar >> s; },
        [](CArchive& ar) { ar.ReadCount(); },
        [](CArchive& ar) { ar.ReadCount(4); },
        [](CArchive& ar) { UINT schema = 0; DWORD tag = 0; ar.ReadClass(nullptr, &schema, &tag); },
        [](CArchive& ar) { double d; ar >> d; },
        [](CArchive& ar) { bool b; ar >> b; },
    };
    return reads;
}

void WriteSeeds()
{
    CFuzzItem a;
    a.m_value = 7;
    a.m_name = CString::FromUtf8("甲");
    CFuzzNewerItem b;
    CFuzzGroup g;
    g.m_first = &a;
    g.m_members.Add(&b);
    g.m_members.Add(nullptr);
    g.m_members.Add(&a);
    CStringArray strings;
    strings.Add(CString(std::string(300, 'x')));
    CDWordArray words;
    words.Add(1);
    words.Add(0xFFFFFFFF);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        // Selector bytes name the reads of the list above.
        ar << BYTE(0);
        ar.WriteObject(&g);
        ar << BYTE(1);
        ar.WriteObject(&b);
        ar << BYTE(4);
        strings.Serialize(ar);
        ar << BYTE(6);
        words.Serialize(ar);
        ar << BYTE(11);
        ar.WriteCount(0x12345);
        ar << BYTE(0);
        ar.WriteObject(&a);
        ar.Close();
    }
    fuzz::WriteSeed("objects", TakeBytes(file));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::Init(argc, argv, false, WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<BYTE> bytes(data, data + size);
    CMemFile file(bytes.data(), UINT(bytes.size()));
    try {
        CArchive ar(&file, CArchive::load);
        while (ar.GetBytesLeft() > 0) {
            BYTE selector = 0;
            ar >> selector;
            Reads()[selector % Reads().size()](ar);
        }
    } catch (CException* e) {
        e->Delete();
    }
    file.Detach();
    while (!Live().empty())
        delete *Live().begin();
    return 0;
}
