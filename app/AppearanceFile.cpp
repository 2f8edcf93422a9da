/*
 * Loads and saves the appearance settings as a compact binary file. Loading reads the bytes,
 * parses them into a separate AppearanceSettings and copies that into the application only if the
 * whole parse succeeded; saving serializes the given settings and replaces the user's file.
 * ParseAppearance and SerializeAppearance must handle the same fields in the same order, as the
 * format has no tags or version. AppearanceOf and SetAppearance move the same fields between the
 * struct and the application, so a new setting has to be added to all four.
 */
#include "app/AppearanceFile.h"

#include "app/ZarnApp.h"
#include "db/ProjectTailFile.h"
#include "calc/ExceptionText.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"

namespace {

constexpr BYTE kLongLength = 0xFF;
constexpr WORD kLongerLength = 0xFFFF;
constexpr size_t kStringCount = 7;

// Reads little-endian values; a read past the end fails and stays failed.
class ByteReader {
public:
    ByteReader(const BYTE* data, size_t size) : m_data(data), m_size(size) {}
    bool Ok() const { return m_ok; }
    // Gives 0 after a failure, so that size checks against it fail for any count above 0.
    size_t Left() const { return m_ok ? m_size - m_at : 0; }
    uint32_t Read(size_t bytes)
    {
        if (!m_ok || Left() < bytes) {
            m_ok = false;
            return 0;
        }
        uint32_t value = 0;
        // The lowest byte comes first: 2C 01 gives 0x2C + 0x01 × 256 = 300.
        for (size_t i = 0; i < bytes; ++i)
            value |= uint32_t(m_data[m_at + i]) << (8 * i);
        m_at += bytes;
        return value;
    }
    CString ReadString()
    {
        // A first byte below 0xFF is the length itself. 0xFF announces a two-byte length, and
        // 0xFFFF there announces a four-byte one, so a text of 300 bytes starts with FF 2C 01.
        uint32_t length = Read(1);
        if (length == kLongLength) {
            length = Read(2);
            if (length == kLongerLength)
                length = Read(4);
        }
        // The length is checked before the text is built, so a damaged one cannot cause a read
        // beyond the data.
        if (!m_ok || Left() < length) {
            m_ok = false;
            return CString();
        }
        CString text(reinterpret_cast<const char*>(m_data + m_at), int(length));
        m_at += length;
        return text;
    }

private:
    const BYTE* m_data;
    size_t m_size;
    size_t m_at = 0;
    bool m_ok = true;
};

void Put(std::string& out, uint32_t value, size_t bytes)
{
    for (size_t i = 0; i < bytes; ++i)
        out.push_back(char((value >> (8 * i)) & 0xFF));
}

void PutString(std::string& out, const CString& text)
{
    const uint32_t length = uint32_t(text.GetLength());
    // The limits keep the markers distinct from real lengths: 254 is written as FE, 255 as FF FF
    // 00. From 0xFFFE on the four-byte form is used, so 65534 becomes FF FF FF FE FF 00 00.
    if (length < kLongLength) {
        Put(out, length, 1);
    } else if (length < 0xFFFE) {
        Put(out, kLongLength, 1);
        Put(out, length, 2);
    } else {
        Put(out, kLongLength, 1);
        Put(out, kLongerLength, 2);
        Put(out, length, 4);
    }
    out.append(text.GetString(), length);
}

void ReadWords(ByteReader& in, uint32_t count, std::vector<WORD>& words)
{
    // Each word needs two bytes: a count beyond what is left is damage, not a size.
    if (count > in.Left() / 2) {
        // Asking for one byte more than is left puts the reader into its failed state, which the
        // caller finds through Ok(). With 12 bytes left, a count of 7 ends here, before reserve()
        // can ask for memory on its word.
        in.Read(in.Left() + 1);
        return;
    }
    words.reserve(count);
    for (uint32_t i = 0; i < count && in.Ok(); ++i)
        words.push_back(WORD(in.Read(2)));
}

void PutWords(std::string& out, const std::vector<WORD>& words)
{
    Put(out, uint32_t(words.size()), 4);
    for (WORD w : words)
        Put(out, w, 2);
}

CString* StringSlot(AppearanceSettings& s, size_t i)
{
    // The order of this table is the order of the strings in the file. Moving an entry changes the
    // format, and the number of entries must equal kStringCount.
    CString* slots[kStringCount] = {&s.mainTitle,    &s.animationFile, &s.iconFile,    &s.splashFile,
                                    &s.aboutCompany, &s.aboutName,     &s.aboutVersion};
    return slots[i];
}

const CString* StringSlot(const AppearanceSettings& s, size_t i)
{
    // The cast only lets both overloads share one table; the result is const again and nothing is
    // written.
    return StringSlot(const_cast<AppearanceSettings&>(s), i);
}

// The whole file, or FALSE when it cannot be read or is too large to be one.
BOOL ReadAppearanceBytes(const CString& path, std::string& bytes)
{
    if (path.IsEmpty())
        return FALSE;
    try {
        CFile file(path, CFile::modeRead | CFile::shareDenyWrite);
        // The size is checked before the buffer is allocated, so that an oversized file costs no
        // memory.
        if (file.GetLength() > kMaxAppearanceFileBytes)
            return FALSE;
        bytes.resize(size_t(file.GetLength()));
        // The second resize cuts the buffer to the bytes actually read.
        bytes.resize(file.Read(bytes.data(), UINT(bytes.size())));
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

} // namespace

void CopyAppearanceTexts(const AppearanceSettings& from, AppearanceSettings& to)
{
    for (size_t i = 0; i < kStringCount; ++i)
        *StringSlot(to, i) = *StringSlot(from, i);
}

AppearanceSettings AppearanceOf(const CZarnApp& app)
{
    AppearanceSettings s;
    s.mainTitle = app.m_strMainTitle;
    s.animationFile = app.m_strAnimationFile;
    s.iconFile = app.m_strIconFile;
    s.splashFile = app.m_strSplashFile;
    s.aboutCompany = app.m_strAboutCompany;
    s.aboutName = app.m_strAboutName;
    s.aboutVersion = app.m_strAboutVersion;
    s.menuStates = app.m_menuStates;
    s.toolbarStates = app.m_toolbarStates;
    s.queryCombo = app.m_bQueryCombo;
    return s;
}

void SetAppearance(CZarnApp& app, const AppearanceSettings& s)
{
    app.m_strMainTitle = s.mainTitle;
    app.m_strAnimationFile = s.animationFile;
    app.m_strIconFile = s.iconFile;
    app.m_strSplashFile = s.splashFile;
    app.m_strAboutCompany = s.aboutCompany;
    app.m_strAboutName = s.aboutName;
    app.m_strAboutVersion = s.aboutVersion;
    app.m_menuStates = s.menuStates;
    app.m_toolbarStates = s.toolbarStates;
    app.m_bQueryCombo = s.queryCombo;
}

BOOL ParseAppearance(const BYTE* data, size_t size, AppearanceSettings& out)
{
    ByteReader in(data, size);
    AppearanceSettings s;
    // Strings are read into a local struct, and `out` is assigned only at the end, so a failure
    // halfway leaves the caller's settings alone.
    for (size_t i = 0; i < kStringCount && in.Ok(); ++i)
        *StringSlot(s, i) = in.ReadString();
    const uint32_t popups = in.Read(4);
    // Each popup needs at least its four-byte count.
    if (popups > in.Left() / 4)
        return FALSE;
    for (uint32_t p = 0; p < popups && in.Ok(); ++p) {
        std::vector<WORD> words;
        ReadWords(in, in.Read(4), words);
        s.menuStates.push_back(std::move(words));
    }
    ReadWords(in, in.Read(4), s.toolbarStates);
    s.queryCombo = int(in.Read(4));
    // One check covers all the reads above, because a failure sticks. Bytes after the last field
    // are ignored.
    if (!in.Ok())
        return FALSE;
    out = std::move(s);
    return TRUE;
}

std::string SerializeAppearance(const AppearanceSettings& s)
{
    std::string out;
    for (size_t i = 0; i < kStringCount; ++i)
        PutString(out, *StringSlot(s, i));
    Put(out, uint32_t(s.menuStates.size()), 4);
    for (const auto& words : s.menuStates)
        PutWords(out, words);
    PutWords(out, s.toolbarStates);
    Put(out, uint32_t(s.queryCombo), 4);
    return out;
}

// The person's own saved copy comes first: one shipped beside the program
// would otherwise hide every later customisation.
int LoadAppearanceFile()
{
    CZarnApp* app = CZarnApp::Get();
    if (!app)
        return 0;
    std::string bytes;
    // The second path is tried only when the first file cannot be read or is too large. A user's
    // file that reads but does not parse ends the load with 0, without turning to the program's
    // copy.
    if (!ReadAppearanceBytes(UserDataPath(kAppearanceFileName), bytes)
        && !ReadAppearanceBytes(FindProgramFile(kAppearanceFileName), bytes))
        return 0;
    AppearanceSettings settings;
    if (!ParseAppearance(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(), settings))
        return 0;
    SetAppearance(*app, settings);
    return 1;
}

int SaveAppearanceFile(const AppearanceSettings& settings)
{
    const CString path = UserDataPath(kAppearanceFileName);
    // An empty path means there is no place to save to; this ends with 0 and no message.
    if (path.IsEmpty())
        return 0;
    const std::string bytes = SerializeAppearance(settings);
    try {
        ReplaceFileContents(path, reinterpret_cast<const BYTE*>(bytes.data()), bytes.size());
    } catch (CFileException* e) {
        // CFileException has to be caught ahead of its base CException, or its text would not be
        // shown. The text is taken before Delete() releases the exception.
        AfxMessageBox(GetFileExceptionText(e), MB_OK);
        e->Delete();
        return 0;
    } catch (CException* e) {
        e->Delete();
        return 0;
    }
    return 1;
}
