/*
 * Packs one byte buffer into a compound file in memory and takes a named stream back out of one.
 * Both directions first get the libgsf function table from LoadGsf, then work on library objects
 * whose references ObjectRef drops on every way out. Failures come back as false with a text, and
 * no disk file is touched: input and output are byte vectors or pointers of the caller.
 */
#include "platform/ole/CompoundFile.h"

#include "platform/core/SystemLibrary.h"

#include <algorithm>
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>

namespace {

// libgsf and the two glib calls it needs, resolved through its handle. The
// type-checking casts of its headers would call into glib: plain casts stand
// in for them.
struct GsfLibrary {
    decltype(&::gsf_input_memory_new) input_memory_new = nullptr;
    decltype(&::gsf_infile_msole_new) infile_msole_new = nullptr;
    decltype(&::gsf_infile_child_by_name) infile_child_by_name = nullptr;
    decltype(&::gsf_input_size) input_size = nullptr;
    decltype(&::gsf_input_read) input_read = nullptr;
    decltype(&::gsf_output_memory_new) output_memory_new = nullptr;
    decltype(&::gsf_output_memory_get_bytes) output_memory_get_bytes = nullptr;
    decltype(&::gsf_output_size) output_size = nullptr;
    decltype(&::gsf_outfile_msole_new) outfile_msole_new = nullptr;
    decltype(&::gsf_outfile_new_child) outfile_new_child = nullptr;
    decltype(&::gsf_output_write) output_write = nullptr;
    decltype(&::gsf_output_close) output_close = nullptr;
    decltype(&::g_object_unref) object_unref = nullptr;
    decltype(&::g_error_free) error_free = nullptr;
};

// Null when the library cannot be used, and only then is `failure` written. The table is a static
// shared by Build and ReadStream.
const GsfLibrary* LoadGsf(std::string& failure)
{
    static CSystemLibrary::Once<GsfLibrary> library(ORVANE_GSF_SONAME, [](GsfLibrary& g) {
        return CSystemLibrary::Entries{
            CSystemLibrary::EntryOf("gsf_input_memory_new", g.input_memory_new),
            CSystemLibrary::EntryOf("gsf_infile_msole_new", g.infile_msole_new),
            CSystemLibrary::EntryOf("gsf_infile_child_by_name", g.infile_child_by_name),
            CSystemLibrary::EntryOf("gsf_input_size", g.input_size),
            CSystemLibrary::EntryOf("gsf_input_read", g.input_read),
            CSystemLibrary::EntryOf("gsf_output_memory_new", g.output_memory_new),
            CSystemLibrary::EntryOf("gsf_output_memory_get_bytes", g.output_memory_get_bytes),
            CSystemLibrary::EntryOf("gsf_output_size", g.output_size),
            CSystemLibrary::EntryOf("gsf_outfile_msole_new", g.outfile_msole_new),
            CSystemLibrary::EntryOf("gsf_outfile_new_child", g.outfile_new_child),
            CSystemLibrary::EntryOf("gsf_output_write", g.output_write),
            CSystemLibrary::EntryOf("gsf_output_close", g.output_close),
            CSystemLibrary::EntryOf("g_object_unref", g.object_unref),
            CSystemLibrary::EntryOf("g_error_free", g.error_free)};
    });
    const GsfLibrary* gsf = library.Get();
    if (!gsf)
        failure = library.Failure();
    return gsf;
}

// Drops a library object when the scope ends.
class ObjectRef {
public:
    // Takes over the caller's one reference, so the object must not be unreferenced elsewhere. The
    // table is kept by reference and has to outlive this.
    ObjectRef(const GsfLibrary& gsf, void* object) : m_gsf(gsf), m_object(object) {}
    ~ObjectRef()
    {
        if (m_object)
            m_gsf.object_unref(m_object);
    }
    ObjectRef(const ObjectRef&) = delete;
    ObjectRef& operator=(const ObjectRef&) = delete;

private:
    const GsfLibrary& m_gsf;
    void* m_object;
};

// Consumes `error`. `otherwise` stands in when the library gave no error object or one without a
// message.
std::string TakeError(const GsfLibrary& gsf, GError* error, const char* otherwise)
{
    if (!error)
        return otherwise;
    // Copied before the free, since the message belongs to the error object.
    std::string text = error->message ? error->message : otherwise;
    gsf.error_free(error);
    return text;
}

// Writes the one stream into a compound file written to `sink`.
bool WriteStream(const GsfLibrary& gsf, GsfOutput* sink, const char* name, const std::vector<BYTE>& bytes)
{
    GsfOutfile* outfile = gsf.outfile_msole_new(sink);
    if (!outfile)
        return false;
    ObjectRef keepOutfile(gsf, outfile);
    GsfOutput* child = gsf.outfile_new_child(outfile, name, FALSE);
    if (!child)
        return false;
    bool written;
    {
        // The inner scope drops the child before its container is closed below.
        ObjectRef keepChild(gsf, child);
        // An empty stream skips the write, where data() may be null, but is still closed and so
        // exists with length 0.
        written = (bytes.empty() || gsf.output_write(child, bytes.size(), bytes.data())) && gsf.output_close(child);
    }
    // Closing the container is what completes the file in the sink. It stands before `written` so
    // that it runs even after the stream failed.
    return gsf.output_close(reinterpret_cast<GsfOutput*>(outfile)) && written;
}

} // namespace

bool CCompoundFile::HasSignature(const BYTE* data, size_t size)
{
    // The size is tested first, so a buffer of 7 bytes is refused without being read.
    return size >= sizeof kSignature && std::equal(std::begin(kSignature), std::end(kSignature), data);
}

bool CCompoundFile::Build(const char* name, const std::vector<BYTE>& bytes, std::vector<BYTE>& file,
                          std::string& failure)
{
    const GsfLibrary* gsf = LoadGsf(failure);
    if (!gsf)
        return false;
    GsfOutput* sink = gsf->output_memory_new();
    ObjectRef keepSink(*gsf, sink);
    if (!WriteStream(*gsf, sink, name, bytes)) {
        failure = "无法写入复合文件";
        return false;
    }
    // These bytes belong to the sink, so they are copied into `file` before keepSink lets go of
    // it. A failed build leaves `file` as it was.
    const guint8* written = gsf->output_memory_get_bytes(reinterpret_cast<GsfOutputMemory*>(sink));
    file.assign(written, written + gsf->output_size(sink));
    return true;
}

bool CCompoundFile::ReadStream(const BYTE* data, size_t size, const char* name, std::vector<BYTE>& stream,
                               std::string& failure)
{
    const GsfLibrary* gsf = LoadGsf(failure);
    if (!gsf)
        return false;
    // FALSE leaves the buffer with the caller: libgsf reads it in place, and `data` must stay
    // valid until this method returns.
    GsfInput* input = gsf->input_memory_new(data, gsf_off_t(size), FALSE);
    ObjectRef keepInput(*gsf, input);
    GError* error = nullptr;
    GsfInfile* infile = gsf->infile_msole_new(input, &error);
    if (!infile) {
        failure = TakeError(*gsf, error, "复合文件已损坏");
        return false;
    }
    // The references are dropped in reverse order: stream, container, then the input they read
    // from.
    ObjectRef keepInfile(*gsf, infile);
    GsfInput* child = gsf->infile_child_by_name(infile, name);
    if (!child) {
        failure = std::string("复合文件中没有 ") + name;
        return false;
    }
    ObjectRef keepChild(*gsf, child);
    // A stream lies inside its file: a larger stated size is damage.
    const gsf_off_t length = gsf->input_size(child);
    // Tested before the resize, so damage cannot ask for a huge buffer: in a file of 1536 bytes, a
    // stream stating 4096 stops here.
    if (length < 0 || size_t(length) > size) {
        failure = "复合文件已损坏";
        return false;
    }
    stream.resize(size_t(length));
    // A stream of length 0 is a success without a read. After a failed read `stream` already has
    // its new size, so its content counts only when true is returned.
    if (length > 0 && !gsf->input_read(child, stream.size(), stream.data())) {
        failure = "复合文件已损坏";
        return false;
    }
    return true;
}
