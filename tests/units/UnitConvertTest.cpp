#include "doc/MsgBatch.h"
#include "platform/core/StringTable.h"
#include "tests/units/UnitTestSupport.h"
#include "units/DateTimeUnit.h"
#include "units/MoneyUnit.h"
#include "units/NumberUnit.h"
#include "units/UnitConvert.h"
#include "units/UnitField.h"
#include "units/UnitFormat.h"

#include <cstdlib>
#include <functional>
#include <new>

// Allocation failures on demand: after `g_allocationsLeft` more allocations
// the next one fails, once. Negative: never.
namespace {
thread_local long g_allocationsLeft = -1;
}

void* operator new(std::size_t size)
{
    if (g_allocationsLeft == 0) {
        g_allocationsLeft = -1; // one failure at a time
        throw std::bad_alloc();
    }
    if (g_allocationsLeft > 0)
        --g_allocationsLeft;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
// The nothrow forms too (the standard sorts take their buffers through them),
// so every block goes back to the allocator it came from.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

// A plain unit as a stored form gives it back: two paragraphs in two fonts,
// margins, a fill, colours, alignments, a binding and the selection mark.
struct OldUnit {
    CUnit* unit;
    CUnitField* binding;
    OldUnit()
    {
        unit = new CUnit(CRect(10, 10, 210, 50), nullptr, nullptr, 0);
        const CString first = Gbk("12");
        unit->SetText(&first);
        SetLineRuns(*unit, 0, {{2, "宋体", 12.0f, RGB(200, 0, 0)}});
        AppendParagraph(*unit, Gbk("34"), {{2, "黑体", 20.0f}});
        unit->SetMargins(CRect(3, 2, 3, 2));
        FillBlock fill;
        InitFillBlock(&fill);
        fill.style = 7;
        fill.kind = 7;
        fill.color = RGB(1, 2, 3);
        unit->SetFillBlockRaw(&fill);
        unit->SetBackColorRaw(RGB(9, 8, 7));
        unit->SetVerticalAlignmentRaw(2);
        unit->SetLineAlignment(0, 2);
        unit->SetMarked(1);
        binding = new CUnitField(1, 1);
        unit->SetBinding(binding);
    }
};

bool SameFormat(const CUnitFormat& a, const CUnitFormat& b)
{
    return a.fillStyle == b.fillStyle && a.fillColor == b.fillColor && a.backColor == b.backColor &&
           a.effectiveBackColor == b.effectiveBackColor && a.verticalAlignment == b.verticalAlignment &&
           a.firstLineAlignment == b.firstLineAlignment && std::memcmp(&a.fill, &b.fill, sizeof a.fill) == 0;
}

TEST(UnitConvert, EveryKindTakesRectangleFontFormatTextAndBinding)
{
    using Converter = std::function<CUnit*(CUnit*&)>;
    const struct {
        const char* name;
        Converter convert;
        bool keepsMark;
    } converters[] = {
        {"number", [](CUnit*& s) { return ConvertToNumberUnit(&s, Gbk("2千位分隔符"), 5); }, false},
        {"money", [](CUnit*& s) { return ConvertToMoneyUnit(&s, Gbk("万元")); }, false},
        {"date", [](CUnit*& s) { CUnit* u = s; s = nullptr; return ConvertToDateTimeUnit(u, CString("yyyy-MM-dd")); }, false},
        {"plain", [](CUnit*& s) { return ConvertToBaseUnit(&s); }, true},
    };
    for (const auto& c : converters) {
        SCOPED_TRACE(c.name);
        OldUnit old;
        RECT textRect;
        old.unit->GetRect(&textRect);
        CUnitFormat before;
        old.unit->GetFormat(&before);
        const RunFormat firstRun = *old.unit->GetFirstRunFont();

        CUnit* slot = old.unit;
        CUnit* made = c.convert(slot);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(slot, nullptr);
        std::unique_ptr<CUnit> owned(made);

        EXPECT_EQ(Utf8(made->GetText()), "1234"); // paragraphs run together
        EXPECT_EQ(made->GetLineList()->GetCount(), 1);
        EXPECT_EQ(made->GetBinding(), old.binding);
        RECT rect;
        made->GetRect(&rect);
        EXPECT_EQ(CRect(rect), CRect(textRect)); // no margins: the old text rectangle
        EXPECT_EQ(CRect(*made->GetMargins()), CRect(0, 0, 0, 0));
        CUnitFormat after;
        made->GetFormat(&after);
        EXPECT_TRUE(SameFormat(before, after));
        const RunFormat* run = made->GetFirstRunFont();
        EXPECT_EQ(made->GetLineList()->GetCount(), 1);
        EXPECT_EQ(LineNo(*made, 0)->runs->GetCount(), 1); // the first run's format throughout
        EXPECT_STREQ(run->font.lfFaceName, firstRun.font.lfFaceName);
        EXPECT_EQ(run->pointSize, firstRun.pointSize);
        EXPECT_EQ(run->textColor, firstRun.textColor);
        EXPECT_EQ(run->charCount, 4);
        EXPECT_EQ(made->IsMarked(), c.keepsMark ? 1 : 0);
    }
}

TEST(UnitConvert, KindSettingsAfterTheHandOver)
{
    OldUnit a, b, c;
    CUnit* slot = a.unit;
    std::unique_ptr<CNumberUnit> number(ConvertToNumberUnit(&slot, Gbk("2,科学记法"), 4));
    EXPECT_EQ(number->GetNumberType(), 4);
    EXPECT_EQ(Utf8(number->GetInputMask()), "+0.00X10+00");
    EXPECT_EQ(number->GetWordWrap(), 0);

    slot = b.unit;
    std::unique_ptr<CMoneyUnit> money(ConvertToMoneyUnit(&slot, Gbk("万元,2")));
    EXPECT_EQ(money->GetDecimalCount(), 8);

    std::unique_ptr<CDateTimeUnit> date(ConvertToDateTimeUnit(c.unit, CString("yyyy-MM-dd")));
    EXPECT_EQ(Utf8(date->GetEmptyMask()), "____-__-__");
    EXPECT_EQ(date->IsDateUnit(), 1);

    CUnit* none = nullptr;
    EXPECT_EQ(ConvertToNumberUnit(&none, CString(), 3), nullptr);
    EXPECT_EQ(ConvertToMoneyUnit(&none, CString()), nullptr);
    EXPECT_EQ(ConvertToDateTimeUnit(nullptr, CString()), nullptr);
    EXPECT_EQ(ConvertToBaseUnit(&none), nullptr);
}

TEST(UnitConvert, APlainUnitHasAnUnrotatedFont)
{
    OldUnit old;
    old.unit->GetFirstRunFont()->font.lfEscapement = 900;
    CUnit* slot = old.unit;
    std::unique_ptr<CUnit> plain(ConvertToBaseUnit(&slot));
    EXPECT_EQ(plain->GetFirstRunFont()->font.lfEscapement, 0);
}

TEST(UnitConvert, AFailedMoneyConversionLeavesTheUnitAsItWas)
{
    int failures = 0;
    for (long k = 0;; ++k) {
        OldUnit old;
        CUnit* slot = old.unit;
        CMsgBatch batch;
        const CString format = Gbk("元,2");
        g_allocationsLeft = k;
        CMoneyUnit* money = ConvertToMoneyUnit(&slot, format);
        g_allocationsLeft = -1;
        if (money) {
            EXPECT_EQ(slot, nullptr);
            EXPECT_EQ(money->GetBinding(), old.binding);
            delete money;
            CMsgBatch::Clear();
            break;
        }
        ++failures;
        ASSERT_EQ(slot, old.unit) << k;
        EXPECT_EQ(Utf8(old.unit->GetText()), "1234");
        EXPECT_EQ(old.unit->GetBinding(), old.binding);
        EXPECT_EQ(old.unit->GetLineList()->GetCount(), 2);
        CString texts;
        CMsgBatch::JoinTexts(texts);
        EXPECT_NE(texts.Find(LoadStringById(235)), -1);
        CMsgBatch::Clear();
        delete old.unit;
    }
    EXPECT_GT(failures, 3);
}

} // namespace
