// Stored documents opened from their long-binary values (extension and
// bytes): a document that opens is a file of the process's private folder,
// never a link, that nobody else may read, and every file the openings leave
// there is one too.
#include "fuzz/FuzzSupport.h"

#include "platform/core/AppPaths.h"
#include "platform/core/File.h"
#include "platform/shell/DocumentOpener.h"
#include "units/LongBinary.h"
#include "units/StoredDocuments.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace {

constexpr mode_t kOthersRights = S_IRWXG | S_IRWXO;

void WriteFileSeed(const std::string& name, const char* extension, const std::string& bytes)
{
    fuzz::WriteSeed(name, MakeFileValue(extension, reinterpret_cast<const BYTE*>(bytes.data()), bytes.size()));
}

void WriteSeeds()
{
    WriteFileSeed("pdf", ".pdf", "%PDF-1.4\n1 0 obj<<>>endobj\ntrailer<<>>\n%%EOF\n");
    WriteFileSeed("text", ".txt", "words\r\n");
    WriteFileSeed("png", ".png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    WriteFileSeed("script-as-pdf", ".pdf", "#!/bin/sh\necho run\n");
    WriteFileSeed("leaving-folder", "/../../x.txt", "words");
    WriteFileSeed("empty-extension", "", "words");
}

[[noreturn]] void Violation(const char* what, const std::string& path)
{
    std::fprintf(stderr, "property violated: %s: %s\n", what, path.c_str());
    std::abort();
}

std::string PrivateFolder() { return CFile::ToSystemPath(TempFilesFolder()); }

// A file of the private folder: a regular file nobody else may read.
void CheckPrivateFile(const std::string& path)
{
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        Violation("no regular file", path);
    if (st.st_mode & kOthersRights)
        Violation("a file others may read", path);
}

void CheckStarted(const char*, const char* argument)
{
    const std::filesystem::path file(argument);
    if (file.parent_path() != std::filesystem::path(PrivateFolder()))
        Violation("a document opened outside the private folder", argument);
    CheckPrivateFile(argument);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::Init(argc, argv, true, WriteSeeds);
    // A program that opens nothing: the property is what it is handed.
    SetDocumentProgramLookup([](const CString&) { return CString("/bin/true"); });
    SetProgramStartWatcher(CheckStarted);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const LongBinaryValue value = ReadLongBinaryValue(data, size);
    if (value.kind != LongBinaryKind::File)
        return 0;
    OpenDocumentBytes(value.content, int(value.contentLength), value.extension, CString::FromUtf8("文档"));
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(PrivateFolder(), ec))
        CheckPrivateFile(entry.path().string());
    return 0;
}
