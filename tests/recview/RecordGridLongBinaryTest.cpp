// What a long-binary cell of the record list says about its stored object.
#include "platform/core/StringTable.h"
#include "recview/RecordsetView.h"
#include "tests/calc/MessageRecorder.h"
#include "units/LongBinary.h"
#include "units/PictureFileType.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A tag text, its NUL and the bytes.
std::vector<BYTE> Tagged(const CString& tag, const BYTE* bytes, size_t length)
{
    // The copy stops at GetLength(), so the terminator is not part of it and has to be added by
    // the next step; the tag then ends at the first NUL, whatever the payload holds.
    std::vector<BYTE> v(tag.GetString(), tag.GetString() + tag.GetLength());
    v.push_back(0);
    v.insert(v.end(), bytes, bytes + length);
    return v;
}

} // namespace

// Each row pairs a stored value with its expected text. The payload `some` is five arbitrary
// bytes, so the expected texts follow from how a value is wrapped and not from a readable picture
// or document inside it.
TEST(LongBinaryDescription, EachStoredKindHasItsShortText)
{
    const BYTE some[] = {1, 2, 3, 4, 5};
    // Parentheses give twenty copies of 'x'; braces would make a vector of the two elements 20 and
    // 'x'.
    const std::vector<BYTE> plain(20, 'x');
    const CString marker = GetBlobMarkerPrefix();
    // Six bytes stand ahead of the class name. The expected text is "Paint.Pic" alone, so the
    // description has to skip them and end the name where the value ends, as no NUL follows it.
    std::vector<BYTE> ole = {0xFF, 0xFF, 1, 0, 9, 0};
    for (char c : std::string("Paint.Pic"))
        ole.push_back(BYTE(c));
    const std::vector<BYTE> oleValue = Tagged(GetOleBlobMarker(), ole.data(), ole.size());
    const struct {
        const char* what;
        std::vector<BYTE> value;
        const char* text;
    } cases[] = {
        {"picture", MakePictureValue(kPictureBmp, some, sizeof some), "图片"},
        {"compressed picture", MakePictureValue(kPictureJpeg, some, sizeof some), "图片"},
        {"picture file name", MakePictureFileNameValue(kPictureBmp, G("d:/图/a.bmp")), "图片：d:/图/a.bmp"},
        {"metafile", MakeMetafileValue(some, sizeof some), "图元"},
        {"metafile name", MakeMetafileNameValue(G("c.emf")), "图元：c.emf"},
        {"formatted text", MakeFormattedTextValue(some, sizeof some), "格式文本"},
        {"stored document", MakeFileValue(G(".doc"), some, sizeof some), "文档"},
        {"stored document without extension", MakeFileValue(CString(), some, sizeof some), "文档"},
        {"document name", MakeFileNameValue(G("报告.txt")), "文档：报告.txt"},
        {"OLE object", oleValue, "Paint.Pic"},
        {"20 plain bytes", plain, "不能识别的二进制对象。"},
        {"the marker alone", std::vector<BYTE>(marker.GetString(), marker.GetString() + marker.GetLength()),
         "不能识别的二进制对象。"},
        {"an unknown tag", Tagged(marker + "UnknownInZarnDatabase", some, sizeof some), "不能识别的二进制对象。"},
        {"a stored document of no bytes", MakeFileValue(G(".txt"), some, 0), "文档"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(U(CRecordsetView::DescribeLongBinary(c.value.data(), c.value.size())), c.text) << c.what;
    // No data at all, a null pointer with length 0, gives the same text as bytes that are not
    // recognised.
    EXPECT_EQ(U(CRecordsetView::DescribeLongBinary(nullptr, 0)), "不能识别的二进制对象。");
}
