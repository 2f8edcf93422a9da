// What a paste into a unit reads from the clipboard, which another program
// may have put: formatted text in the units' private format (inline
// pictures among its objects) and plain GBK text, each pasted into a unit,
// laid out and drawn.
#include "fuzz/FuzzSupport.h"

#include "platform/gdi/DC.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/RasterSurface.h"
#include "platform/ui/Clipboard.h"
#include "tests/grid/FormTestSupport.h"
#include "units/CharFormatChange.h"
#include "units/Unit.h"
#include "units/UnitClipboard.h"

#include <QImage>

#include <memory>

namespace {

constexpr int kWidth = 240;
constexpr int kHeight = 160;

std::unique_ptr<CUnit> TextUnit(CWnd* owner, const char* utf8Text, int wrap)
{
    auto unit = std::make_unique<CUnit>(CRect(0, 0, kWidth, kHeight), owner, nullptr, kAlignLeft);
    unit->SetWordWrap(wrap);
    const CString text = CString::FromUtf8(utf8Text);
    unit->SetText(&text);
    return unit;
}

void Put(UINT format, const uint8_t* data, size_t size)
{
    if (!OpenClipboard())
        return;
    EmptyClipboard();
    SetClipboardData(format, data, size);
    CloseClipboard();
}

// The paste of the form view's 粘贴 into the unit at its caret.
void PasteInto(CWnd* owner, UINT format)
{
    QImage image = RasterSurface::Create(QSize(kWidth, kHeight), 1.0, RGB(255, 255, 255));
    CDC dc;
    dc.AttachSurface(&image);
    auto unit = TextUnit(owner, "keep", 1);
    unit->SetCaretOffset(2);
    if (unit->Paste(&dc, nullptr, int(format), nullptr) > 0)
        unit->Refresh(&dc, nullptr);
}

fuzz::Bytes Copied()
{
    std::vector<BYTE> data;
    GetClipboardData(CUnitClipboard::PrivateFormat(), data);
    return data;
}

void WriteSeeds()
{
    FormWindow window(kWidth, kHeight);
    QImage image = RasterSurface::Create(QSize(kWidth, kHeight), 1.0, RGB(255, 255, 255));
    CDC dc;
    dc.AttachSurface(&image);

    auto plain = TextUnit(&window, "编号 amount", 0);
    plain->SelectTextRange(0, 0, 0, 11);
    plain->CopySelection();
    fuzz::WriteSeed("plain", Copied());

    // Wrapped lines, part of them bold, larger and coloured.
    auto formatted = TextUnit(&window, "金额合计 the sum of every amount in the column, 人民币", 1);
    formatted->Refresh(&dc, nullptr);
    formatted->SelectTextRange(0, 2, 1, 4);
    CharFormatChange change;
    change.styleValues = change.styleMask = 1;
    change.pointSize = 20.0f;
    change.setTextColour = 1;
    change.textColour = RGB(200, 0, 0);
    formatted->SetSelectionFormat(&dc, &change);
    formatted->SelectTextRange(0, 0, 2, 6);
    formatted->CopySelection();
    fuzz::WriteSeed("formatted", Copied());

    // A picture put in at the caret travels as an object of the text.
    QImage picture(7, 5, QImage::Format_RGB32);
    picture.fill(qRgb(0, 90, 200));
    const QByteArray bmp = CDib::EncodeFile(picture, 24);
    const std::string path =
        fuzz::WriteFile("inline.bmp", reinterpret_cast<const uint8_t*>(bmp.constData()), size_t(bmp.size()));
    auto withPicture = TextUnit(&window, "图前 after", 0);
    withPicture->Refresh(&dc, nullptr);
    withPicture->SetCaretOffset(2);
    withPicture->InsertPictureFile(&dc, CString::FromUtf8(path.c_str()).GetString());
    withPicture->SelectTextRange(0, 0, 0, 9);
    withPicture->CopySelection();
    fuzz::WriteSeed("inlinePicture", Copied());

    // Plain text as another program puts it: lines, a tab, a long line.
    fuzz::WriteTextSeeds("text", {"单价\t数量\r\n12.5\t3\r\n", "一行\n两行\r三行",
                                  "长长的一行 a long line that wraps in the unit more than once, 再长一些"});
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::Init(argc, argv, true, WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FormWindow window(kWidth, kHeight);
    Put(CUnitClipboard::PrivateFormat(), data, size);
    PasteInto(&window, CUnitClipboard::PrivateFormat());
    Put(CF_TEXT, data, size);
    PasteInto(&window, CF_TEXT);
    return 0;
}
