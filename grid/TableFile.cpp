/*
 * Unwraps and wraps table files. Reading checks for the compound-file signature and either
 * extracts the one named stream or takes the bytes as they are, while building always wraps.
 * ReadTableFileArchive sends a whole file through TableFileArchive and turns its FALSE into an
 * exception.
 */
#include "grid/TableFile.h"

#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/ole/CompoundFile.h"

#include <string>

const char kTableFileStream[] = "Contents";

BOOL TableFileArchive(const BYTE* data, size_t size, std::vector<BYTE>& archive)
{
    if (!CCompoundFile::HasSignature(data, size)) {
        archive.assign(data, data + size);
        return TRUE;
    }
    std::string failure;
    return CCompoundFile::ReadStream(data, size, kTableFileStream, archive, failure) ? TRUE : FALSE;
}

bool HoldsWrappedArchive(CFile& file)
{
    BYTE head[sizeof CCompoundFile::kSignature];
    // A file shorter than the signature gives a smaller count, and that count is passed on with
    // the buffer.
    const UINT read = file.Read(head, sizeof head);
    file.SeekToBegin();
    return CCompoundFile::HasSignature(head, read);
}

std::vector<BYTE> ReadTableFileArchive(const CString& path)
{
    CFile file(path, CFile::modeRead | CFile::shareDenyWrite);
    std::vector<BYTE> bytes(size_t(file.GetLength()));
    // A short read throws, so a cut-off file is not taken for a complete archive.
    if (!bytes.empty() && file.Read(bytes.data(), UINT(bytes.size())) != bytes.size())
        AfxThrowFileException(CFileException::endOfFile, -1, path);
    std::vector<BYTE> archive;
    if (!TableFileArchive(bytes.data(), bytes.size(), archive))
        AfxThrowArchiveException(CArchiveException::badIndex, path);
    return archive;
}

std::vector<BYTE> BuildTableFile(const BYTE* archive, size_t size)
{
    std::vector<BYTE> file;
    std::string failure;
    if (!CCompoundFile::Build(kTableFileStream, std::vector<BYTE>(archive, archive + size), file, failure))
        AfxThrowFileException(CFileException::genericException);
    return file;
}
