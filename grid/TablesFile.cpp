// The Tables file: header and version, the document block, the shared pool of
// run formats, the writer's screen resolution, the forms framed by their kind
// code and id, and the calculation lists after all forms.
#include "grid/TablesFile.h"

#include "calc/ExceptionText.h"
#include "grid/FormDocument.h"
#include "grid/FormList.h"
#include "grid/GridLattice.h"
#include "grid/HeaderFooterForm.h"
#include "grid/TableFile.h"
#include "grid/TableForm.h"
#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/core/MemFile.h"
#include "platform/core/MessageBox.h"
#include "platform/core/PartialFile.h"
#include "units/ArchiveRecordPool.h"
#include "units/ScreenScale.h"

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <set>

const char kTablesFileHeader[] = "----------Tables file----------";
const char kTablesFileVersion[] = "0001.1000";
static_assert(sizeof kTablesFileHeader == kTablesFileHeaderLength + 1);

namespace {

constexpr int kRunFormatSize = 208;
constexpr int kKindTitleRow = 19;
constexpr int kKindWordOnLoad = 0x8000;
constexpr int kMessageBadFile = kIdsBadFileFormat;
constexpr int kMessageNewerVersion = 390;
// Ids are the smallest free numbers, so they stay below the number of forms
// a list can hold at once, and the page height bounds that far below this.
constexpr int kFormIdLimit = kFormExtentLimit;
// A zoom outside this makes displayed positions overflow.
constexpr float kZoomLimit = 64.0f;
// A file of many forms is megabytes read in small values: a larger read buffer
// asks the system for them in fewer calls. It lives on the stack, as freeing a
// heap block this large makes the allocator sort all small blocks freed before.
constexpr int kLoadBufferBytes = 64 * 1024;

[[noreturn]] void ThrowDamaged()
{
    AfxThrowArchiveException(CArchiveException::badIndex);
}

std::map<int, FormMaker>& FormMakers()
{
    static std::map<int, FormMaker> makers{
        {FORM_KIND_TABLE, [] { return new CTableForm; }},
        // The band selector is read after the table part.
        {FORM_KIND_PAGE_BAND, []() -> CTableForm* { return new CHeaderFooterForm(1); }}};
    return makers;
}

// The first four and the last four characters as decimal numbers.
void SplitVersion(const char* text, int* major, int* minor)
{
    const size_t len = std::strlen(text);
    auto number = [](const char* from, size_t count) {
        int v = 0;
        for (size_t i = 0; i < count; ++i)
            if (from[i] >= '0' && from[i] <= '9')
                v = v * 10 + (from[i] - '0');
        return v;
    };
    const size_t head = len < 4 ? len : 4;
    *major = number(text, head);
    *minor = number(text + (len - head), head);
}

bool HasStatisticsText17(int subKind)
{
    return subKind == 0x2500 || subKind == 0x2510 || subKind == 0x2600 || subKind == 0x2610 || subKind == 0x2700;
}

template <class T> void Transfer(CArchive& ar, T& value)
{
    if (ar.IsStoring())
        ar << value;
    else
        ar >> value;
}

} // namespace

void ThrowStoredOleItem()
{
    AfxThrowNotSupportedException();
}

void RegisterFormKind(int kind, FormMaker maker)
{
    FormMakers()[kind] = maker;
}

CTableForm* CreateFormOfKind(int kind)
{
    const auto it = FormMakers().find(kind);
    return it == FormMakers().end() ? nullptr : it->second();
}

int CFormList::CompareVersions(const char* own, const char* file)
{
    int ownMajor, ownMinor, fileMajor, fileMinor;
    SplitVersion(own, &ownMajor, &ownMinor);
    SplitVersion(file, &fileMajor, &fileMinor);
    if (fileMajor != ownMajor)
        return fileMajor < ownMajor ? 1 : -1;
    if (fileMinor != ownMinor)
        return fileMinor < ownMinor ? 1 : -1;
    return 0;
}

int CFormList::SerializeHeader(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.Write(kTablesFileHeader, kTablesFileHeaderLength);
        m_strVersion = kTablesFileVersion;
        ar << m_strVersion;
        return 1;
    }
    char header[kTablesFileHeaderLength];
    if (ar.GetBytesLeft() < ULONGLONG(kTablesFileHeaderLength)
        || ar.Read(header, kTablesFileHeaderLength) != UINT(kTablesFileHeaderLength)
        || std::memcmp(header, kTablesFileHeader, kTablesFileHeaderLength) != 0) {
        AfxMessageBox(kMessageBadFile, MB_OK);
        return 0;
    }
    CString version;
    ar >> version;
    if (CompareVersions(kTablesFileVersion, version) < 0) {
        AfxMessageBox(kMessageNewerVersion, MB_OK);
        return 0;
    }
    m_strVersion = version;
    return 1;
}

void CFormList::SerializeDocumentBlock(CArchive& ar, int* kindWord)
{
    auto texts = [&](std::initializer_list<int> numbers) {
        for (int n : numbers)
            Transfer(ar, DocumentText(n));
    };
    switch (*kindWord & 0xF000) {
    case 0x3000:
        texts({9, 10, 11, 12});
        Transfer(ar, m_nSubKind);
        Transfer(ar, m_nEventValue);
        break;
    case 0x2000:
        texts({1, 2, 3});
        Transfer(ar, m_nSubKind);
        texts({4, 5, 6, 7, 8, 13});
        if (HasStatisticsText17(m_nSubKind))
            texts({17});
        break;
    case 0x1000:
        Transfer(ar, m_nSubKind);
        if (m_nSubKind == 0x1300)
            texts({17, 19});
        break;
    default:
        break;
    }
    texts({14, 15, 16, 18, 20, 21, 22, 23, 24});
    for (int n = 1; n <= kReservedIntCount; ++n)
        Transfer(ar, ReservedInt(n));
}

void CFormList::SerializeCalculations(CArchive& ar)
{
    for (POSITION p = m_forms.GetHeadPosition(); p;)
        GetNext(p)->SerializeCalculations(ar, this);
}

BYTE* CFormList::SaveDocumentBlockToBuffer(int kindWord, int* length)
{
    *length = 0;
    try {
        CMemFile file(1024);
        {
            CArchive ar(&file, CArchive::store, 4096);
            ar << kindWord;
            SerializeDocumentBlock(ar, &kindWord);
            ar.Close();
        }
        *length = int(file.GetLength());
        return file.Detach();
    } catch (CException* e) {
        e->Delete();
        *length = 0;
        return nullptr;
    }
}

int CFormList::LoadDocumentInfoFromBuffer(const BYTE* bytes, int length)
{
    if (!bytes || length <= 0)
        return 0;
    // Read into a scratch list, so that a damaged block leaves this one as it was.
    CFormList scratch;
    scratch.m_docTexts = m_docTexts;
    scratch.m_reserved = m_reserved;
    scratch.m_nSubKind = m_nSubKind;
    scratch.m_nEventValue = m_nEventValue;
    try {
        CMemFile file(const_cast<BYTE*>(bytes), UINT(length));
        CArchive ar(&file, CArchive::load, 4096);
        int kindWord = 0;
        ar >> kindWord;
        scratch.SerializeDocumentBlock(ar, &kindWord);
        ar.Close();
    } catch (CException* e) {
        e->Delete();
        return 0;
    }
    m_docTexts = scratch.m_docTexts;
    m_reserved = scratch.m_reserved;
    m_nSubKind = scratch.m_nSubKind;
    m_nEventValue = scratch.m_nEventValue;
    return 1;
}

// Deletes the forms from firstNew on (all when null) and clears the current form.
void CFormList::DropReadForms(POSITION firstNew)
{
    for (POSITION p = firstNew; p;)
        GetNext(p)->ReleaseAllCalculations();
    while (firstNew) {
        POSITION next = firstNew;
        m_forms.GetNext(next);
        delete FormAt(firstNew);
        m_forms.RemoveAt(firstNew);
        firstNew = next;
    }
    m_posCurrent = nullptr;
    if (m_pDocument)
        m_pDocument->m_pActiveForm = nullptr;
}

int CFormList::Serialize(CArchive& ar, int titleRowFlag, int kindWord, int setActive)
{
    if (ar.IsStoring()) {
        SerializeHeader(ar);
        ar << kindWord;
        SerializeDocumentBlock(ar, &kindWord);
        CArchiveRecordPool pool(kRunFormatSize);
        for (POSITION p = m_forms.GetHeadPosition(); p;)
            GetNext(p)->AddFormatsToPool(&pool);
        pool.Serialize(ar);
        ar << CScreenScale::m_nLogPixelsY << CScreenScale::m_nLogPixelsX;
        ar << m_strText1 << m_strText2 << m_nFileRole << m_fZoom << GetCount();
        for (POSITION p = m_forms.GetHeadPosition(); p;) {
            CTableForm* form = GetNext(p);
            ar << form->GetKind();
            form->Serialize(ar, 1, &pool, m_strVersion);
            ar << form->GetFormId();
        }
        SerializeCalculations(ar);
        return 1;
    }

    if (!SerializeHeader(ar))
        return 0;
    const POSITION lastBefore = m_forms.GetTailPosition();
    try {
        const int result = LoadBody(ar, titleRowFlag, setActive);
        g_bLoadRescale = 0;
        return result;
    } catch (CException*) {
        // Nothing half-read stays in the list.
        POSITION firstNew = lastBefore;
        if (firstNew)
            m_forms.GetNext(firstNew);
        else
            firstNew = m_forms.GetHeadPosition();
        DropReadForms(firstNew);
        g_bLoadRescale = 0;
        throw;
    }
}

int CFormList::LoadBody(CArchive& ar, int titleRowFlag, int setActive)
{
    int kindWord = kKindWordOnLoad;
    ar >> kindWord;
    SerializeDocumentBlock(ar, &kindWord);
    CArchiveRecordPool pool(kRunFormatSize);
    pool.Serialize(ar);
    if (pool.GetRecordSize() != kRunFormatSize)
        ThrowDamaged();
    ReadScreenMetrics(ar);
    ar >> m_strText1 >> m_strText2 >> m_nFileRole >> m_fZoom;
    if (!std::isfinite(m_fZoom) || m_fZoom <= 0.0f || m_fZoom > kZoomLimit)
        ThrowDamaged();
    int count = 0;
    ar >> count;
    if (count < 0)
        ThrowDamaged();
    // A form takes its kind code, its id and more.
    ar.EnsureBytesLeft(ULONGLONG(count) * 8);
    std::set<int> ids;
    for (POSITION p = m_forms.GetHeadPosition(); p;)
        ids.insert(GetNext(p)->GetFormId());
    POSITION first = nullptr;
    for (int i = 0; i < count; ++i) {
        int kind = 0;
        ar >> kind;
        const bool titleRow = titleRowFlag && kind == FORM_KIND_TABLE;
        CTableForm* form = CreateFormOfKind(titleRow ? kKindTitleRow : kind);
        if (!form && titleRow)
            form = CreateFormOfKind(FORM_KIND_TABLE);
        if (!form)
            AfxThrowArchiveException(CArchiveException::badClass);
        const POSITION at = m_forms.AddTail(form);
        if (!first)
            first = at;
        // A title row kept as a plain table reads the plain layout.
        if (titleRow)
            form->CTableForm::Serialize(ar, 1, &pool, m_strVersion);
        else
            form->Serialize(ar, 1, &pool, m_strVersion);
        int id = 0;
        ar >> id;
        if (id < 0 || id >= kFormIdLimit || !ids.insert(id).second)
            ThrowDamaged();
        form->SetFormId(id);
    }
    m_nFormsRead = count;
    m_posCurrent = first;
    if (setActive && m_pDocument)
        m_pDocument->m_pActiveForm = first ? FormAt(first) : nullptr;
    for (POSITION p = first; p;)
        GetNext(p)->SerializeCalculations(ar, this);
    return 1;
}

void CFormList::ReadScreenMetrics(CArchive& ar)
{
    int dpiY = 0, dpiX = 0;
    ar >> dpiY >> dpiX;
    if (dpiY <= 0 || dpiX <= 0)
        ThrowDamaged();
    if (dpiY == CScreenScale::m_nLogPixelsY && dpiX == CScreenScale::m_nLogPixelsX) {
        g_bLoadRescale = 0;
        return;
    }
    g_bLoadRescale = 1;
    g_fLoadRescaleX = float(CScreenScale::m_nLogPixelsX) / float(dpiX);
    g_fLoadRescaleY = float(CScreenScale::m_nLogPixelsY) / float(dpiY);
}

// ---- files -------------------------------------------------------------------------------

namespace {

void ShowException(CException* e)
{
    if (auto* f = dynamic_cast<CFileException*>(e))
        AfxMessageBox(GetFileExceptionText(f), MB_OK);
    else if (dynamic_cast<CMemoryException*>(e))
        AfxMessageBox(235, MB_OK);
    else if (dynamic_cast<CArchiveException*>(e) || dynamic_cast<CNotSupportedException*>(e))
        AfxMessageBox(kMessageBadFile, MB_OK);
    else
        AfxMessageBox(154, MB_OK);
    e->Delete();
}

} // namespace

BOOL SaveTablesFile(CFormList& list, const char* path, int kindWord)
{
    // Written beside and put in place once whole; a link at the path stays.
    CPartialFile partial;
    if (!partial.Create(CFile::ToSystemPath(path))) {
        ShowException(new CFileException(CFileException::OsErrorToException(partial.Error()), partial.Error(), path));
        return FALSE;
    }
    CFile file;
    CFileException* error = new CFileException;
    if (!file.Open(CString::FromUtf8(partial.Path()), CFile::modeWrite | CFile::shareExclusive, error)) {
        ShowException(error);
        return FALSE;
    }
    error->Delete();
    CArchive ar(&file, CArchive::store);
    try {
        list.Serialize(ar, 0, kindWord, 1);
        ar.Close();
        file.Close();
        if (!partial.Commit())
            CFileException::ThrowOsError(partial.Error(), path);
    } catch (CException* e) {
        ar.Abort();
        file.Abort();
        ShowException(e);
        return FALSE;
    }
    return TRUE;
}

namespace {

// The forms of the archive on `file` into the list; FALSE after a message.
BOOL ReadForms(CFormList& list, CFile& file, int titleRowFlag)
{
    BYTE buffer[kLoadBufferBytes];
    CArchive ar(&file, CArchive::load, kLoadBufferBytes, buffer);
    try {
        const int result = list.Serialize(ar, titleRowFlag, kKindWordOnLoad, 1);
        ar.Close();
        return result ? TRUE : FALSE;
    } catch (CException* e) {
        ar.Abort();
        ShowException(e);
        return FALSE;
    }
}

} // namespace

BOOL LoadTablesFile(CFormList& list, const char* path, int titleRowFlag)
{
    list.RemoveAll();
    // A Tables file is read as it streams in: copies of a file of many forms
    // cost more than the forms. Only a table file's wrapper is read whole.
    try {
        CFile file(path, CFile::modeRead | CFile::shareDenyWrite);
        if (!HoldsWrappedArchive(file))
            return ReadForms(list, file, titleRowFlag);
    } catch (CException* e) {
        ShowException(e);
        return FALSE;
    }
    std::vector<BYTE> archive;
    try {
        archive = ReadTableFileArchive(path);
    } catch (CException* e) {
        ShowException(e);
        return FALSE;
    }
    CMemFile memory(archive.data(), UINT(archive.size()));
    return ReadForms(list, memory, titleRowFlag);
}
