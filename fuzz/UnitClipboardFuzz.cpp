// Formatted text in the units' private clipboard format, which another
// program may have put: pasted into a unit, laid out and drawn.
#include "fuzz/FuzzSupport.h"

#include "platform/gdi/DC.h"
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

void PutPrivate(const uint8_t* data, size_t size)
{
    if (!OpenClipboard())
        return;
    EmptyClipboard();
    SetClipboardData(CUnitClipboard::PrivateFormat(), data, size);
    CloseClipboard();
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
    PutPrivate(data, size);
    QImage image = RasterSurface::Create(QSize(kWidth, kHeight), 1.0, RGB(255, 255, 255));
    CDC dc;
    dc.AttachSurface(&image);
    auto unit = TextUnit(&window, "keep", 1);
    unit->SetCaretOffset(2);
    if (unit->Paste(&dc, nullptr, int(CUnitClipboard::PrivateFormat()), nullptr) > 0)
        unit->Refresh(&dc, nullptr);
    return 0;
}
