/*
 * Reads and writes pictures through GraphicsMagick, whose functions are looked up at run time
 * instead of being linked. Get loads the library once and returns null when its calls are
 * unavailable, so callers must test the result before using Read or Write. Those two run their
 * calls inside a Job, which owns the image info and exception record and frees them on every
 * return path. Images are separate: whoever obtains one from the library must destroy it before
 * leaving.
 */
#include "platform/image/MagickLibrary.h"

#include "platform/core/SystemLibrary.h"

#include <magick/api.h>

#include <cstring>
#include <new>

// The pointer types are taken from the library's own header, so a changed signature shows up at
// compile time. A new entry here also needs a line in the table in Get.
struct MagickLibrary::Calls {
    decltype(&InitializeMagick) initialize;
    decltype(&GetExceptionInfo) getException;
    decltype(&DestroyExceptionInfo) destroyException;
    decltype(&CloneImageInfo) cloneInfo;
    decltype(&DestroyImageInfo) destroyInfo;
    decltype(&PingImage) ping;
    decltype(&ReadImage) read;
    decltype(&DispatchImage) dispatch;
    decltype(&ConstituteImage) constitute;
    decltype(&WriteImage) write;
    decltype(&DestroyImage) destroyImage;
};

namespace {

// An image info for `name` ("FORMAT:path"), with the exception that goes with it.
struct Job {
    const MagickLibrary::Calls& c;
    ExceptionInfo exception;
    ImageInfo* info;
    Job(const MagickLibrary::Calls& calls, const std::string& name) : c(calls), info(calls.cloneInfo(nullptr))
    {
        // The record must be initialised even when cloning the info failed, because the destructor
        // destroys it in either case.
        c.getException(&exception);
        if (info) {
            std::strncpy(info->filename, name.c_str(), MaxTextExtent - 1);
            // strncpy writes no terminator when the name fills the buffer, so the last byte is set
            // by hand. A longer name is cut short.
            info->filename[MaxTextExtent - 1] = 0;
        }
    }
    ~Job()
    {
        if (info)
            c.destroyInfo(info);
        c.destroyException(&exception);
    }
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;
    // The image read, or null when reading it met an error (warnings pass).
    Image* Checked(Image* image) const
    {
        // Severities rise from warnings to errors to fatal errors. An image can arrive together
        // with an error, and is then freed here since the caller only gets null.
        if (image && exception.severity >= ErrorException) {
            c.destroyImage(image);
            return nullptr;
        }
        return image;
    }
};

} // namespace

// Without the library a picture is unreadable, said by its error code alone:
// the load's failure is not shown.
const MagickLibrary* MagickLibrary::Get()
{
    static CSystemLibrary::Once<Calls> calls(
        ORVANE_GRAPHICSMAGICK_SONAME,
        [](Calls& c) {
            return CSystemLibrary::Entries{CSystemLibrary::EntryOf("InitializeMagick", c.initialize),
                                           CSystemLibrary::EntryOf("GetExceptionInfo", c.getException),
                                           CSystemLibrary::EntryOf("DestroyExceptionInfo", c.destroyException),
                                           CSystemLibrary::EntryOf("CloneImageInfo", c.cloneInfo),
                                           CSystemLibrary::EntryOf("DestroyImageInfo", c.destroyInfo),
                                           CSystemLibrary::EntryOf("PingImage", c.ping),
                                           CSystemLibrary::EntryOf("ReadImage", c.read),
                                           CSystemLibrary::EntryOf("DispatchImage", c.dispatch),
                                           CSystemLibrary::EntryOf("ConstituteImage", c.constitute),
                                           CSystemLibrary::EntryOf("WriteImage", c.write),
                                           CSystemLibrary::EntryOf("DestroyImage", c.destroyImage)};
        },
        [](Calls& c) {
            // GraphicsMagick has to be initialised before its other functions are used, so this
            // happens as part of loading.
            c.initialize(nullptr);
            return std::string();
        });
    static const MagickLibrary library(calls.Get());
    return library.m_calls ? &library : nullptr;
}

MagickLibrary::ReadResult MagickLibrary::Read(const std::string& source, std::size_t maxPixels, std::size_t& width,
                                              std::size_t& height, std::vector<unsigned char>& bgr,
                                              bool& indexed) const
{
    const Calls& c = *m_calls;
    {
        // The first pass pings, which obtains the dimensions without decoding the pixels, so an
        // oversized picture is refused before memory is spent on it. The block ends this Job
        // before the real read starts with a new one.
        Job job(c, source);
        if (!job.info)
            return ReadResult::kNoMemory;
        Image* pinged = job.Checked(c.ping(job.info, &job.exception));
        if (!pinged)
            return ReadResult::kCannotRead;
        width = pinged->columns;
        height = pinged->rows;
        c.destroyImage(pinged);
    }
    if (width == 0 || height == 0)
        return ReadResult::kCannotRead;
    if (width * height > maxPixels)
        return ReadResult::kTooLarge;
    Job job(c, source);
    if (!job.info)
        return ReadResult::kNoMemory;
    Image* image = job.Checked(c.read(job.info, &job.exception));
    if (!image)
        return ReadResult::kCannotRead;
    // The decoded image may differ in size from what the ping reported, so the limits are checked
    // again on the values that size the buffer.
    width = image->columns;
    height = image->rows;
    ReadResult result = ReadResult::kRead;
    if (width == 0 || height == 0 || width * height > maxPixels) {
        result = width && height ? ReadResult::kTooLarge : ReadResult::kCannotRead;
    } else {
        // Set only when this branch is reached; on earlier failures the caller's value stays as it
        // was.
        indexed = image->storage_class == PseudoClass && image->colors <= 256;
        try {
            // Three bytes a pixel with no padding between rows: a 3 x 2 picture takes 18 bytes.
            bgr.assign(width * height * 3, 0);
            if (c.dispatch(image, 0, 0, width, height, "BGR", CharPixel, bgr.data(), &job.exception) != MagickPass)
                result = ReadResult::kCannotRead;
        } catch (const std::bad_alloc&) {
            result = ReadResult::kNoMemory;
        }
    }
    c.destroyImage(image);
    return result;
}

bool MagickLibrary::Write(const std::string& target, std::size_t width, std::size_t height, const unsigned char* rgb,
                          int quality) const
{
    const Calls& c = *m_calls;
    Job job(c, target);
    if (!job.info)
        return false;
    Image* image = c.constitute(width, height, "RGB", CharPixel, rgb, &job.exception);
    if (!image)
        return false;
    // A negative quality leaves the library's default in place.
    if (quality >= 0)
        job.info->quality = static_cast<unsigned long>(quality);
    // WriteImage takes its target, including the format prefix, from the image and not from the
    // info. The source was terminated within MaxTextExtent by Job, so the copy is terminated too.
    std::strncpy(image->filename, job.info->filename, MaxTextExtent);
    // Success needs both a good return value and no error recorded on the image; warnings pass.
    const bool written = c.write(job.info, image) != MagickFail && image->exception.severity < ErrorException;
    c.destroyImage(image);
    return written;
}
