// The unit's stored layout and the stored formatted text it shares with the
// content cells of record-bound forms.
#include "units/UnitStorage.h"

#include "calc/MsgBatch.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Archive.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "platform/core/PtrArray.h"
#include "platform/core/StringList.h"
#include "platform/core/StringTable.h"
#include "units/ArchiveRecordPool.h"
#include "units/ObjectInRect.h"
#include "units/PicturePathList.h"
#include "units/TextRecords.h"
#include "units/Unit_p.h"
#include "units/ZarnMetaFile.h"
#include "units/UnitField.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr UINT kIdsTextVersion = 595;    // "格式文本版本(VERSION)是0001。"
constexpr UINT kIdsBadTextVersion = 596; // "格式文本版本不对！"
constexpr UINT kIdsNoTempFile = 251;     // "不能创建临时文件。"
constexpr UINT kIdsOutOfMemory = 235;

// The inline objects of runs are pictures placed in the text.
constexpr const char* kInlineObjectClass = "CObjectInRectForPic";

// The mark every stored text starts with; fetched once, as every unit of a
// file is read or written with it.
const CString& TextVersion()
{
    // This resource string is written into the archive and compared again on loading, so changing
    // its wording makes texts stored with the old wording fail the version check.
    static const CString version = LoadStringById(kIdsTextVersion);
    return version;
}

// Deletes the inline objects an array holds and empties it.
void DeleteObjects(CPtrArray* objects)
{
    for (int i = 0; i < objects->GetSize(); ++i)
        delete static_cast<CObjectInRect*>(objects->GetAt(i));
    // Only the elements are deleted; the array itself stays with its owner, which may be a local
    // variable, as in LoadLayout.
    objects->RemoveAll();
}

// Being noreturn, it lets the readers go on after a check as if the value were proved good.
[[noreturn]] void ThrowBadData()
{
    AfxThrowArchiveException(CArchiveException::badIndex);
}

int ReadInt(CArchive& ar)
{
    int v = 0;
    ar >> v;
    return v;
}

void ReadBytes(CArchive& ar, BYTE* out, int n)
{
    ar.EnsureBytesLeft(ULONGLONG(n));
    ar.Read(out, UINT(n));
}

// A stored length followed by that many bytes; null for 0.
std::unique_ptr<BYTE[]> ReadSizedBytes(CArchive& ar, int* size)
{
    const int n = ReadInt(ar);
    if (n < 0)
        ThrowBadData();
    *size = n;
    if (n == 0)
        return nullptr;
    // Checked before the allocation, so that a damaged length ends in an archive exception and not
    // in a request for up to 2 GB of memory.
    ar.EnsureBytesLeft(ULONGLONG(n));
    std::unique_ptr<BYTE[]> bytes(new BYTE[size_t(n)]);
    ar.Read(bytes.get(), UINT(n));
    return bytes;
}

// The temporary picture files of this run of the program, removed at its end.
struct TempPictureFiles {
    std::vector<std::string> paths;
    ~TempPictureFiles()
    {
        for (const std::string& p : paths)
            std::remove(p.c_str());
    }
};

TempPictureFiles& TempFiles()
{
    // Built at the first temporary picture and destroyed at normal program end, which is when the
    // destructor removes the files.
    static TempPictureFiles files;
    return files;
}

// The whole file; FALSE when it cannot be read.
BOOL ReadWholeFile(const CString& path, std::vector<BYTE>* out)
{
    CFile file;
    if (path.IsEmpty() || !file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary))
        return FALSE;
    try {
        const ULONGLONG length = file.GetLength();
        // Picture lengths are stored as int, so 0x7FFFFFFF bytes is the largest file that can be
        // described. An empty file is read successfully and gives an empty vector.
        if (length > 0x7FFFFFFF)
            return FALSE;
        out->resize(size_t(length));
        if (length && file.Read(out->data(), UINT(length)) != UINT(length))
            return FALSE;
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

// ---- lines and runs under construction --------------------------------

void FreeRuns(LayoutLine* line)
{
    if (!line->runs)
        return;
    line->runs->DeleteAll(); // inline objects are not the runs' own
    delete line->runs;
    line->runs = nullptr;
}

// Makes a list hold the items in order, in the nodes it has where it can: a
// new unit read from a file keeps the places of its first line.
template <class List, class Item>
void Refill(List* list, const std::vector<Item>& items)
{
    // Walks the existing nodes and the items side by side. With 1 node and 3 items, the first is
    // set in place and two are added at the tail; with 3 nodes and 1 item, the last two nodes are
    // removed. SetAt overwrites a stored pointer without freeing what it pointed to, so the caller
    // must have freed that first.
    POSITION p = list->GetHeadPosition();
    for (const Item& item : items) {
        if (!p) {
            list->AddTail(item);
            continue;
        }
        list->SetAt(p, item);
        list->GetNext(p);
    }
    while (p) {
        const POSITION spare = p;
        // The step to the next node comes before the removal, because a removed position can no
        // longer be advanced.
        list->GetNext(p);
        list->RemoveAt(spare);
    }
}

// Lines read so far, freed with their runs unless handed over.
struct LineBuild {
    // Both vectors own their contents until they are cleared. Whoever hands the pointers on must
    // clear the vector right after, or this destructor frees what the new owner holds. Objects are
    // kept apart from the lines because FreeRuns leaves them alive.
    std::vector<LayoutLine*> lines;
    std::vector<CObject*> objects;
    ~LineBuild()
    {
        for (LayoutLine* line : lines) {
            FreeRuns(line);
            ::operator delete(line);
        }
        for (CObject* object : objects)
            delete object;
    }
};

LayoutLine* NewLine()
{
    LayoutLine* line = NewBlock<LayoutLine>();
    line->runs = new myCPtrList;
    return line;
}

CObject* ReadInlineObject(CArchive& ar)
{
    // No class name is read from the archive: the class is fixed by the format, and the object's
    // own data follows the run's record directly.
    CObject* object = CRuntimeClass::CreateObject(kInlineObjectClass);
    if (!object)
        AfxThrowArchiveException(CArchiveException::badClass);
    // LoadRun casts the result to CObjectInRect without a further test, so the kind must be
    // settled here.
    if (!object->IsKindOf(RUNTIME_CLASS(CObjectInRect))) {
        delete object;
        AfxThrowArchiveException(CArchiveException::badClass);
    }
    // Until this function returns, nobody else knows the object, so a failed read has to delete it
    // here.
    try {
        object->Serialize(ar);
    } catch (...) {
        delete object;
        throw;
    }
    return object;
}

// Writes one run in the order LoadRun expects: the record (or the count and pool index), the
// inline object, a flag with the fill picture's path, then the embedded picture. A change here
// needs the same change there.
void StoreRun(CArchive& ar, RunFormat* run, int embed, int pooled, CArchiveRecordPool* pool)
{
    BYTE record[kRunFormatBytes];
    if (pooled) {
        RunFormat probe = *run;
        // The count is stored beside the index, so runs that differ only in length share one pool
        // record. AddRunFormatsToPool clears it too; otherwise Find would miss the record.
        probe.charCount = 0;
        StoreRunFormat(probe, record);
        const int index = pool ? pool->Find(record) : -1;
        if (index < 0) // the pool is written before the units: too late to add
            AfxThrowArchiveException(CArchiveException::generic);
        ar << int(run->charCount) << index;
    } else {
        StoreRunFormat(*run, record);
        ar.Write(record, kRunFormatBytes);
    }
    // An object is written only for a run that covers text. LoadRun applies the same count test to
    // decide whether one follows.
    if (run->object && run->charCount > 0)
        run->object->Serialize(ar);
    const int kind = run->textFill.kind;
    if (kind == kFillPicture || kind == kFillTexture) {
        CString path;
        CPicturePathList::GetAt(run->textFill.word10, &path);
        ar << int(1) << path;
    } else {
        ar << int(0);
    }
    // This comes last because it may set the style to -1 in memory. The record already written
    // still carries the positive style, so the reader takes the same branch and finds a length of
    // 0.
    if (embed && kind == kFillPicture && run->textFill.style > 0)
        ReadWriteEmbeddedRunPicture(run, ar, embed);
}

void LoadRun(CArchive& ar, RunFormat* run, int embed, int pooled, CArchiveRecordPool* pool,
             std::vector<CObject*>* objects)
{
    // Receives the object word of the stored record. It serves only as a sign that an inline
    // object was present when writing; the real pointer comes from ReadInlineObject.
    int32_t objectWord = 0;
    if (pooled) {
        const int count = ReadInt(ar);
        const int index = ReadInt(ar);
        // A pool with another record size is refused, since LoadRunFormat takes a full
        // kRunFormatBytes from the pointer.
        const BYTE* record = pool && pool->GetRecordSize() == kRunFormatBytes ? pool->GetAt(index) : nullptr;
        if (!record)
            ThrowBadData();
        LoadRunFormat(record, run, &objectWord);
        // The pooled record was stored with a count of 0, so the run's own count must be put in
        // after LoadRunFormat.
        run->charCount = count;
    } else {
        BYTE record[kRunFormatBytes];
        ReadBytes(ar, record, kRunFormatBytes);
        LoadRunFormat(record, run, &objectWord);
    }
    // Checked before the count decides whether an object is read, so a damaged record does not
    // send the reader on at the wrong place.
    if (run->charCount < 0 || !RunSizesInStoredRange(*run))
        ThrowBadData();
    if (objectWord && run->charCount > 0) {
        CObject* object = ReadInlineObject(ar);
        // From here the vector owns the object, and the run merely points to it.
        objects->push_back(object);
        run->object = static_cast<CObjectInRect*>(object);
    }
    if (ReadInt(ar)) {
        CString path;
        ar >> path;
        // Picture handles are valid only within one run of the program, so the path is what
        // travels, and it is turned into a handle of this run.
        run->textFill.word10 = CPicturePathList::FindOrAdd(path);
    } else if (run->textFill.kind == kFillPicture || run->textFill.kind == kFillTexture) {
        run->textFill.word10 = 0; // a handle of the writer's run, meaningless here
    }
    if (embed && run->textFill.kind == kFillPicture && run->textFill.style > 0)
        ReadWriteEmbeddedRunPicture(run, ar, embed);
}

} // namespace

// The run counts must cover the line's text exactly, each border on a
// character boundary, so that no walk over the line can leave its text.
void CheckRunsCoverText(const LayoutLine* line, const CString& text)
{
    // Run ends never go back, so one walk over the characters meets them all.
    const int length = text.GetLength();
    const char* bytes = text.GetString();
    // Wider than int, because adding a damaged count to a sum already near the length could
    // overflow before the check below sees it.
    long long sum = 0;
    int boundary = 0; // the first character boundary at or after sum
    for (POSITION p = line->runs->GetHeadPosition(); p;) {
        const int count = static_cast<const RunFormat*>(line->runs->GetNext(p))->charCount;
        sum += count;
        if (count < 0 || sum > length)
            ThrowBadData();
        // For a text of one double-byte character and one letter, length 3, the boundaries are 0,
        // 2 and 3. Runs of 2 and 1 pass; with runs of 1 and 2, the first sum is 1 while the
        // boundary moves to 2, and the data is refused. A lead byte at the very end counts as a
        // single character.
        while (boundary < sum)
            boundary += IsDBCSLeadByte(BYTE(bytes[boundary])) && boundary + 1 < length ? 2 : 1;
        if (boundary != sum)
            ThrowBadData();
    }
    // Text left over after the last run is as bad as too little text. An empty text passes with
    // runs of count 0.
    if (sum != length)
        ThrowBadData();
}

void StoreTextRun(CArchive& ar, RunFormat* run) { StoreRun(ar, run, 0, 0, nullptr); }

void LoadTextRun(CArchive& ar, RunFormat* run, std::vector<CObject*>* objects)
{
    // Pool and embedding are off exactly as in StoreTextRun; the two must agree, since nothing in
    // the data tells which form was used.
    LoadRun(ar, run, 0, 0, nullptr, objects);
}

namespace {

void StoreFormattedText(CArchive& ar, CStringList* texts, CPtrList* lines, int embed, int pooled,
                        CArchiveRecordPool* pool)
{
    // All line texts go first and all line records after them. The number of lines is not written
    // here, so the caller must store it, and both lists must have the same length, because the
    // reader uses one count for both.
    ar << TextVersion();
    for (POSITION p = texts->GetHeadPosition(); p;)
        ar << texts->GetNext(p);
    for (POSITION p = lines->GetHeadPosition(); p;) {
        LayoutLine* line = static_cast<LayoutLine*>(lines->GetNext(p));
        ar << int(line->totalHeight) << int(line->textHeight) << int(line->spacingPoints);
        ar << BYTE(line->alignment) << int(line->hardBreak);
        ar << int(line->runs->GetCount());
        for (POSITION r = line->runs->GetHeadPosition(); r;)
            StoreRun(ar, static_cast<RunFormat*>(line->runs->GetNext(r)), embed, pooled, pool);
    }
}

BOOL LoadFormattedText(CArchive& ar, CPtrArray* objects, CStringList* texts, CPtrList* lines, int lineCount,
                       int embed, int pooled, CArchiveRecordPool* pool)
{
    CString version;
    ar >> version;
    // Nothing but the version has been read at this point, so the archive stands in the middle of
    // the text while the lists are still untouched.
    if (version != TextVersion()) {
        CMsgBatch::AddStringId(kIdsBadTextVersion);
        return FALSE;
    }
    const int count = lineCount > 1 ? lineCount : 1;
    ar.EnsureBytesLeft(ULONGLONG(count)); // a text takes at least its length byte
    std::vector<CString> newTexts(static_cast<size_t>(count));
    for (CString& text : newTexts)
        ar >> text;

    LineBuild build;
    // With the room reserved, push_back cannot fail after NewLine has allocated a line, which
    // would leave that line without an owner.
    build.lines.reserve(size_t(count));
    // A pooled run takes at least two ints, its count and its index, hence 8 bytes.
    const UINT runBytes = pooled ? 8 : kRunFormatBytes;
    for (int i = 0; i < count; ++i) {
        build.lines.push_back(NewLine());
        LayoutLine* line = build.lines.back();
        line->totalHeight = ReadInt(ar);
        line->textHeight = ReadInt(ar);
        line->spacingPoints = ReadInt(ar);
        ar >> line->alignment;
        line->hardBreak = ReadInt(ar);
        const int runs = ReadInt(ar);
        // Even an empty line keeps one run, which holds the format for text typed there; typing
        // takes the line's current run without asking whether there is one.
        if (runs < 1 || !InStoredRange(line->totalHeight) || !InStoredRange(line->textHeight)
            || !InStoredRange(line->spacingPoints))
            ThrowBadData();
        // Guards against a huge run count: 1000 pooled runs need at least 8000 bytes still in the
        // archive before the first is allocated.
        ar.EnsureBytesLeft(ULONGLONG(runs) * runBytes);
        for (int k = 0; k < runs; ++k) {
            RunFormat* run = NewBlock<RunFormat>();
            // The run joins its line before it is read, so that an exception in LoadRun frees it
            // together with the line.
            line->runs->AddTail(run);
            LoadRun(ar, run, embed, pooled, pool, &build.objects);
        }
        line->currentRun = line->runs->GetHeadPosition();
        CheckRunsCoverText(line, newTexts[size_t(i)]);
    }
    if (!build.lines.back()->hardBreak) // the last line always ends its paragraph
        ThrowBadData();

    // Everything is read: the new text replaces the old one.
    for (POSITION p = lines->GetHeadPosition(); p;) {
        // The nodes keep these freed pointers until Refill overwrites or removes them, so nothing
        // may read the list in between. The inline objects of the old runs are not freed here;
        // their owner does that.
        LayoutLine* old = static_cast<LayoutLine*>(lines->GetNext(p));
        FreeRuns(old);
        ::operator delete(old);
    }
    Refill(lines, build.lines);
    // The list owns the lines now; without this, the destructor of build would free them a second
    // time.
    build.lines.clear();
    Refill(texts, newTexts);
    // The objects now belong to the array, or, without one, to the caller
    // that owns the runs.
    if (objects)
        for (CObject* object : build.objects)
            objects->Add(static_cast<CObjectInRect*>(object));
    build.objects.clear();
    return TRUE;
}

} // namespace

// Returns an empty path after telling the user, so callers only have to test for an empty string.
// A length of 0 gives an empty file.
CString WriteTempPictureFile(const BYTE* bytes, int length)
{
    const CString path = CreateTempFile("tbs");
    if (path.IsEmpty()) {
        AfxMessageBox(kIdsNoTempFile);
        return CString();
    }
    try {
        // Registered before anything is written, so that a file left half written by an error is
        // removed at the end as well.
        TempFiles().paths.emplace_back(path.GetString());
        CFile file(path, CFile::modeWrite | CFile::shareDenyNone | CFile::typeBinary);
        if (length > 0)
            file.Write(bytes, UINT(length));
        // Closed inside the try, so that an error on closing is reported like one on writing.
        file.Close();
    } catch (CMemoryException* e) {
        e->Delete();
        AfxMessageBox(kIdsOutOfMemory);
        AfxMessageBox(kIdsNoTempFile);
        return CString();
    } catch (CException* e) {
        e->Delete();
        AfxMessageBox(kIdsNoTempFile);
        return CString();
    }
    return path;
}

// Stores or loads a length followed by the picture file's bytes. Call it only when the run's fill
// kind is picture and its style positive, as StoreRun and LoadRun do; otherwise writer and reader
// fall out of step.
CString ReadWriteEmbeddedRunPicture(RunFormat* run, CArchive& ar, int embed)
{
    if (!embed)
        return CString();
    if (ar.IsStoring()) {
        CString path;
        std::vector<BYTE> bytes;
        if (!CPicturePathList::GetAt(run->textFill.word10, &path) || !ReadWholeFile(path, &bytes)) {
            // The record written before promised a length: keep that promise
            // and switch the fill off.
            run->textFill.style = -1;
            ar << int(0);
            return CString();
        }
        ar << int(bytes.size());
        if (!bytes.empty())
            ar.Write(bytes.data(), UINT(bytes.size()));
        return CString();
    }
    int size = 0;
    const std::unique_ptr<BYTE[]> bytes = ReadSizedBytes(ar, &size);
    if (size == 0)
        return CString();
    const CString path = WriteTempPictureFile(bytes.get(), size);
    // The handle set from the stored path gives way to that of the temporary file. If that file
    // could not be made, the handle of the stored path stays.
    if (!path.IsEmpty())
        run->textFill.word10 = CPicturePathList::FindOrAdd(path);
    return path;
}

// When storing, lineCount and objects are not used: the lists give the number of lines, and the
// runs point to their objects.
BOOL SerializeFormattedText(CArchive& ar, CPtrArray* objects, CStringList* lineTexts, CPtrList* layoutLines,
                            int lineCount, int embed, int pooled, CArchiveRecordPool* pool)
{
    if (ar.IsStoring()) {
        StoreFormattedText(ar, lineTexts, layoutLines, embed, pooled, pool);
        return TRUE;
    }
    return LoadFormattedText(ar, objects, lineTexts, layoutLines, lineCount, embed, pooled, pool);
}

// ---- the unit ------------------------------------------------------------

void CUnit::Serialize(CArchive& ar, int embed, int pooled, CArchiveRecordPool* pool)
{
    if (ar.IsStoring())
        StoreLayout(ar, embed, pooled, pool);
    else
        LoadLayout(ar, embed, pooled, pool);
}

// Must run for each unit before the pool is written and the units are stored pooled; StoreRun only
// looks records up and throws when one is absent.
void CUnit::AddRunFormatsToPool(CArchiveRecordPool* pool)
{
    BYTE record[kRunFormatBytes];
    for (POSITION p = m_pLineList ? m_pLineList->GetHeadPosition() : nullptr; p;) {
        const LayoutLine* line = static_cast<const LayoutLine*>(m_pLineList->GetNext(p));
        for (POSITION r = line->runs->GetHeadPosition(); r;) {
            RunFormat probe = *static_cast<const RunFormat*>(line->runs->GetNext(r));
            probe.charCount = 0;
            StoreRunFormat(probe, record);
            pool->Add(record);
        }
    }
}

// Runs may still point to these objects, so free the runs first, as ClearTextModel does, or do not
// use them afterwards.
int CUnit::FreeInlineObjects()
{
    if (m_pObjects) {
        DeleteObjects(m_pObjects);
        delete m_pObjects;
        m_pObjects = nullptr;
    }
    return 0;
}

// Removes the layout line only. Its text in m_pTextList and its inline objects in m_pObjects stay,
// so the caller has to keep the two lists in step.
void CUnit::DeleteLineRecord(POSITION pos)
{
    LayoutLine* line = LineAt(pos);
    FreeRuns(line);
    m_pLineList->RemoveAt(pos);
    ::operator delete(line);
}

int CUnit::ClearTextModel(BOOL freeObjects)
{
    if (m_pTextList)
        m_pTextList->RemoveAll();
    if (m_pLineList) {
        while (!m_pLineList->IsEmpty())
            DeleteLineRecord(m_pLineList->GetHeadPosition());
    }
    // These positions named nodes that are gone now.
    m_posLine = m_posText = nullptr;
    return freeObjects ? FreeInlineObjects() : 0;
}

// The order of the writes is the file format, and LoadLayout reads in the same order. A flag or a
// length goes before each part that may be absent.
void CUnit::StoreLayout(CArchive& ar, int embed, int pooled, CArchiveRecordPool* pool)
{
    ar << int(m_pBinding ? 1 : 0);
    if (m_pBinding)
        m_pBinding->Serialize(ar);

    // One buffer serves the three records in turn, so it must be as large as the largest of them.
    BYTE record[kFillBlockBytes];
    StoreUnitProtection(m_protection, record);
    ar.Write(record, kUnitProtectionBytes);
    StoreDiagonalLineStyle(m_diagonal, record);
    ar.Write(record, kDiagonalLineStyleBytes);
    StoreFillBlock(m_fill, record);
    ar.Write(record, kFillBlockBytes);
    ar << int(m_bPrintThroughBitmap) << m_strBackPicturePath << int(m_crBack) << int(m_nVertAlign);

    // The background picture as a bitmap file image: the pending bytes of a
    // unit read with its picture, else a bitmap file named by the path.
    std::vector<BYTE> picture;
    if (embed && !m_strBackPicturePath.IsEmpty()) {
        if (m_pEmbeddedPicture && m_nEmbeddedPictureSize > 0)
            picture.assign(m_pEmbeddedPicture, m_pEmbeddedPicture + m_nEmbeddedPictureSize);
        else if (!ReadWholeFile(m_strBackPicturePath, &picture) || picture.size() < 2 || picture[0] != 'B'
                 || picture[1] != 'M')
            picture.clear();
    }
    // The length is written even when it is 0, because LoadLayout reads an int here whether or not
    // it expects a picture.
    ar << int(picture.size());
    if (!picture.empty())
        ar.Write(picture.data(), UINT(picture.size()));
    ar << int(m_strBackPicturePath.IsEmpty() ? 0 : m_nBackPictureMode);
    int metafileSize = 0;
    const std::vector<BYTE> metafile =
        m_hBackMetafile ? m_hBackMetafile->GetBits(&metafileSize, FALSE) : std::vector<BYTE>();
    ar << int(metafile.size());
    if (!metafile.empty())
        ar.Write(metafile.data(), UINT(metafile.size()));

    // This line count is what LoadLayout passes on as lineCount.
    ar << int(m_pLineList->GetCount()) << int(m_bWordWrap) << int(m_nDecimals);
    SerializeFormattedText(ar, m_pObjects, m_pTextList, m_pLineList, m_pLineList->GetCount(), embed, pooled, pool);
}

// Reads into local variables first, so that damaged data throws before the unit's members change.
// With a text of another version, the unit still takes the other members but keeps its old text
// and objects.
void CUnit::LoadLayout(CArchive& ar, int embed, int pooled, CArchiveRecordPool* pool)
{
    std::unique_ptr<CUnitField> binding;
    if (ReadInt(ar)) {
        binding = std::make_unique<CUnitField>(1, 0);
        binding->Serialize(ar);
    }

    BYTE record[kFillBlockBytes];
    UnitProtection protection;
    DiagonalLineStyle diagonal;
    FillBlock fill;
    ReadBytes(ar, record, kUnitProtectionBytes);
    LoadUnitProtection(record, &protection);
    ReadBytes(ar, record, kDiagonalLineStyleBytes);
    LoadDiagonalLineStyle(record, &diagonal);
    ReadBytes(ar, record, kFillBlockBytes);
    LoadFillBlock(record, &fill);
    const int printThroughBitmap = ReadInt(ar);
    CString path;
    ar >> path;
    const COLORREF back = COLORREF(ReadInt(ar));
    const int vertAlign = ReadInt(ar);

    int pictureSize = 0;
    std::unique_ptr<BYTE[]> picture;
    if (!path.IsEmpty() && embed)
        picture = ReadSizedBytes(ar, &pictureSize);
    else
        ReadInt(ar); // no picture can follow
    const int pictureMode = ReadInt(ar);
    int metafileSize = 0;
    ar >> metafileSize;
    if (metafileSize < 0)
        ThrowBadData();
    std::unique_ptr<CZarnMetaFile> metafile;
    if (metafileSize > 0) {
        ar.EnsureBytesLeft(ULONGLONG(metafileSize));
        std::vector<BYTE> bits(static_cast<size_t>(metafileSize));
        ReadBytes(ar, bits.data(), metafileSize);
        metafile = std::make_unique<CZarnMetaFile>();
        if (!metafile->SetBits(bits.data(), metafileSize, FALSE))
            ThrowBadData();
    }
    const int lineCount = ReadInt(ar);
    const int wordWrap = ReadInt(ar);
    const int decimals = ReadInt(ar);

    // The new objects are collected apart from m_pObjects, so that a failed read deletes just
    // these and a successful one can drop the old ones as a whole.
    CPtrArray newObjects;
    BOOL replaced = FALSE;
    try {
        replaced = SerializeFormattedText(ar, &newObjects, m_pTextList, m_pLineList, lineCount, embed, pooled, pool);
    } catch (...) {
        DeleteObjects(&newObjects);
        throw;
    }

    // Everything is read: the unit takes it.
    delete m_pBinding;
    m_pBinding = binding.release();
    m_bSelecting = m_bSelectionMade = 0;
    // The selection's positions may name nodes of the replaced text, so they are cleared with the
    // selection flags.
    m_posSelAnchorLine = m_posSelEndLine = m_posSelEndText = m_posSelPrevEndLine = m_posSelAnchorText = nullptr;
    m_protection = protection;
    m_diagonal = diagonal;
    m_fill = fill;
    m_bPrintThroughBitmap = printThroughBitmap;
    m_crBack = back;
    m_nVertAlign = vertAlign;
    delete[] m_pEmbeddedPicture;
    m_pEmbeddedPicture = nullptr;
    m_nEmbeddedPictureSize = 0;
    if (pictureSize > 0) {
        // The path now names the temporary file. The bytes are kept as well, so StoreLayout can
        // write the picture again without reading a file.
        path = WriteTempPictureFile(picture.get(), pictureSize);
        m_pEmbeddedPicture = picture.release();
        m_nEmbeddedPictureSize = pictureSize;
    }
    CUnitBackgroundPainter background(*this);
    // The old picture and metafile are dropped before the new members are set; in the other order
    // the new metafile would be the one dropped.
    background.DropBackgroundPicture();
    background.DropBackgroundMetafile();
    m_hBackMetafile = metafile.release();
    m_strBackPicturePath = path;
    m_nBackPictureMode = pictureMode;
    if (!path.IsEmpty())
        m_fill.word10 = CPicturePathList::FindOrAdd(path);
    else if (m_fill.kind == kFillPicture || m_fill.kind == kFillTexture)
        m_fill.word10 = 0;
    m_bWordWrap = wordWrap;
    m_nDecimals = decimals;

    if (replaced) { // the old text's objects went with it; their array stays
        if (!m_pObjects)
            m_pObjects = new CPtrArray;
        // The old objects can go only now, after the load has freed the runs that pointed to them.
        DeleteObjects(m_pObjects);
        for (int i = 0; i < newObjects.GetSize(); ++i)
            m_pObjects->Add(newObjects.GetAt(i));
    }
    // The caret goes to the start of the first line, and the positions are taken afresh because
    // Refill may have removed or added nodes. This also holds when the old text was kept.
    m_posLine = m_pLineList->GetHeadPosition();
    m_posText = m_pTextList->GetHeadPosition();
    if (LayoutLine* line = m_posLine ? LineAt(m_posLine) : nullptr)
        line->currentRun = line->runs->GetHeadPosition();
    m_nCaretInLine = 0;
    m_nCaretInRun = 0;
}
