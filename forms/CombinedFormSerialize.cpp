// The stored combined form (integers 32-bit little-endian); the regular
// form's and the form core's own parts are not stored:
//   int n, n bytes   the whole template Tables file
//   CString          source name
//   int, int         record spacing in pixels, visible rows
//   int, int         page position x, y
//   6 x 24 bytes     record-area line styles: default, inner, left, top, right, bottom
//   int              row limit
//   int m            row blocks, each as CUnitArray::Serialize stores it (one cell per column)
// The template is parsed with the reader's document; the blocks are laid
// over the rows as the regular form lays its own.
#include "forms/CombinedForm.h"
#include "forms/RegularFormPrivate.h"

#include "grid/FormList.h"
#include "grid/TableFormPrivate.h"
#include "grid/TablesFile.h"
#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/core/MemFile.h"
#include "platform/core/MessageBox.h"
#include "calc/ExceptionText.h"
#include "units/ArchiveRecordPool.h"
#include "units/ScreenScale.h"
#include "units/TextRecords.h"

#include <cmath>
#include <memory>

namespace {

constexpr int kTemplateArchiveBuffer = 4096;
constexpr UINT kTemplateFileGrowth = 1024;

[[noreturn]] void ThrowDamagedCombined()
{
    AfxThrowArchiveException(CArchiveException::badIndex);
}

int ReadCombinedInt(CArchive& ar)
{
    int v = 0;
    ar >> v;
    return v;
}

// The reader's rescale state belongs to the file around the template:
// reading the template must not end it.
class LoadRescaleKeeper {
public:
    ~LoadRescaleKeeper()
    {
        g_bLoadRescale = m_on;
        g_fLoadRescaleX = m_x;
        g_fLoadRescaleY = m_y;
    }

private:
    int m_on = g_bLoadRescale;
    float m_x = g_fLoadRescaleX;
    float m_y = g_fLoadRescaleY;
};

CFormList* ReadTemplateList(CArchive& ar)
{
    auto list = std::make_unique<CFormList>();
    if (!list->Serialize(ar, 0, 0, 0))
        return nullptr;
    return list.release();
}

} // namespace

CFormList* CCombinedForm::LoadFormListFromMemory(const BYTE* bytes, int length, CDocument* doc)
{
    if (!bytes || length <= 0)
        return nullptr;
    const LoadRescaleKeeper keeper;
    // Read in place: the bytes stay the caller's.
    CMemFile file(const_cast<BYTE*>(bytes), UINT(length), 0);
    CArchive ar(&file, CArchive::load, kTemplateArchiveBuffer);
    ar.m_pDocument = doc;
    CFormList* list = ReadTemplateList(ar);
    ar.Close();
    return list;
}

CFormList* CCombinedForm::LoadFormListFromFile(const char* path, std::vector<BYTE>* bytes)
{
    CFile file;
    CFileException* error = new CFileException;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite, error)) {
        AfxMessageBox(GetFileExceptionText(error), MB_OK);
        throw error;
    }
    error->Delete();
    if (bytes) {
        const ULONGLONG length = file.GetLength();
        if (length > ULONGLONG(kStoredValueLimit) * 64)
            ThrowDamagedCombined();
        bytes->resize(size_t(length));
        if (length && file.Read(bytes->data(), UINT(length)) != UINT(length))
            ThrowDamagedCombined();
        file.SeekToBegin();
    }
    const LoadRescaleKeeper keeper;
    CArchive ar(&file, CArchive::load, kTemplateArchiveBuffer);
    CFormList* list = ReadTemplateList(ar);
    ar.Close();
    return list;
}

int CCombinedForm::AddFormatsToPool(CArchiveRecordPool* pool)
{
    int blocks = 0;
    for (POSITION p = rd->m_rows.List()->GetHeadPosition(); p; ++blocks)
        static_cast<const CUnitArray*>(rd->m_rows.List()->GetNext(p))->CollectFormats(pool, GetColumnCount());
    return blocks;
}

int CCombinedForm::Serialize(CArchive& ar, int pooled, CArchiveRecordPool* pool, const char* version)
{
    (void)version;
    if (ar.IsStoring()) {
        ar << int(m_templateBytes.size());
        if (!m_templateBytes.empty())
            ar.Write(m_templateBytes.data(), UINT(m_templateBytes.size()));
        ar << m_strSourceName << m_nSpacing << rd->m_nVisibleRows;
        ar << int(d->m_origin.x) << int(d->m_origin.y);
        SerializeLineStyles(ar);
        ar << rd->m_nRowLimit << int(rd->m_rows.List()->GetCount());
        for (POSITION p = rd->m_rows.List()->GetHeadPosition(); p;)
            static_cast<CUnitArray*>(rd->m_rows.List()->GetNext(p))->Serialize(ar, GetColumnCount(), pooled, pool);
        return 1;
    }
    try {
        LoadStored(ar, pooled, pool);
    } catch (...) {
        d->m_bLatticeReady = 0;
        throw;
    }
    d->m_bLatticeReady = 1;
    InitCurrentCell();
    return 1;
}

void CCombinedForm::LoadStored(CArchive& ar, int pooled, CArchiveRecordPool* pool)
{
    ClearLayout();
    while (!rd->m_rows.List()->IsEmpty())
        delete static_cast<CUnitArray*>(rd->m_rows.List()->RemoveHead());
    const int length = ReadCombinedInt(ar);
    if (length < 0)
        ThrowDamagedCombined();
    ar.EnsureBytesLeft(ULONGLONG(length));
    std::vector<BYTE> bytes(static_cast<size_t>(length));
    if (length && ar.Read(bytes.data(), UINT(length)) != UINT(length))
        ThrowDamagedCombined();
    std::unique_ptr<CFormList> list(LoadFormListFromMemory(bytes.data(), length, ar.m_pDocument));
    ar >> m_strSourceName;
    const int spacing = ReadCombinedInt(ar);
    if (spacing < 0 || !InStoredRange(spacing))
        ThrowDamagedCombined();
    m_nSpacing = pooled && g_bLoadRescale ? int(std::trunc(float(spacing) * g_fLoadRescaleY)) : spacing;
    TakeTemplate(list.release(), bytes.data(), length);
    const int rows = ReadCombinedInt(ar);
    const int x = ReadCombinedInt(ar);
    const int y = ReadCombinedInt(ar);
    if (rows < 1 || rows > kRowLimit || !InStoredRange(x) || !InStoredRange(y))
        ThrowDamagedCombined();
    rd->m_nVisibleRows = rows;
    d->m_origin = CPoint(x, y);
    SerializeLineStyles(ar);
    rd->m_nRowLimit = ReadCombinedInt(ar);
    if (rd->m_nRowLimit < 1 || rd->m_nRowLimit > kRowLimit)
        ThrowDamagedCombined();
    const long long height = (long long)rows * rd->m_nRowHeight - m_nSpacing;
    if (height < 0 || height >= kStoredValueLimit)
        ThrowDamagedCombined();
    rd->m_nAreaHeight = int(height);
    ReadRowBlocks(ar, pooled, pool, GetColumnCount());
    for (POSITION p = rd->m_rows.List()->GetHeadPosition(); p;)
        static_cast<CUnitArray*>(rd->m_rows.List()->GetNext(p))->SetHeight(rd->m_nRowHeight);
}
