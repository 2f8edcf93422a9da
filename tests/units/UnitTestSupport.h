// Shared pieces of the unit tests: a surface to draw on, a view with a zoom,
// units filled with paragraphs of runs, and a check of the model's invariants.
#pragma once

#include "platform/core/Archive.h"
#include "platform/core/MemFile.h"
#include "platform/gdi/DC.h"
#include "platform/ui/Wnd.h"
#include "tests/units/GbkLiterals.h"
#include "units/LongBinary.h"
#include "units/Unit.h"
#include "units/UnitHostView.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

// A white raster surface with a DC on it.
struct TestSurface {
    QImage image;
    CDC dc;
    TestSurface(int w, int h) : image(w, h, QImage::Format_RGB32)
    {
        image.fill(Qt::white);
        dc.AttachSurface(&image);
    }
};

// A form view stand-in: a window that shows units at a zoom.
class ZoomView : public CWnd, public IUnitHostView {
public:
    explicit ZoomView(float zoom) : m_zoom(zoom) {}
    float GetUnitZoom() const override { return m_zoom; }
    BOOL HasUnitFocus() const override { return m_focus; }
    void ShowFontBoxText(UINT box, const CString& text) override { boxTexts[box] = text; }
    bool m_focus = false;
    std::map<UINT, CString> boxTexts;

private:
    float m_zoom;
};

// A view that keeps the undo records the unit hands it.
class RecordingView : public ZoomView {
public:
    RecordingView() : ZoomView(1.0f) {}
    int PushUndoData(const void* record, int length) override
    {
        const BYTE* b = static_cast<const BYTE*>(record);
        records.emplace_back(b, b + length);
        return 1;
    }
    std::vector<int> Types() const
    {
        std::vector<int> types;
        for (const auto& r : records) {
            int t = 0;
            std::memcpy(&t, r.data(), 4);
            types.push_back(t);
        }
        return types;
    }
    std::vector<std::vector<BYTE>> records;
};

// The bytes an object writes of itself through an archive.
template <class T>
std::vector<BYTE> StoredBytes(T& object)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        object.Serialize(ar);
        ar.Close();
    }
    const ULONGLONG length = file.GetLength();
    BYTE* bytes = file.Detach();
    std::vector<BYTE> out(bytes, bytes + length);
    std::free(bytes);
    return out;
}

template <class T>
void LoadStoredBytes(T& object, std::vector<BYTE> bytes)
{
    CMemFile file(bytes.data(), UINT(bytes.size()));
    CArchive ar(&file, CArchive::load);
    object.Serialize(ar);
}

inline LOGFONTA FaceFont(const char* utf8Face)
{
    LOGFONTA lf;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = GB2312_CHARSET;
    SetLogFontFaceName(lf, Gbk(utf8Face));
    return lf;
}

// One run of a paragraph: bytes covered, face, points and colour.
struct RunSpec {
    int bytes;
    const char* face;
    float points;
    COLORREF color = 0;
};

inline LayoutLine* LineNo(CUnit& u, int n)
{
    return static_cast<LayoutLine*>(u.GetLineList()->GetAt(u.FindLine(n)));
}

inline RunFormat* RunNo(LayoutLine* line, int n)
{
    return static_cast<RunFormat*>(line->runs->GetAt(line->runs->FindIndex(n)));
}

// Gives line n the runs described (their counts must cover the line).
inline void SetLineRuns(CUnit& u, int n, const std::vector<RunSpec>& runs)
{
    LayoutLine* line = LineNo(u, n);
    RunFormat model = *u.GetFirstRunFont();
    line->runs->DeleteAll();
    for (const RunSpec& want : runs) {
        RunFormat* run = CopyBlock(model);
        run->font = FaceFont(want.face);
        run->pointSize = want.points;
        run->textColor = want.color;
        run->charCount = want.bytes;
        run->object = nullptr;
        u.ConvertRunFontSize(run, 1);
        line->runs->AddTail(run);
    }
    line->currentRun = line->runs->GetHeadPosition();
    CUnit::CalcLineHeight(line);
}

// Adds a paragraph of one line after the last one.
inline void AppendParagraph(CUnit& u, const CString& text, const std::vector<RunSpec>& runs)
{
    POSITION lastLine = u.GetLastLinePos();
    POSITION lastText = u.GetTextList()->GetTailPosition();
    const BYTE align = LineNo(u, 0)->alignment;
    u.InsertLineAfter(lastLine, lastText, 2, align);
    const int n = u.GetLineList()->GetCount() - 1;
    u.GetTextList()->GetAt(u.FindLineText(n)) = text;
    SetLineRuns(u, n, runs);
    LineNo(u, n)->hardBreak = 1;
}

// The paragraphs of a unit: the line texts joined up to each hard break.
inline std::vector<CString> Paragraphs(CUnit& u)
{
    std::vector<CString> out(1);
    for (int i = 0; i < u.GetLineList()->GetCount(); ++i) {
        out.back() += u.GetTextList()->GetAt(u.FindLineText(i));
        if (LineNo(u, i)->hardBreak && i + 1 < u.GetLineList()->GetCount())
            out.emplace_back();
    }
    return out;
}

// The invariants every operation keeps.
inline void ExpectModelConsistent(CUnit& u)
{
    ASSERT_EQ(u.GetTextList()->GetCount(), u.GetLineList()->GetCount());
    ASSERT_GE(u.GetLineList()->GetCount(), 1);
    for (int i = 0; i < u.GetLineList()->GetCount(); ++i) {
        LayoutLine* line = LineNo(u, i);
        const CString& text = u.GetTextList()->GetAt(u.FindLineText(i));
        int sum = 0;
        ASSERT_GE(line->runs->GetCount(), 1) << "line " << i;
        for (POSITION p = line->runs->GetHeadPosition(); p;)
            sum += static_cast<RunFormat*>(line->runs->GetNext(p))->charCount;
        EXPECT_EQ(sum, text.GetLength()) << "line " << i;
        // No line ends inside a double-byte character.
        int at = 0;
        while (at < text.GetLength())
            at += IsDBCSLeadByte(BYTE(text[at])) ? 2 : 1;
        EXPECT_EQ(at, text.GetLength()) << "line " << i;
    }
    EXPECT_EQ(LineNo(u, u.GetLineList()->GetCount() - 1)->hardBreak, 1);
    const CString& current = u.GetTextList()->GetAt(u.GetCurrentTextPos());
    EXPECT_GE(u.GetCaretOffset(), 0);
    EXPECT_LE(u.GetCaretOffset(), current.GetLength());
    EXPECT_EQ(u.GetLineList()->IndexOf(u.GetCurrentLinePos()),
              u.GetTextList()->GetCount() - [&] {
                  int n = 0;
                  for (POSITION p = u.GetCurrentTextPos(); p; u.GetTextList()->GetNext(p))
                      ++n;
                  return n;
              }());
}

// The bounding box of the pixels in a band that differ from white.
inline QRect InkBox(const QImage& img, const QRect& band)
{
    QRect box;
    for (int y = std::max(0, band.top()); y <= std::min(img.height() - 1, band.bottom()); ++y)
        for (int x = std::max(0, band.left()); x <= std::min(img.width() - 1, band.right()); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                box |= QRect(x, y, 1, 1);
    return box;
}

// The long-binary value of an OLE object: the marker, its NUL, then an
// archived object (new class tag, schema, name length, name).
inline std::vector<BYTE> OleValueOfClass(const char* name)
{
    const CString marker = GetOleBlobMarker();
    std::vector<BYTE> value(marker.GetString(), marker.GetString() + marker.GetLength());
    value.push_back(0);
    const size_t length = std::strlen(name);
    const BYTE tag[] = {0xFF, 0xFF, 0, 0, BYTE(length), BYTE(length >> 8)};
    value.insert(value.end(), tag, tag + sizeof tag);
    value.insert(value.end(), name, name + length);
    return value;
}
