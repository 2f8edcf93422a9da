// Item blobs: the form list's image followed, for tables and views, by the
// field-definition part; and the lookups of a table's fields in its blob.
#include "project/ZarnDoc.h"

#include "calc/ExceptionText.h"
#include "grid/TableFieldDefs.h"
#include "grid/TablesFile.h"
#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/core/MemFile.h"
#include "platform/core/MessageBox.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

constexpr UINT IDS_UNKNOWN_EXCEPTION = 154;
constexpr UINT IDS_OUT_OF_MEMORY = 235;
constexpr DWORD KIND_TABLE = 0x0000, KIND_VIEW = 0x1000, KIND_STATISTICS = 0x2000, KIND_EVENT = 0x3000;

// The list's image is built apart from the target, so that Retry after a
// failed write starts over at the image's first byte instead of appending a
// second image behind a half-written one.
std::vector<BYTE> FormListImage(CZarnDoc& doc, CArchive& target, int titleRowFlag)
{
    CMemFile image(1024);
    CArchive ar(&image, CArchive::store, 4096);
    ar.m_pDocument = target.m_pDocument;
    doc.GetFormList().Serialize(ar, titleRowFlag, int(doc.GetItemKindFlags()), 1);
    // Close passes the archive's buffered bytes on to the memory file; taken before it, the image
    // would lack its tail.
    ar.Close();
    return TakeBytes(image);
}

// Shows the failure being handled, for storing and loading alike: a damaged
// archive in its own words, anything else as unknown. Only inside a catch.
void ShowListFailure()
{
    // The bare throw raises the current exception again so that its type can be sorted out here.
    // With no exception in flight it would end the program.
    try {
        throw;
    } catch (CArchiveException* e) {
        GetArchiveExceptionText(e, TRUE);
        e->Delete();
    } catch (CNotSupportedException* e) {
        // A unit holding an OLE item (ThrowStoredOleItem).
        e->Delete();
        AfxMessageBox(kIdsBadFileFormat, MB_OK);
    } catch (CException* e) {
        e->Delete();
        AfxMessageBox(IDS_UNKNOWN_EXCEPTION, MB_OK);
    } catch (...) {
        AfxMessageBox(IDS_UNKNOWN_EXCEPTION, MB_OK);
    }
}

// A file error offers Retry; every other failure is shown once.
int StoreFormList(CZarnDoc& doc, CArchive& ar, int titleRowFlag)
{
    try {
        const std::vector<BYTE> image = FormListImage(doc, ar, titleRowFlag);
        // The target may still buffer earlier bytes. Without this Flush the position would lie
        // before them: with 100 bytes waiting at file position 4096, start would be 4096 instead
        // of 4196, and a Retry would write over those 100 bytes.
        ar.Flush();
        CFile* file = ar.GetFile();
        const ULONGLONG start = file->GetPosition();
        for (;;) {
            try {
                ar.Write(image.data(), UINT(image.size()));
                ar.Flush();
                return 1;
            } catch (CFileException* e) {
                const CString text = GetFileExceptionText(e);
                e->Delete();
                if (AfxMessageBox(text, MB_RETRYCANCEL) != IDRETRY)
                    return 0;
                // The next round writes over whatever part of the image reached the file. A Seek
                // that throws leaves the loop for the outer handler, which has no Retry.
                file->Seek(LONGLONG(start), CFile::begin);
            }
        }
    } catch (CFileException* e) {
        AfxMessageBox(GetFileExceptionText(e), MB_OK);
        e->Delete();
    } catch (...) {
        ShowListFailure();
    }
    return 0;
}

int LoadFormList(CZarnDoc& doc, CArchive& ar, int option)
{
    try {
        // The kind goes in as KIND_NONE, where storing passes the document's current kind;
        // LoadFormFromBlob, for one, has already reset the current item here.
        return doc.GetFormList().Serialize(ar, option, int(CZarnDoc::KIND_NONE), 1);
    } catch (CMemoryException* e) {
        e->Delete();
        AfxMessageBox(IDS_OUT_OF_MEMORY, MB_OK);
    } catch (const std::bad_alloc&) {
        AfxMessageBox(IDS_OUT_OF_MEMORY, MB_OK);
    } catch (...) {
        ShowListFailure();
    }
    return 0;
}

// Appends the current item's field-definition part (tables and views).
void WriteFieldDefPart(CZarnDoc& doc, CFile& file)
{
    const DWORD kind = doc.GetItemKindFlags();
    if (doc.HasNoProject() || kind == CZarnDoc::KIND_NONE)
        return;
    const DWORD category = kind & CZarnDoc::KIND_MASK;
    if (category != KIND_TABLE && category != KIND_VIEW)
        return;
    FieldDefHeader header;
    const std::vector<BYTE> archive = category == KIND_TABLE ? doc.GetFormList().BuildTableSummary(header.bytes)
                                                             : doc.GetFormList().BuildViewSummary(header.bytes);
    AppendFieldDefPart(file, header, archive);
}

} // namespace

// The caller owns the returned block and releases it with std::free, as CommitCurrentForm does.
// Null with size 0 stands for an empty list as well as for a failure, so a caller that must tell
// them apart asks the list itself, as CommitCurrentForm does before it replaces a blob.
void* CZarnDoc::BuildFormBlob(DWORD* size)
{
    *size = 0;
    if (m_formList.IsEmpty())
        return nullptr;
    const DWORD category = m_nItemKind & KIND_MASK;
    try {
        if (category == KIND_VIEW || category == KIND_STATISTICS || category == KIND_EVENT) {
            // These calls change the open list itself, not a copy, and run before the image is
            // taken so that the blob holds their result. A table skips them.
            m_formList.RemoveDeadCalculations();
            m_formList.CheckFormulas(1, int(m_nItemKind), m_strCurrentItem);
            if (category == KIND_EVENT)
                m_formList.SetEventBindingTexts();
        }
        CMemFile file(1024);
        CArchive ar(&file, CArchive::store, 4096);
        ar.m_pDocument = this;
        const int stored = SerializeFormList(ar, 0, 0);
        // The field-definition part goes straight to the file, past the archive, so the archive
        // must have handed over its last byte first.
        ar.Close();
        if (!stored)
            return nullptr;
        WriteFieldDefPart(*this, file);
        const ULONGLONG length = file.GetLength();
        if (length > 0xFFFFFFFFu)
            return nullptr;
        *size = DWORD(length);
        return file.Detach();
    } catch (CMemoryException* e) {
        e->Delete();
        AfxMessageBox(IDS_OUT_OF_MEMORY, MB_OK);
    } catch (CException* e) {
        e->Delete();
    } catch (const std::bad_alloc&) {
        AfxMessageBox(IDS_OUT_OF_MEMORY, MB_OK);
    } catch (...) {
    }
    *size = 0;
    return nullptr;
}

// Replaces the forms on show. The current item's name and kind are cleared and stay cleared after
// success too; a caller such as OpenItemByName sets them afterwards. A null or empty block counts
// as loaded and leaves an empty list.
int CZarnDoc::LoadFormFromBlob(const void* block, DWORD size, int dropDeadCalculations, int option)
{
    ResetCurrentItem();
    if (!block || size == 0)
        return 1;
    int loaded = 0;
    try {
        // Read in place: the block stays the caller's and is never written.
        CMemFile file(static_cast<BYTE*>(const_cast<void*>(block)), UINT(size), 0);
        CArchive ar(&file, CArchive::load, 4096);
        ar.m_pDocument = this;
        loaded = SerializeFormList(ar, 0, option);
        ar.Close();
        if (loaded && dropDeadCalculations)
            m_formList.RemoveDeadCalculations();
    } catch (CException* e) {
        e->Delete();
        loaded = 0;
    } catch (...) {
        loaded = 0;
    }
    // A failure part way can leave some forms in the list; the second reset takes them out again.
    if (!loaded)
        ResetCurrentItem();
    return loaded ? 1 : 0;
}

int CZarnDoc::SerializeFormList(CArchive& ar, int titleRowFlag, int option)
{
    // The archive's direction decides: titleRowFlag matters when storing, option when loading, and
    // the other is ignored.
    return ar.IsStoring() ? StoreFormList(*this, ar, titleRowFlag) : LoadFormList(*this, ar, option);
}

namespace {

// The field-definition part of the named table's blob; false when the table
// is missing or its part is absent or damaged.
bool FindTableFieldDefs(const CDesignCategory& tables, const CString& name, FieldDefHeader* header,
                        const BYTE** archive)
{
    const int index = tables.Find(name);
    if (index < 0)
        return false;
    // An item may have a null blob; its size is then passed as 0 whatever the array says.
    const auto* blob = static_cast<const BYTE*>(tables.m_blobs[index]);
    *archive = LocateFieldDefs(blob, blob ? tables.m_sizes[index] : 0, header);
    return *archive != nullptr;
}

} // namespace

// An output may be null, as in GetTableFields, which asks for names and kinds alone. Results are
// appended and the arrays are not cleared here. Names and sizes come from infos after the decoding
// has succeeded; the other arrays are filled during it through out.
int CZarnDoc::GetTableFieldDefs(const CString& tableName, CStringArray* names, CStringArray* keyNames,
                                CWordArray* keyTypes, CDWordArray* keySizes, CDWordArray* sizes, CWordArray* kinds,
                                CStringArray* texts, CStringArray* formats, CWordArray* placeholders,
                                CPtrArray* valueLists, CWordArray* listEditable, CWordArray* primaryKeys,
                                CWordArray* autoUsers)
{
    FieldDefHeader header;
    const BYTE* archive = nullptr;
    if (!FindTableFieldDefs(m_tables, tableName, &header, &archive) || header.ArchiveLength() <= 0)
        return 0;
    FieldDefOutputs out;
    out.kinds = kinds;
    out.primaryKeys = primaryKeys;
    out.keyNames = keyNames;
    out.keyTypes = keyTypes;
    out.keySizes = keySizes;
    out.texts = texts;
    out.formats = formats;
    out.placeholders = placeholders;
    out.autoUsers = autoUsers;
    out.listEditable = listEditable;
    out.valueLists = valueLists;
    std::vector<CDaoFieldInfo> infos;
    if (!DecodeFieldDefs(header.FieldCount(), archive, UINT(header.ArchiveLength()), &infos, out))
        return 0;
    for (const CDaoFieldInfo& info : infos) {
        if (names)
            names->Add(info.m_strName);
        if (sizes)
            sizes->Add(DWORD(info.m_lSize));
    }
    return 1;
}

// Tells whether the table holds each wanted field with the same name, type and size. Order does
// not matter and further fields in the table are ignored. An empty list of wanted fields gives
// FALSE.
BOOL CZarnDoc::TableHasFields(const CString& tableName, const CStringArray& fieldNames, const CWordArray& daoTypes,
                              const CDWordArray& sizes)
{
    const int wanted = fieldNames.GetSize();
    // The three arrays run in parallel. Longer type or size arrays are accepted, shorter ones
    // would be read past their end below.
    if (wanted == 0 || daoTypes.GetSize() < wanted || sizes.GetSize() < wanted)
        return FALSE;
    FieldDefHeader header;
    const BYTE* archive = nullptr;
    if (!FindTableFieldDefs(m_tables, tableName, &header, &archive) || header.ArchiveLength() <= 0)
        return FALSE;
    std::vector<CDaoFieldInfo> infos;
    if (!DecodeFieldDefs(header.FieldCount(), archive, UINT(header.ArchiveLength()), &infos))
        return FALSE;
    for (int i = 0; i < wanted; ++i) {
        const bool found = std::any_of(infos.begin(), infos.end(), [&](const CDaoFieldInfo& info) {
            return info.m_strName == fieldNames[i] && WORD(info.m_nType) == daoTypes[i]
                && DWORD(info.m_lSize) == sizes[i];
        });
        if (!found)
            return FALSE;
    }
    return TRUE;
}
