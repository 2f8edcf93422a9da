/*
 * Reads and writes the list of projects that form a set, and settles the extension of a path.
 * Reading fills local variables first and hands them over at the end; writing builds the whole
 * image in memory before the target file is replaced. Either way a failure midway leaves the
 * previous state in place.
 */
#include "project/ProjectSetFile.h"

#include "calc/ExceptionText.h"
#include "db/ProjectTailFile.h"
#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/core/MemFile.h"
#include "platform/core/MessageBox.h"

#include <algorithm>

int ReadProjectSetFile(const CString& path, CStringArray& paths, CString* currentProject)
{
    CFile file;
    CFileException error;
    if (!file.Open(path, CFile::modeRead, &error)) {
        AfxMessageBox(GetFileExceptionText(&error), MB_OK);
        return 0;
    }
    CArchive ar(&file, CArchive::load);
    CString current;
    int count = 0;
    ar >> current >> count;
    if (count < 0)
        AfxThrowArchiveException(CArchiveException::badIndex, path);
    // Each path takes at least one byte in the archive, so a huge damaged count is caught here and
    // not in the loop.
    ar.EnsureBytesLeft(ULONGLONG(count));
    CStringArray read;
    for (int i = 0; i < count; ++i) {
        CString p;
        ar >> p;
        read.Add(p);
    }
    // Reached only after every string was read, so a throw above leaves the caller's array
    // unchanged.
    paths.Copy(read);
    if (currentProject)
        *currentProject = current;
    return 1;
}

int ReadProjectSetFileShowingDamage(const CString& path, CStringArray& paths, CString* currentProject)
{
    try {
        return ReadProjectSetFile(path, paths, currentProject);
    } catch (CException* e) {
        e->Delete();
        const CFileException damaged(CFileException::invalidFile, -1, path);
        AfxMessageBox(GetFileExceptionText(&damaged), MB_OK);
        return 0;
    }
}

int WriteProjectSetFile(const CString& path, const CStringArray& paths, const CString& currentProject)
{
    if (path.IsEmpty())
        return 0;
    try {
        CMemFile memory;
        CArchive ar(&memory, CArchive::store);
        ar << currentProject << int(paths.GetSize());
        for (int i = 0; i < paths.GetSize(); ++i)
            ar << paths[i];
        // Closing flushes what the archive still buffers; `memory` is complete only after this.
        ar.Close();
        ReplaceFileContents(path, memory);
    } catch (CFileException* e) {
        // Must stand before the CException handler, which would otherwise take file errors too and
        // show nothing.
        AfxMessageBox(GetFileExceptionText(e), MB_OK);
        e->Delete();
        return 0;
    } catch (CException* e) {
        e->Delete();
        return 0;
    }
    return 1;
}

int CheckOrAddExtension(CString& path, const char* extension)
{
    // Without a separator both searches give -1, so the name starts at 0. In "a.b/set" it starts
    // at 4 and the dot at 1 lies before it, so the extension is added.
    const int nameStart = std::max(path.ReverseFind('/'), path.ReverseFind('\\')) + 1;
    const int dot = path.ReverseFind('.');
    // A dot that opens the name does not start an extension: ".ddg" becomes ".ddg.ddg".
    if (dot < nameStart || dot == nameStart) {
        CString lower(extension);
        lower.MakeLower();
        path += "." + lower;
        return 1;
    }
    CString ext = path.Mid(dot + 1);
    CString wanted(extension);
    ext.MakeLower();
    wanted.MakeLower();
    return ext == wanted ? 1 : 0;
}
