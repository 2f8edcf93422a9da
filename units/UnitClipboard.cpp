#include "units/UnitClipboard.h"

#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/MemFile.h"
#include "platform/core/MessageBox.h"
#include "platform/core/PtrArray.h"
#include "platform/core/StringTable.h"
#include "platform/core/TextCodec.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/OleDataObject.h"
#include "platform/ui/Wnd.h"
#include "units/LayoutLine.h"
#include "units/ObjectInRect.h"
#include "units/RunFormat.h"
#include "units/TextRecords.h"
#include "units/UndoReplaying.h"
#include "units/UnitStorage.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace {

constexpr UINT kIdsClipFormat = 259;  // "Tables clip format for edit characters"
constexpr UINT kIdsOutOfMemory = 235;
constexpr UINT kIdsNoTempFile = 251;  // "不能创建临时文件。"
constexpr UINT kArchiveBuffer = 4096;
// A run block holds at least its record and its picture-fill flag.
constexpr ULONGLONG kLeastRunBytes = kRunFormatBytes + 4;

CUnitClipboard*& Installed()
{
    static CUnitClipboard* installed = nullptr;
    return installed;
}

void FreeLine(LayoutLine* line)
{
    if (line->runs) {
        line->runs->DeleteAll(); // the runs' inline objects are not the clipboard's
        delete line->runs;
    }
    ::operator delete(line);
}

// Lines read so far, freed with their runs and objects unless handed over.
struct LoadedLines {
    std::vector<LayoutLine*> lines;
    std::vector<CObject*> objects;
    ~LoadedLines()
    {
        for (LayoutLine* line : lines)
            FreeLine(line);
        for (CObject* object : objects)
            delete object;
    }
};

[[noreturn]] void ThrowBadBlock() { AfxThrowArchiveException(CArchiveException::badIndex); }

int ReadInt(CArchive& ar)
{
    int v = 0;
    ar >> v;
    return v;
}

} // namespace

CUnitClipboard* GetUnitClipboard()
{
    static CUnitClipboard own;
    return Installed() ? Installed() : &own;
}

void SetUnitClipboard(CUnitClipboard* clipboard) { Installed() = clipboard; }

UINT CUnitClipboard::PrivateFormat() { return RegisterClipboardFormat(LoadStringById(kIdsClipFormat)); }

CUnitClipboard::CUnitClipboard() : m_lines(10) {}

CUnitClipboard::~CUnitClipboard() { Clear(); }

void CUnitClipboard::Clear()
{
    while (!m_lines.IsEmpty())
        FreeLine(static_cast<LayoutLine*>(m_lines.RemoveHead()));
    m_texts.RemoveAll();
    m_pCurrentLine = nullptr;
    m_bEmpty = 1;
}

LayoutLine* CUnitClipboard::LineAt(int index) const
{
    const POSITION p = m_lines.FindIndex(index);
    return p ? static_cast<LayoutLine*>(m_lines.GetAt(p)) : nullptr;
}

void CUnitClipboard::AddLine(const LayoutLine& line)
{
    m_bEmpty = 0;
    LayoutLine* copy = CopyBlock(line);
    copy->selected = 0;
    copy->textHeight = 0;
    copy->runs = new myCPtrList;
    copy->currentRun = nullptr;
    m_lines.AddTail(copy);
    m_pCurrentLine = copy;
}

void CUnitClipboard::AddRun(const RunFormat& run, int count)
{
    if (!m_pCurrentLine)
        return;
    RunFormat* copy = CopyBlock(run);
    copy->charCount = count;
    m_pCurrentLine->currentRun = m_pCurrentLine->runs->AddTail(copy);
    // A character height is stored negative: the line grows to its size.
    const int height = std::abs(run.font.lfHeight);
    if (height > m_pCurrentLine->textHeight) {
        m_pCurrentLine->textHeight = height;
        m_pCurrentLine->totalHeight = m_pCurrentLine->spacingPixels + height;
    }
}

void CUnitClipboard::AddText(const CString& text) { m_texts.AddTail(text); }

void CUnitClipboard::ClearLastBreak()
{
    if (m_lines.GetCount() > 1)
        static_cast<LayoutLine*>(m_lines.GetTail())->hardBreak = 0;
}

void CUnitClipboard::KeepFirstLine()
{
    while (m_lines.GetCount() > 1)
        FreeLine(static_cast<LayoutLine*>(m_lines.RemoveTail()));
    while (m_texts.GetCount() > 1)
        m_texts.RemoveTail();
    m_pCurrentLine = m_lines.IsEmpty() ? nullptr : static_cast<LayoutLine*>(m_lines.GetHead());
}

int CUnitClipboard::TrimEmptyLines()
{
    if (m_bEmpty)
        return 1;
    while (!m_texts.IsEmpty() && m_texts.GetHead().IsEmpty()) {
        m_texts.RemoveHead();
        FreeLine(static_cast<LayoutLine*>(m_lines.RemoveHead()));
    }
    while (!m_texts.IsEmpty() && m_texts.GetTail().IsEmpty()) {
        m_texts.RemoveTail();
        FreeLine(static_cast<LayoutLine*>(m_lines.RemoveTail()));
    }
    m_pCurrentLine = m_lines.IsEmpty() ? nullptr : static_cast<LayoutLine*>(m_lines.GetTail());
    if (m_texts.IsEmpty())
        m_bEmpty = 1;
    return m_bEmpty;
}

int CUnitClipboard::GetTotalHeight() const
{
    if (m_bEmpty)
        return -1;
    int sum = 0;
    for (POSITION p = m_lines.GetHeadPosition(); p;)
        sum += static_cast<const LayoutLine*>(m_lines.GetNext(p))->totalHeight;
    return sum;
}

int CUnitClipboard::GetFirstLineHeight() const
{
    return m_bEmpty || m_lines.IsEmpty() ? -1 : static_cast<const LayoutLine*>(m_lines.GetHead())->totalHeight;
}

int CUnitClipboard::GetLastLineHeight() const
{
    return m_bEmpty || m_lines.IsEmpty() ? -1 : static_cast<const LayoutLine*>(m_lines.GetTail())->totalHeight;
}

int CUnitClipboard::GetLastTextLength() const { return m_texts.IsEmpty() ? 0 : m_texts.GetTail().GetLength(); }

int CUnitClipboard::GetTextLength() const
{
    int sum = 0;
    for (POSITION p = m_texts.GetHeadPosition(); p;)
        sum += m_texts.GetNext(p).GetLength();
    return sum;
}

// ---- onto the system's clipboard --------------------------------------------------

int CUnitClipboard::PutOnClipboard(CWnd* owner)
{
    m_nLastPut = kPutNothing;
    if (m_bEmpty || g_bUndoReplaying || TrimEmptyLines())
        return m_nLastPut;
    if (!OpenClipboard(owner ? owner->GetSafeHwnd() : nullptr)) {
        m_nLastPut = kPutFailed;
        return m_nLastPut;
    }
    EmptyClipboard();
    const std::vector<BYTE> stream = WriteStream();
    if (stream.empty()) {
        CloseClipboard();
        m_nLastPut = kPutFailed;
        return m_nLastPut;
    }
    SetClipboardData(PrivateFormat(), stream.data(), stream.size());
    PutPlainText();
    CloseClipboard();
    m_nLastPut = kPut;
    return m_nLastPut;
}

std::vector<BYTE> CUnitClipboard::WriteStream()
{
    // The stream stays in memory: no file another user could read or swap.
    try {
        CMemFile file;
        CArchive ar(&file, CArchive::store, kArchiveBuffer);
        Serialize(ar, nullptr);
        ar.Close();
        const UINT size = UINT(file.GetLength());
        std::unique_ptr<BYTE, decltype(&std::free)> bytes(file.Detach(), &std::free);
        return bytes ? std::vector<BYTE>(bytes.get(), bytes.get() + size) : std::vector<BYTE>();
    } catch (CMemoryException* e) {
        e->Delete();
        AfxMessageBox(kIdsOutOfMemory);
    } catch (const std::bad_alloc&) {
        AfxMessageBox(kIdsOutOfMemory);
    } catch (CException* e) {
        e->Delete();
    }
    AfxMessageBox(kIdsNoTempFile);
    return {};
}

int CUnitClipboard::PutPlainText()
{
    if (TrimEmptyLines())
        return 0;
    CString joined;
    POSITION l = m_lines.GetHeadPosition();
    for (POSITION t = m_texts.GetHeadPosition(); t && l;) {
        joined += m_texts.GetNext(t);
        const LayoutLine* line = static_cast<const LayoutLine*>(m_lines.GetNext(l));
        // A wrapped line goes on in the next one.
        if (t && line->hardBreak)
            joined += "\r\n";
    }
    SetClipboardData(CF_TEXT, joined.GetString(), size_t(joined.GetLength()) + 1);
    if (!joined.IsEmpty()) {
        std::u16string wide = TextCodec::GbkToUtf16(std::string_view(joined.GetString(), size_t(joined.GetLength())));
        wide.push_back(u'\0');
        SetClipboardData(CF_UNICODETEXT, wide.data(), wide.size() * 2);
    }
    return 1;
}

int PutTextOnClipboard(const CString& text)
{
    if (text.IsEmpty() || !OpenClipboard())
        return 0;
    EmptyClipboard();
    SetClipboardData(CF_TEXT, text.GetString(), size_t(text.GetLength()) + 1);
    std::u16string wide = TextCodec::GbkToUtf16(std::string_view(text.GetString(), size_t(text.GetLength())));
    wide.push_back(u'\0');
    SetClipboardData(CF_UNICODETEXT, wide.data(), wide.size() * 2);
    CloseClipboard();
    return 1;
}

// ---- the private format ------------------------------------------------------------

void CUnitClipboard::Serialize(CArchive& ar, CPtrArray* objects)
{
    if (!ar.IsStoring()) {
        LoadLines(ar, objects);
        return;
    }
    ar << int(m_texts.GetCount());
    for (POSITION p = m_texts.GetHeadPosition(); p;)
        ar << m_texts.GetNext(p);
    for (POSITION p = m_lines.GetHeadPosition(); p;) {
        const LayoutLine* line = static_cast<const LayoutLine*>(m_lines.GetNext(p));
        ar << int(line->totalHeight) << int(line->textHeight) << int(line->spacingPixels) << int(line->spacingPoints);
        ar << BYTE(line->alignment) << int(line->hardBreak) << int(line->runs->GetCount());
        for (POSITION r = line->runs->GetHeadPosition(); r;)
            StoreTextRun(ar, static_cast<RunFormat*>(line->runs->GetNext(r)));
    }
}

void CUnitClipboard::LoadLines(CArchive& ar, CPtrArray* objects)
{
    Clear();
    const int count = ReadInt(ar);
    if (count < 0)
        ThrowBadBlock();
    ar.EnsureBytesLeft(ULONGLONG(count)); // a text takes at least its length byte
    std::vector<CString> texts;
    texts.resize(size_t(count));
    for (CString& text : texts)
        ar >> text;
    LoadedLines loaded;
    loaded.lines.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        LayoutLine* line = NewBlock<LayoutLine>();
        loaded.lines.push_back(line);
        line->runs = new myCPtrList;
        line->totalHeight = ReadInt(ar);
        line->textHeight = ReadInt(ar);
        line->spacingPixels = ReadInt(ar);
        line->spacingPoints = ReadInt(ar);
        ar >> line->alignment;
        line->hardBreak = ReadInt(ar) != 0;
        const int runs = ReadInt(ar);
        if (runs < 1 || line->alignment > kAlignLeftScroll || !InStoredRange(line->totalHeight)
            || !InStoredRange(line->textHeight) || !InStoredRange(line->spacingPixels)
            || !InStoredRange(line->spacingPoints))
            ThrowBadBlock();
        ar.EnsureBytesLeft(ULONGLONG(runs) * kLeastRunBytes);
        for (int k = 0; k < runs; ++k) {
            RunFormat* run = NewBlock<RunFormat>();
            line->runs->AddTail(run);
            LoadTextRun(ar, run, &loaded.objects);
        }
        line->currentRun = line->runs->GetHeadPosition();
        CheckRunsCoverText(line, texts[size_t(i)]);
    }
    // All read: the lines are the clipboard's, the objects the caller's.
    for (const CString& text : texts)
        m_texts.AddTail(text);
    for (LayoutLine* line : loaded.lines)
        m_lines.AddTail(line);
    loaded.lines.clear();
    if (objects) {
        for (CObject* object : loaded.objects)
            objects->Add(object);
        loaded.objects.clear();
    } else {
        for (POSITION p = m_lines.GetHeadPosition(); p;) {
            const LayoutLine* line = static_cast<const LayoutLine*>(m_lines.GetNext(p));
            for (POSITION r = line->runs->GetHeadPosition(); r;)
                static_cast<RunFormat*>(line->runs->GetNext(r))->object = nullptr;
        }
    }
    m_pCurrentLine = m_lines.IsEmpty() ? nullptr : static_cast<LayoutLine*>(m_lines.GetTail());
    m_bEmpty = count <= 0;
}

int CUnitClipboard::GetFromDataObject(COleDataObject* data, CPtrArray* objects, int kind, const RunFormat& run,
                                      const LayoutLine& line, int maxLength)
{
    Clear();
    COleDataObject clipboard;
    if (!data) {
        clipboard.AttachClipboard();
        data = &clipboard;
    }
    std::vector<BYTE> bytes;
    if (UINT(kind) == CF_TEXT) {
        if (data->IsDataAvailable(CF_TEXT) && data->GetData(CF_TEXT, bytes)) {
            bytes.push_back(0);
            SetFromText(reinterpret_cast<const char*>(bytes.data()), run, line, maxLength);
        }
        return 1;
    }
    const UINT format = PrivateFormat();
    if (!data->IsDataAvailable(format))
        return 1;
    if (!data->GetData(format, bytes))
        return 0;
    if (bytes.empty())
        return 1;
    try {
        CMemFile file(bytes.data(), UINT(bytes.size()));
        CArchive ar(&file, CArchive::load, kArchiveBuffer);
        LoadLines(ar, objects);
        ar.Close();
    } catch (CException* e) {
        // A damaged block pastes nothing.
        e->Delete();
        Clear();
    } catch (const std::bad_alloc&) {
        Clear();
    }
    return 1;
}

void CUnitClipboard::SetFromText(const char* text, const RunFormat& run, const LayoutLine& line, int maxLength)
{
    Clear();
    const char* at = text ? text : "";
    const char* const end = at + std::strlen(at);
    for (;;) {
        // Lines end at CR LF, or at a lone LF as other programs of this
        // desktop end them.
        const char* lf = static_cast<const char*>(std::memchr(at, '\n', size_t(end - at)));
        const char* lineEnd = lf ? (lf > at && lf[-1] == '\r' ? lf - 1 : lf) : end;
        // A single-line target takes the first line only.
        const bool last = !lf || maxLength >= 0;
        CString part(at, int(lineEnd - at));
        if (maxLength >= 0 && part.GetLength() > maxLength)
            part = part.Left(part.CharStartAtOrBefore(maxLength));
        LayoutLine record = {};
        record.textHeight = std::abs(run.font.lfHeight) + std::abs(run.effectYPixels);
        record.spacingPoints = line.spacingPoints;
        record.spacingPixels = line.spacingPixels;
        record.totalHeight = record.spacingPixels + record.textHeight;
        record.hardBreak = last ? 0 : 1;
        AddLine(record);
        RunFormat format = run;
        format.object = nullptr;
        AddRun(format, part.GetLength());
        m_pCurrentLine->textHeight = record.textHeight;
        m_pCurrentLine->totalHeight = record.totalHeight;
        AddText(part);
        if (last)
            break;
        at = lf + 1;
    }
    m_bEmpty = 0;
}
