// The clipboard: registered formats, text in both encodings, DIB images.
#include "platform/ui/Clipboard.h"
#include "platform/ui/OleDataObject.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <cstring>
#include <string>

namespace {

std::vector<BYTE> Data(UINT format)
{
    std::vector<BYTE> out;
    EXPECT_TRUE(GetClipboardData(format, out)) << format;
    return out;
}

std::string AsText(const std::vector<BYTE>& b) { return std::string(b.begin(), b.end()); }

// A bottom-up 24-bit DIB of 3 x 2 pixels (rows padded to 12 bytes).
std::vector<BYTE> SmallDib()
{
    std::vector<BYTE> d(40 + 2 * 12, 0);
    auto put32 = [&](size_t at, uint32_t v) { for (int i = 0; i < 4; ++i) d[at + i] = BYTE(v >> (8 * i)); };
    put32(0, 40);
    put32(4, 3);
    put32(8, 2);
    d[12] = 1;  // planes
    d[14] = 24; // bits
    // Bottom row first: blue, green, red; top row: white, black, grey (BGR order).
    const BYTE rows[2][9] = {{255, 0, 0, 0, 255, 0, 0, 0, 255}, {255, 255, 255, 0, 0, 0, 128, 128, 128}};
    for (int r = 0; r < 2; ++r)
        std::memcpy(&d[40 + size_t(r) * 12], rows[r], 9);
    return d;
}

TEST(ClipboardTest, RegisteredNamesGiveStablePrivateFormats)
{
    const UINT a = RegisterClipboardFormat("Clipboard format for table");
    const UINT b = RegisterClipboardFormat("Clipboard format for regular table");
    EXPECT_GE(a, 0xC000u);
    EXPECT_NE(a, b);
    EXPECT_EQ(RegisterClipboardFormat("CLIPBOARD FORMAT FOR TABLE"), a); // names ignore case
    EXPECT_EQ(RegisterClipboardFormat(""), 0u);
    char name[64];
    EXPECT_GT(GetClipboardFormatName(b, name, sizeof name), 0);
    EXPECT_STREQ(name, "Clipboard format for regular table");
    EXPECT_EQ(GetClipboardFormatName(CF_TEXT, name, sizeof name), 0);
    EXPECT_NE(ClipboardFormatMimeType(a), ClipboardFormatMimeType(b));
}

TEST(ClipboardTest, TextCopiedWithANamedFormatAndAsPlainTextReadsBackFromBoth)
{
    const UINT fmt = RegisterClipboardFormat("Tables clip format for edit characters");
    const CString text = CString::FromUtf8("单元文字 abc");
    const std::string privateBytes("\x01\x00\xFFprivate", 10);

    ASSERT_TRUE(OpenClipboard());
    ASSERT_TRUE(EmptyClipboard());
    ASSERT_TRUE(SetClipboardData(fmt, privateBytes.data(), privateBytes.size()));
    ASSERT_TRUE(SetClipboardData(CF_TEXT, text.GetString(), size_t(text.GetLength()) + 1));
    ASSERT_TRUE(CloseClipboard());

    EXPECT_TRUE(IsClipboardFormatAvailable(fmt));
    EXPECT_EQ(AsText(Data(fmt)), privateBytes);
    EXPECT_EQ(AsText(Data(CF_TEXT)), text.str() + '\0');
    // Other programs see UTF-8 text.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("单元文字 abc"));
    // The same text as UTF-16.
    const std::vector<BYTE> wide = Data(CF_UNICODETEXT);
    ASSERT_EQ(wide.size(), size_t(2 * 8 + 2));
    EXPECT_EQ(wide[0] | wide[1] << 8, 0x5355); // 单

    // A data object reads the same.
    COleDataObject obj;
    ASSERT_TRUE(obj.AttachClipboard());
    EXPECT_TRUE(obj.IsDataAvailable(fmt));
    std::vector<BYTE> viaObject;
    ASSERT_TRUE(obj.GetData(fmt, viaObject));
    EXPECT_EQ(AsText(viaObject), privateBytes);
}

TEST(ClipboardTest, EmptyingRemovesFormatsAndAddingKeepsThem)
{
    const UINT fmt = RegisterClipboardFormat("clipboard format for DBP node.");
    ASSERT_TRUE(OpenClipboard());
    EmptyClipboard();
    SetClipboardData(CF_TEXT, "x", 2);
    CloseClipboard();
    // Opened again without emptying: the new format joins the text.
    ASSERT_TRUE(OpenClipboard());
    SetClipboardData(fmt, "node", 4);
    CloseClipboard();
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_TRUE(IsClipboardFormatAvailable(fmt));

    ASSERT_TRUE(OpenClipboard());
    EmptyClipboard();
    CloseClipboard();
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_FALSE(IsClipboardFormatAvailable(fmt));
    std::vector<BYTE> none;
    EXPECT_FALSE(GetClipboardData(fmt, none));
    // Nothing can be set while the clipboard is closed.
    EXPECT_FALSE(SetClipboardData(CF_TEXT, "y", 2));
}

TEST(ClipboardTest, DibRoundTripsAndReachesOtherProgramsAsAnImage)
{
    const std::vector<BYTE> dib = SmallDib();
    ASSERT_TRUE(OpenClipboard());
    EmptyClipboard();
    ASSERT_TRUE(SetClipboardData(CF_DIB, dib.data(), dib.size()));
    CloseClipboard();
    EXPECT_EQ(Data(CF_DIB), dib);
    const QImage image = QGuiApplication::clipboard()->image();
    ASSERT_EQ(image.size(), QSize(3, 2));
    EXPECT_EQ(image.pixel(0, 1) & 0xFFFFFF, 0x0000FFu); // bottom-left blue
    EXPECT_EQ(image.pixel(2, 0) & 0xFFFFFF, 0x808080u);

    // An image put by another program reads back as a DIB.
    QImage other(2, 2, QImage::Format_RGB32);
    other.fill(qRgb(10, 20, 30));
    QGuiApplication::clipboard()->setImage(other);
    const std::vector<BYTE> back = Data(CF_DIB);
    ASSERT_GE(back.size(), 40u);
    EXPECT_EQ(back[0], 40); // a BITMAPINFOHEADER

    // So does it through the data object a paste reads.
    COleDataObject pasted;
    ASSERT_TRUE(pasted.AttachClipboard());
    ASSERT_TRUE(pasted.IsDataAvailable(CF_DIB));
    std::vector<BYTE> read;
    ASSERT_TRUE(pasted.GetData(CF_DIB, read));
    EXPECT_EQ(read, back);
}

TEST(ClipboardTest, DibWithABadHeaderIsRefused)
{
    std::vector<BYTE> bad = SmallDib();
    bad[0] = 200; // header longer than the data
    ASSERT_TRUE(OpenClipboard());
    EmptyClipboard();
    EXPECT_FALSE(SetClipboardData(CF_DIB, bad.data(), bad.size()));
    EXPECT_FALSE(SetClipboardData(CF_DIB, bad.data(), 12));
    CloseClipboard();
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
}

} // namespace
