/*
 * Translates between a printer choice and the two byte blocks saved print settings hold, and
 * passes the current choice to and from the application through two installed functions. The
 * blocks are built and read by fixed byte offsets rather than by structs, so writer and reader
 * share the same offset constants. DEVNAMES decides whether a choice can be read at all; DEVMODE
 * only refines it.
 */
#include "project/PrinterChoice.h"

#include <algorithm>
#include <cstring>

namespace {

// DEVNAMES: four words (offsets of the driver, device and port names, a
// default flag), then the names, each ending in a zero byte.
constexpr size_t kDevNamesHeader = 8;
constexpr size_t kDeviceOffsetAt = 2;
// DEVMODE: the device name, versions and sizes, the field flags, then the
// orientation and paper words.
constexpr size_t kDevModeSize = 156;
constexpr size_t kDeviceNameBytes = 32;
constexpr size_t kSpecVersionAt = 32;
constexpr size_t kSizeAt = 36;
constexpr size_t kFieldsAt = 40;
constexpr size_t kOrientationAt = 44;
constexpr size_t kPaperSizeAt = 46;
constexpr WORD kSpecVersion = 0x0401;
constexpr DWORD kOrientationField = 0x1;
constexpr DWORD kPaperSizeField = 0x2;

PrinterChoiceSource g_source;
PrinterChoiceSink g_sink;

template <class T> void Put(std::vector<BYTE>& block, size_t at, T value)
{
    // Copying bytes avoids unaligned access. Nothing checks the range here, so the caller makes
    // sure the block reaches at + sizeof value.
    std::memcpy(block.data() + at, &value, sizeof value);
}

template <class T> T Get(const std::vector<BYTE>& block, size_t at)
{
    T value{};
    std::memcpy(&value, block.data() + at, sizeof value);
    return value;
}

} // namespace

std::vector<BYTE> MakeDevNames(const PrinterChoice& choice)
{
    // No driver and no port: an empty name each, before and after the device.
    const size_t device = kDevNamesHeader + 1;
    // For the name "Lab" the device starts at 9 and the port at 9 + 3 + 1 = 13, which makes a
    // block of 14 bytes. The zero fill supplies the ending byte of each name.
    const size_t port = device + size_t(choice.name.GetLength()) + 1;
    std::vector<BYTE> block(port + 1, 0);
    Put<WORD>(block, 0, WORD(kDevNamesHeader));
    Put<WORD>(block, kDeviceOffsetAt, WORD(device));
    Put<WORD>(block, 2 * kDeviceOffsetAt, WORD(port));
    if (!choice.name.IsEmpty())
        std::memcpy(block.data() + device, choice.name.GetString(), size_t(choice.name.GetLength()));
    return block;
}

std::vector<BYTE> MakeDevMode(const PrinterChoice& choice)
{
    std::vector<BYTE> block(kDevModeSize, 0);
    // At most 31 bytes of the name are copied, so the 32-byte field still ends in a zero.
    std::memcpy(block.data(), choice.name.GetString(),
                std::min(size_t(choice.name.GetLength()), kDeviceNameBytes - 1));
    Put<WORD>(block, kSpecVersionAt, kSpecVersion);
    Put<WORD>(block, kSizeAt, WORD(kDevModeSize));
    // The paper flag is set only for a positive code; without it ReadPrinterChoice leaves the
    // paper alone.
    Put<DWORD>(block, kFieldsAt, kOrientationField | (choice.paperCode > 0 ? kPaperSizeField : 0));
    Put<short>(block, kOrientationAt, choice.orientation);
    Put<short>(block, kPaperSizeAt, choice.paperCode);
    return block;
}

BOOL ReadPrinterChoice(const std::vector<BYTE>& devMode, const std::vector<BYTE>& devNames, PrinterChoice* choice)
{
    // The choice is written only after the DEVNAMES checks pass, so a FALSE result leaves it
    // unchanged.
    if (devNames.size() < kDevNamesHeader)
        return FALSE;
    const size_t device = Get<WORD>(devNames, kDeviceOffsetAt);
    if (device >= devNames.size())
        return FALSE;
    const BYTE* name = devNames.data() + device;
    // The name must end inside the block; without a zero byte the search reaches the end and the
    // block is refused.
    const BYTE* end = std::find(name, devNames.data() + devNames.size(), BYTE(0));
    if (end == devNames.data() + devNames.size())
        return FALSE;
    choice->name = CString(reinterpret_cast<const char*>(name), int(end - name));
    // The paper word is the last one read, so 48 bytes cover the flags and the orientation too.
    if (devMode.size() >= kPaperSizeAt + sizeof(short)) {
        const DWORD fields = Get<DWORD>(devMode, kFieldsAt);
        const short orientation = Get<short>(devMode, kOrientationAt);
        // Orientation is judged by its value, not by its field flag; anything but 1 or 2 keeps the
        // caller's.
        if (orientation == 1 || orientation == 2)
            choice->orientation = orientation;
        // A negative stored code becomes 0, which keeps the paper.
        if (fields & kPaperSizeField)
            choice->paperCode = std::max<short>(0, Get<short>(devMode, kPaperSizeAt));
    }
    return TRUE;
}

void SetPrinterChoiceSource(PrinterChoiceSource source) { g_source = std::move(source); }
BOOL GetPrinterChoice(PrinterChoice* choice) { return g_source && g_source(choice) ? TRUE : FALSE; }
void SetPrinterChoiceSink(PrinterChoiceSink sink) { g_sink = std::move(sink); }
void ApplyPrinterChoice(const PrinterChoice& choice)
{
    if (g_sink)
        g_sink(choice);
}
