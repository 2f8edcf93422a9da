/*
 * Holds the popup's layouts as a list in memory and turns it to and from the bytes of one file.
 * Load replaces the list through ReadBytes, Find and Store work on memory alone, and a change
 * reaches the disk only when Save writes the whole list. ReadHintEntry and WriteBytes must keep
 * the same field order: kind, source, SQL, image size, image.
 */
#include "recview/HintLayoutFile.h"

#include "calc/MsgBatch.h"
#include "project/RecordRunFile.h"
#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/core/MemFile.h"

#include <algorithm>
#include <new>

namespace {

constexpr char kHintFileExtension[] = ".pmt";

HintLayoutEntry ReadHintEntry(CArchive& ar)
{
    HintLayoutEntry entry;
    ar >> entry.kind;
    ar >> entry.source;
    ar >> entry.sql;
    int size = 0;
    ar >> size;
    // The size comes from the file and is checked before the buffer is resized: a negative one
    // would turn into a huge size_t.
    if (size < 0)
        AfxThrowArchiveException(CArchiveException::badIndex);
    ar.EnsureBytesLeft(ULONGLONG(size));
    entry.image.resize(size_t(size));
    if (size > 0)
        ar.Read(entry.image.data(), UINT(size));
    return entry;
}

} // namespace

CString CHintLayoutFile::PathFor(const CString& databasePath)
{
    if (databasePath.IsEmpty())
        return CString();
    const int dot = databasePath.ReverseFind('.');
    const int slash = databasePath.ReverseFind('/');
    // A dot counts only after the last slash: "/data/base.mdb" gives "/data/base.pmt", but
    // "/data.d/base" has no extension to cut and gives "/data.d/base.pmt".
    const CString stem = dot > slash ? databasePath.Left(dot) : databasePath;
    return stem + kHintFileExtension;
}

BOOL CHintLayoutFile::ReadBytes(const BYTE* bytes, size_t size)
{
    m_entries.clear();
    // No bytes at all mean an empty list, not a damaged file.
    if (size == 0)
        return TRUE;
    CMemFile file(const_cast<BYTE*>(bytes), UINT(size));
    CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete);
    try {
        int count = 0;
        ar >> count;
        if (count < 0)
            AfxThrowArchiveException(CArchiveException::badIndex);
        for (int i = 0; i < count; ++i)
            m_entries.push_back(ReadHintEntry(ar));
        return TRUE;
    } catch (CException* e) {
        e->Delete(); // the entries before the break stay
    } catch (const std::bad_alloc&) {
    }
    ar.Abort();
    return FALSE;
}

std::vector<BYTE> CHintLayoutFile::WriteBytes() const
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar << int(m_entries.size());
        for (const HintLayoutEntry& entry : m_entries) {
            ar << entry.kind << entry.source << entry.sql << int(entry.image.size());
            if (!entry.image.empty())
                ar.Write(entry.image.data(), UINT(entry.image.size()));
        }
        // The archive buffers its output, so it is closed before the file's length is taken.
        ar.Close();
    }
    const size_t length = size_t(file.GetLength());
    std::vector<BYTE> bytes(length);
    file.SeekToBegin();
    if (length > 0)
        file.Read(bytes.data(), UINT(length));
    return bytes;
}

void CHintLayoutFile::Load(const CString& path)
{
    m_entries.clear();
    std::vector<BYTE> bytes;
    CFileException error;
    try {
        if (path.IsEmpty() || !ReadRecordRunFile(path, bytes, &error))
            return; // no file yet: no saved layouts
    } catch (const std::bad_alloc&) {
        return;
    }
    if (!ReadBytes(bytes.data(), bytes.size()))
        CMsgBatch::AddText(DamagedText(path), TRUE);
}

BOOL CHintLayoutFile::Save(const CString& path) const
{
    if (path.IsEmpty())
        return FALSE;
    return ReplaceRecordRunFile(path, WriteBytes());
}

// The pointer leads into the vector: a Store that appends, a Load or a Clear can make it invalid.
HintLayoutEntry* CHintLayoutFile::Find(int kind, const CString& source)
{
    for (HintLayoutEntry& entry : m_entries)
        if (entry.kind == kind && entry.source == source)
            return &entry;
    return nullptr;
}

void CHintLayoutFile::Store(int kind, const CString& source, const CString& sql, const BYTE* image, int size)
{
    HintLayoutEntry* entry = Find(kind, source);
    if (!entry) {
        m_entries.push_back(HintLayoutEntry{kind, source, CString(), {}, false});
        entry = &m_entries.back();
    }
    entry->sql = sql;
    // A size of zero or less stores an empty image. The source must not lie inside this entry's
    // own image, which is overwritten here.
    entry->image.assign(image, image + std::max(size, 0));
    // A fresh image makes an earlier failure to load irrelevant.
    entry->damaged = false;
}

CString CHintLayoutFile::DamagedText(const CString& path)
{
    return CString::FromUtf8("记录提示的布局文件“") + path + CString::FromUtf8("”已损坏，其中不能读出的布局不再使用。");
}
