#include "platform/shell/DocumentTypes.h"

#include "platform/core/SystemLibrary.h"
#include "platform/shell/ZipParts.h"

#include <QByteArray>
#include <QXmlStreamReader>

#include <magic.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <mutex>
#include <sstream>
#include <vector>

namespace {

// A document type: the extensions that name it, the media type the desktop
// registers its program for, and the types its content may show (the
// zip-based documents also as the plain zip some writers make).
struct DocumentKind {
    const char* extensions;
    const char* mediaType;
    const char* contentTypes;
};

constexpr std::array<DocumentKind, 39> kDocumentKinds = {{
    {"txt text log", "text/plain", "text/plain"},
    {"csv", "text/csv", "text/csv text/plain"},
    {"rtf", "application/rtf", "text/rtf application/rtf"},
    {"pdf", "application/pdf", "application/pdf"},
    {"doc dot", "application/msword", "application/msword application/CDFV2"},
    {"xls xlt", "application/vnd.ms-excel", "application/vnd.ms-excel application/CDFV2"},
    {"ppt pps", "application/vnd.ms-powerpoint", "application/vnd.ms-powerpoint application/CDFV2"},
    {"docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document",
     "application/vnd.openxmlformats-officedocument.wordprocessingml.document application/zip"},
    {"xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
     "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet application/zip"},
    {"pptx", "application/vnd.openxmlformats-officedocument.presentationml.presentation",
     "application/vnd.openxmlformats-officedocument.presentationml.presentation application/zip"},
    {"odt", "application/vnd.oasis.opendocument.text", "application/vnd.oasis.opendocument.text application/zip"},
    {"ods", "application/vnd.oasis.opendocument.spreadsheet",
     "application/vnd.oasis.opendocument.spreadsheet application/zip"},
    {"odp", "application/vnd.oasis.opendocument.presentation",
     "application/vnd.oasis.opendocument.presentation application/zip"},
    {"bmp", "image/bmp", "image/bmp image/x-ms-bmp"},
    {"gif", "image/gif", "image/gif"},
    {"jpg jpeg jpe", "image/jpeg", "image/jpeg"},
    {"png", "image/png", "image/png"},
    {"tif tiff", "image/tiff", "image/tiff"},
    {"pcx", "image/vnd.zbrush.pcx", "image/vnd.zbrush.pcx image/x-pcx"},
    {"tga", "image/x-tga", "image/x-tga"},
    {"webp", "image/webp", "image/webp"},
    {"mp3", "audio/mpeg", "audio/mpeg"},
    {"wav", "audio/x-wav", "audio/x-wav audio/wav audio/vnd.wave"},
    {"ogg oga", "audio/ogg", "audio/ogg"},
    {"flac", "audio/flac", "audio/flac audio/x-flac"},
    {"m4a", "audio/mp4", "audio/mp4 audio/x-m4a"},
    {"mid midi", "audio/midi", "audio/midi"},
    {"mp4 m4v", "video/mp4", "video/mp4"},
    {"avi", "video/x-msvideo", "video/x-msvideo"},
    {"mkv", "video/x-matroska", "video/x-matroska"},
    {"webm", "video/webm", "video/webm"},
    {"mov", "video/quicktime", "video/quicktime"},
    {"wmv wma", "video/x-ms-asf", "video/x-ms-asf"},
    {"mpg mpeg", "video/mpeg", "video/mpeg"},
    {"zip", "application/zip", "application/zip"},
    {"7z", "application/x-7z-compressed", "application/x-7z-compressed"},
    {"rar", "application/vnd.rar", "application/vnd.rar application/x-rar"},
    {"gz", "application/gzip", "application/gzip"},
    {"tar", "application/x-tar", "application/x-tar"},
}};

// An empty file shows no type of its own: it agrees with any document type.
constexpr const char* kEmptyContentTypes = "application/x-empty inode/x-empty";

bool ListHolds(const char* list, const std::string& word)
{
    std::istringstream words(list);
    std::string w;
    while (words >> w)
        if (w == word)
            return true;
    return false;
}

const DocumentKind* KindOfExtension(const std::string& extension)
{
    if (extension.size() < 2 || extension[0] != '.')
        return nullptr;
    std::string name = extension.substr(1);
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 0x80)
            return nullptr;
        c = char(std::tolower(static_cast<unsigned char>(c)));
    }
    const auto kind = std::find_if(kDocumentKinds.begin(), kDocumentKinds.end(),
                                   [&](const DocumentKind& k) { return ListHolds(k.extensions, name); });
    return kind == kDocumentKinds.end() ? nullptr : &*kind;
}

std::string ExtensionOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::string();
    return path.substr(dot);
}

// libmagic, loaded by the first check, with the one reader all checks share.
struct MagicLibrary {
    decltype(&::magic_open) magic_open = nullptr;
    decltype(&::magic_load) magic_load = nullptr;
    decltype(&::magic_descriptor) magic_descriptor = nullptr;
    magic_t cookie = nullptr;
    std::mutex mutex;
};

CSystemLibrary::Once<MagicLibrary>& Magic()
{
    static CSystemLibrary::Once<MagicLibrary> library(
        ORVANE_MAGIC_SONAME,
        [](MagicLibrary& m) {
            return CSystemLibrary::Entries{CSystemLibrary::EntryOf("magic_open", m.magic_open),
                                           CSystemLibrary::EntryOf("magic_load", m.magic_load),
                                           CSystemLibrary::EntryOf("magic_descriptor", m.magic_descriptor)};
        },
        [](MagicLibrary& m) {
            m.cookie = m.magic_open(MAGIC_MIME_TYPE);
            const bool ready = m.cookie && m.magic_load(m.cookie, nullptr) == 0;
            return ready ? std::string() : std::string("文件类型库 " ORVANE_MAGIC_SONAME " 读不到它的类型数据");
        });
    return library;
}

MagicLibrary* LoadMagic() { return Magic().Get(); }

std::string ContentTypeOfOpenFile(int fd)
{
    MagicLibrary* magic = LoadMagic();
    if (!magic)
        return std::string();
    std::lock_guard<std::mutex> lock(magic->mutex);
    const char* type = magic->magic_descriptor(magic->cookie, fd);
    return type ? std::string(type) : std::string();
}

// The file at `path` open for reading when it is a regular file nobody may
// run; -1 otherwise. It never waits on a pipe or a device.
int OpenPlainFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool StartsWith(const std::string& text, const char* start) { return text.rfind(start, 0) == 0; }

std::string Lowered(std::string text)
{
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool NamesMacros(const std::string& text)
{
    const std::string lowered = Lowered(text);
    return lowered.find("macroenabled") != std::string::npos || lowered.find("vbaproject") != std::string::npos;
}

// An office package whose content types, or parts, are those of a document
// with macros; one whose content types cannot be read counts as one.
bool OfficeXmlHasMacros(const CZipParts& zip)
{
    constexpr size_t kLargestContentTypes = 1u << 20;
    constexpr const char* kContentTypes = "[Content_Types].xml";
    for (const std::string& name : zip.Names())
        if (NamesMacros(name))
            return true;
    const auto& names = zip.Names();
    if (std::find(names.begin(), names.end(), kContentTypes) == names.end())
        return false;
    std::string types;
    if (!zip.Read(kContentTypes, kLargestContentTypes, types))
        return true;
    QXmlStreamReader xml(QByteArray::fromStdString(types));
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement
            && NamesMacros(xml.attributes().value("ContentType").toString().toStdString()))
            return true;
    return xml.hasError() && NamesMacros(types);
}

// An open document with Basic modules or scripts of other languages.
bool OpenDocumentHasMacros(const CZipParts& zip)
{
    for (const std::string& name : zip.Names())
        if (StartsWith(name, "Basic/") || StartsWith(name, "Scripts/"))
            return true;
    return false;
}

// A rich text with an embedded object: its control word "\object", or the
// object's data.
bool RichTextHasObject(int fd)
{
    constexpr size_t kChunk = 1 << 16;
    constexpr size_t kLongestWord = 32; // longer words are none of these
    std::vector<char> chunk(kChunk);
    std::string word;
    bool inWord = false;
    const auto wordEnds = [&] {
        const bool object = inWord && (word == "object" || word == "objdata");
        inWord = false;
        word.clear();
        return object;
    };
    off_t offset = 0;
    for (ssize_t n; (n = ::pread(fd, chunk.data(), chunk.size(), offset)) > 0; offset += n) {
        for (ssize_t i = 0; i < n; ++i) {
            const char c = chunk[size_t(i)];
            if (inWord && std::isalpha(static_cast<unsigned char>(c))) {
                if (word.size() < kLongestWord)
                    word += c;
                continue;
            }
            const bool symbol = inWord && word.empty(); // "\\" is a backslash, no word
            if (wordEnds())
                return true;
            inWord = !symbol && c == '\\';
        }
    }
    return wordEnds();
}

// Types of content that run: programs, scripts, desktop entries and
// archives whose programs run them.
constexpr const char* kRunnableContentTypes =
    "application/x-executable application/x-pie-executable application/x-sharedlib application/x-mach-binary "
    "application/x-dosexec application/vnd.microsoft.portable-executable application/x-msdownload "
    "application/x-msi application/x-ms-shortcut application/java-archive application/x-java-archive "
    "application/x-java-applet application/vnd.android.package-archive application/vnd.debian.binary-package "
    "application/x-rpm application/x-desktop application/x-bytecode.python application/javascript "
    "text/javascript text/x-shellscript text/x-python text/x-perl text/x-ruby text/x-php text/x-tcl "
    "text/x-lua text/x-awk text/x-msdos-batch";
// Extensions of scripts and programs, whatever their content shows.
constexpr const char* kRunnableExtensions =
    "sh bash csh ksh zsh fish py pyw pl rb php js mjs jar war desktop exe com bat cmd msi ps1 vbs lnk "
    "appimage run bin deb rpm apk";

// The file's first bytes make it a script ("#!") or a desktop entry.
bool StartsRunnable(int fd)
{
    constexpr char kEntry[] = "[Desktop Entry]";
    char head[sizeof kEntry - 1] = {};
    const ssize_t n = ::pread(fd, head, sizeof head, 0);
    const std::string start(head, size_t(std::max<ssize_t>(n, 0)));
    return StartsWith(start, "#!") || start == kEntry;
}

bool ContentRuns(const std::string& content, int fd)
{
    return ListHolds(kRunnableContentTypes, content) || StartsWith(content, "text/x-script") || StartsRunnable(fd);
}

// Content that may run something under the name of a document type that
// runs nothing: macros in an office document, an object in a rich text.
bool RunsSomething(const DocumentKind& kind, int fd)
{
    const std::string type = kind.mediaType;
    if (type == "application/rtf")
        return RichTextHasObject(fd);
    const bool officeXml = StartsWith(type, "application/vnd.openxmlformats-officedocument.");
    const bool openDocument = StartsWith(type, "application/vnd.oasis.opendocument.");
    if (!officeXml && !openDocument)
        return false;
    CZipParts zip;
    if (!zip.Open(fd))
        return true; // what it holds cannot be seen
    return officeXml ? OfficeXmlHasMacros(zip) : OpenDocumentHasMacros(zip);
}

// A plain file open for reading with the type its content shows; `failed`
// says why it cannot be looked at, Document when it can.
struct LookedAtFile {
    explicit LookedAtFile(const std::string& path) : fd(OpenPlainFile(path))
    {
        if (fd < 0)
            failed = DocumentCheck::NoFile;
        else if (!LoadMagic())
            failed = DocumentCheck::NoTypeReader;
        else
            content = ContentTypeOfOpenFile(fd);
    }
    ~LookedAtFile()
    {
        if (fd >= 0)
            ::close(fd);
    }
    LookedAtFile(const LookedAtFile&) = delete;
    LookedAtFile& operator=(const LookedAtFile&) = delete;

    int fd;
    DocumentCheck failed = DocumentCheck::Document;
    std::string content;
};

} // namespace

std::string DocumentTypeOfExtension(const std::string& extension)
{
    const DocumentKind* kind = KindOfExtension(extension);
    return kind ? kind->mediaType : std::string();
}

DocumentCheck CheckDocumentFile(const std::string& path, std::string& type)
{
    type.clear();
    const LookedAtFile file(path);
    if (file.failed != DocumentCheck::Document)
        return file.failed;
    const std::string& content = file.content;
    const DocumentKind* kind = KindOfExtension(ExtensionOf(path));
    const bool empty = ListHolds(kEmptyContentTypes, content);
    const bool agree = kind && !content.empty() && (ListHolds(kind->contentTypes, content) || empty);
    if (!agree || (!empty && RunsSomething(*kind, file.fd)))
        return DocumentCheck::Refused;
    type = kind->mediaType;
    return DocumentCheck::Document;
}

DocumentCheck CheckFileForNamedProgram(const std::string& path)
{
    const std::string extension = ExtensionOf(path);
    std::string type;
    if (KindOfExtension(extension))
        return CheckDocumentFile(path, type);
    const LookedAtFile file(path);
    if (file.failed != DocumentCheck::Document)
        return file.failed;
    const bool runs = file.content.empty() || ContentRuns(file.content, file.fd);
    const std::string name = extension.size() > 1 ? Lowered(extension.substr(1)) : std::string();
    return runs || name.empty() || ListHolds(kRunnableExtensions, name) ? DocumentCheck::Refused
                                                                        : DocumentCheck::Document;
}

std::string DocumentTypeReaderFailure() { return LoadMagic() ? std::string() : Magic().Failure(); }
