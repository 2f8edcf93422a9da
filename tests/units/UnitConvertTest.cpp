/*
 * Converts a plain unit into the other kinds and checks what comes along: text, rectangle, format
 * and field binding. Most converters take the address of the caller's pointer; on success they use
 * up the old unit and set that pointer to null, on failure the money converter leaves both as they
 * were. The later tests write a binding to a block of bytes and read it back into other units. Two
 * tests repeat a call with the allocation failure moved one step further until it succeeds,
 * checking after each failure that nothing changed.
 */
#include "calc/MsgBatch.h"
#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"
#include "tests/units/FailingAllocator.h"
#include "tests/units/UnitTestSupport.h"
#include "units/DateTimeUnit.h"
#include "units/MoneyUnit.h"
#include "units/NumberUnit.h"
#include "units/FileUnit.h"
#include "units/FormattedTextUnit.h"
#include "units/OleObjectUnit.h"
#include "units/PictureUnit.h"
#include "units/UnitConvert.h"
#include "units/UnitField.h"
#include "units/UnitFormat.h"

#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <vector>

namespace {

// A plain unit as a stored form gives it back: two paragraphs in two fonts,
// margins, a fill, colours, alignments, a binding and the selection mark.
struct OldUnit {
    // There is no destructor, because a conversion uses the unit up. A test that does not convert
    // it, or whose conversion fails, has to delete it itself.
    CUnit* unit;
    CUnitField* binding;
    OldUnit()
    {
        unit = new CUnit(CRect(10, 10, 210, 50), nullptr, nullptr, 0);
        const CString first = Gbk("12");
        unit->SetText(&first);
        SetLineRuns(*unit, 0, {{2, "宋体", 12.0f, RGB(200, 0, 0)}});
        // The second paragraph differs in font and size, so the tests can tell that the result
        // takes its format from the first run.
        AppendParagraph(*unit, Gbk("34"), {{2, "黑体", 20.0f}});
        unit->SetMargins(CRect(3, 2, 3, 2));
        FillBlock fill;
        // The block is initialised before three of its fields are set, since SameFormat later
        // compares it byte by byte.
        InitFillBlock(&fill);
        fill.style = 7;
        fill.kind = 7;
        fill.color = RGB(1, 2, 3);
        unit->SetFillBlockRaw(&fill);
        unit->SetBackColorRaw(RGB(9, 8, 7));
        unit->SetVerticalAlignmentRaw(2);
        unit->SetLineAlignment(0, 2);
        unit->SetMarked(1);
        // The unit takes the binding over. The pointer is kept beside it so that tests can check
        // that the same object, not a copy, reaches the new unit.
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
        // The slot is passed by reference so that the converter can set it to null.
        // ConvertToDateTimeUnit takes the unit itself, so its lambda clears the slot to fit the
        // common check.
        Converter convert;
        bool keepsMark;
    } converters[] = {
        {"number", [](CUnit*& s) { return ConvertToNumberUnit(&s, Gbk("2千位分隔符"), 5); }, false},
        {"money", [](CUnit*& s) { return ConvertToMoneyUnit(&s, Gbk("万元")); }, false},
        {"date", [](CUnit*& s) { CUnit* u = s; s = nullptr; return ConvertToDateTimeUnit(u, CString("yyyy-MM-dd")); }, false},
        {"plain", [](CUnit*& s) { return ConvertToBaseUnit(&s); }, true},
        {"picture", [](CUnit*& s) { return ConvertToPictureUnit(&s, CPictureUnit::kMetafileField); }, false},
        {"file", [](CUnit*& s) { return ConvertToFileUnit(&s, Gbk("*.doc,文档")); }, false},
        {"OLE", [](CUnit*& s) { return ConvertToOleObjectUnit(&s); }, false},
        {"formatted text", [](CUnit*& s) { return ConvertToFormattedTextUnit(&s); }, false},
    };
    for (const auto& c : converters) {
        SCOPED_TRACE(c.name);
        OldUnit old;
        RECT textRect;
        // Rectangle, format and first run are copied now, because the old unit no longer exists
        // after the conversion.
        old.unit->GetRect(&textRect);
        CUnitFormat before;
        old.unit->GetFormat(&before);
        const RunFormat firstRun = *old.unit->GetFirstRunFont();

        CUnit* slot = old.unit;
        CUnit* made = c.convert(slot);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(slot, nullptr);
        // From here the new unit is freed even if a later check ends the test early.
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
        // Two paragraphs of 2 characters each become one run of 4, so the 20-point format of "34"
        // is gone.
        EXPECT_EQ(run->charCount, 4);
        EXPECT_EQ(made->IsMarked(), c.keepsMark ? 1 : 0);
    }
}

TEST(UnitConvert, LongBinaryKindsKnowWhatTheyShow)
{
    CUnit* slot = new CUnit(CRect(0, 0, 80, 20), nullptr, nullptr, 1);
    std::unique_ptr<CPictureUnit> picture(ConvertToPictureUnit(&slot, CPictureUnit::kMetafileField));
    EXPECT_EQ(picture->IsMetafileUnit(), 1);
    EXPECT_EQ(picture->IsPictureBound(), 0);
    EXPECT_EQ(picture->GetDisplayMode(), CPictureUnit::kFit);
    // The slot can be used again at once: the conversion set it to null and the picture belongs to
    // its own pointer.
    slot = new CUnit(CRect(0, 0, 80, 20), nullptr, nullptr, 1);
    std::unique_ptr<CFileUnit> file(ConvertToFileUnit(&slot, Gbk("*.doc,文档")));
    // The string is split at the comma, with the pattern before it and the description behind it.
    EXPECT_EQ(Utf8(file->GetPattern()), "*.doc");
    EXPECT_EQ(Utf8(file->GetDescription()), "文档");
    EXPECT_EQ(file->IsFileUnit(), 1);
    slot = new CUnit(CRect(0, 0, 80, 20), nullptr, nullptr, 1);
    std::unique_ptr<COleObjectUnit> ole(ConvertToOleObjectUnit(&slot));
    EXPECT_EQ(ole->IsOleUnit(), 1);
    slot = new CUnit(CRect(0, 0, 80, 20), nullptr, nullptr, 1);
    std::unique_ptr<CFormattedTextUnit> text(ConvertToFormattedTextUnit(&slot));
    EXPECT_EQ(text->IsFormattedText(), 1);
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
    // The count expected is 8, although the format string itself says 2.
    EXPECT_EQ(money->GetDecimalCount(), 8);

    std::unique_ptr<CDateTimeUnit> date(ConvertToDateTimeUnit(c.unit, CString("yyyy-MM-dd")));
    // The empty mask puts an underscore for each letter of the format and keeps the separators, so
    // it is as long as the format.
    EXPECT_EQ(Utf8(date->GetEmptyMask()), "____-__-__");
    EXPECT_EQ(date->IsDateUnit(), 1);

    // A null unit is no error for a converter: it returns null. The date converter gets the null
    // directly, the others through the slot.
    CUnit* none = nullptr;
    EXPECT_EQ(ConvertToNumberUnit(&none, CString(), 3), nullptr);
    EXPECT_EQ(ConvertToMoneyUnit(&none, CString()), nullptr);
    EXPECT_EQ(ConvertToDateTimeUnit(nullptr, CString()), nullptr);
    EXPECT_EQ(ConvertToBaseUnit(&none), nullptr);
}

TEST(UnitConvert, APlainUnitHasAnUnrotatedFont)
{
    OldUnit old;
    // Font angles are in tenths of a degree, so 900 is text turned by 90 degrees. The conversion
    // to a plain unit has to set it back to 0.
    old.unit->GetFirstRunFont()->font.lfEscapement = 900;
    CUnit* slot = old.unit;
    std::unique_ptr<CUnit> plain(ConvertToBaseUnit(&slot));
    EXPECT_EQ(plain->GetFirstRunFont()->font.lfEscapement, 0);
}

TEST(UnitConvert, AFailedMoneyConversionLeavesTheUnitAsItWas)
{
    int failures = 0;
    // The failure point k moves on by one in each round until the conversion gets through, so a
    // failure is tried at the successive allocations on its way.
    for (long k = 0;; ++k) {
        OldUnit old;
        CUnit* slot = old.unit;
        CMsgBatch batch;
        // The format string is built before failures are switched on, so that making it does not
        // use up the count.
        const CString format = Gbk("元,2");
        FailAllocationAfter(k);
        CMoneyUnit* money = ConvertToMoneyUnit(&slot, format);
        // Failures are switched off before anything is checked, as the checks and their messages
        // allocate memory too.
        FailAllocationAfter(-1);
        if (money) {
            EXPECT_EQ(slot, nullptr);
            EXPECT_EQ(money->GetBinding(), old.binding);
            delete money;
            CMsgBatch::Clear();
            break;
        }
        ++failures;
        // Later checks read the old unit, so the test stops here if the slot no longer points to
        // it.
        ASSERT_EQ(slot, old.unit) << k;
        EXPECT_EQ(Utf8(old.unit->GetText()), "1234");
        EXPECT_EQ(old.unit->GetBinding(), old.binding);
        EXPECT_EQ(old.unit->GetLineList()->GetCount(), 2);
        CString texts;
        CMsgBatch::JoinTexts(texts);
        EXPECT_NE(texts.Find(LoadStringById(235)), -1);
        // The messages outlive the round, so they are cleared here. Otherwise the next round could
        // find the text of this one and pass without its own message.
        CMsgBatch::Clear();
        delete old.unit;
    }
    // A loop that succeeded at once would have checked nothing, so at least four failures are
    // required.
    EXPECT_GT(failures, 3);
}

const CRect kUnitRect(0, 0, 120, 30);

// The whole binding as its block, freed here.
std::vector<BYTE> BindingBytes(const CUnit& unit)
{
    int length = -1;
    BYTE* block = unit.SaveBindingToBuffer(&length);
    // An unbound unit gives a null block, which becomes an empty vector. The bytes are copied
    // before the block is freed, and the block belongs to the caller.
    std::vector<BYTE> bytes(block, block + (block ? length : 0));
    std::free(block);
    return bytes;
}

TEST(UnitConvert, ABindingSurvivesConversionAndItsBlock)
{
    OldUnit old;
    // The definition is changed through a reference, so the values land in the binding itself.
    // Giving many fields a value of their own makes a lost one show in the bytes.
    FieldDefinition& d = old.binding->Definition();
    d.fieldName = Gbk("金额");
    d.fieldNumber = 12;
    d.fieldKind = 5;
    d.flag2 = 0;
    d.flag5 = 1;
    d.formula = "[1]*2";
    d.unionWord = 0x10100003;
    d.strings.Add("s");
    old.binding->InputList().AddTail(Gbk("甲"));
    // The bytes are taken before the conversion uses up the unit. Comparing whole blocks also
    // covers fields that have no check of their own below.
    const std::vector<BYTE> before = BindingBytes(*old.unit);
    ASSERT_FALSE(before.empty());

    CUnit* slot = old.unit;
    std::unique_ptr<CUnit> number(ConvertToNumberUnit(&slot, Gbk("2"), 5));
    ASSERT_TRUE(number);
    EXPECT_EQ(BindingBytes(*number), before);

    // Into an unbound unit, and over another binding.
    CUnit fresh(kUnitRect, nullptr, nullptr, 0), bound(kUnitRect, nullptr, nullptr, 0);
    // This other binding has to be replaced by the one read from the block.
    bound.SetBinding(new CUnitField(1, 0));
    for (CUnit* target : {&fresh, &bound}) {
        ASSERT_TRUE(target->SetFieldBindingFromBuffer(before.data(), int(before.size())));
        ASSERT_NE(target->GetBinding(), nullptr);
        EXPECT_EQ(BindingBytes(*target), before);
        EXPECT_EQ(target->GetBinding()->GetNumber(), 12);
        EXPECT_TRUE(target->GetBinding()->IsSecondReadOnlyFlagSet());
        EXPECT_EQ(target->GetBinding()->InputList().GetCount(), 1);
    }

    // An empty block unbinds; an unbound unit gives no block.
    EXPECT_TRUE(bound.SetFieldBindingFromBuffer(before.data(), 0));
    EXPECT_EQ(bound.GetBinding(), nullptr);
    EXPECT_TRUE(bound.SetFieldBindingFromBuffer(nullptr, 5));
    EXPECT_EQ(bound.GetBinding(), nullptr);
    // Starting at -1 shows that the call itself sets the length to 0 for an unbound unit.
    int length = -1;
    EXPECT_EQ(bound.SaveBindingToBuffer(&length), nullptr);
    EXPECT_EQ(length, 0);
}

TEST(UnitConvert, ABindingBlockThatCannotBeReadLeavesTheBindingAsItWas)
{
    OldUnit source;
    // No conversion takes this unit, so it is owned here.
    const std::unique_ptr<CUnit> keep(source.unit);
    source.binding->Definition().fieldName = "f";
    const std::vector<BYTE> good = BindingBytes(*source.unit);
    CUnit unit(kUnitRect, nullptr, nullptr, 0);
    auto* own = new CUnitField(1, 0);
    own->SetHeaderName("own");
    unit.SetBinding(own);
    const std::vector<BYTE> ownBytes = BindingBytes(unit);

    // Cut anywhere after the header: the definition is half read.
    for (size_t cut : {size_t(1), size_t(50), good.size() / 2, good.size() - 1}) {
        SCOPED_TRACE(cut);
        EXPECT_FALSE(unit.SetFieldBindingFromBuffer(good.data(), int(cut)));
        // The same object must still be there, not an equal copy, so a half-read binding may not
        // take its place.
        EXPECT_EQ(unit.GetBinding(), own);
        EXPECT_EQ(BindingBytes(unit), ownBytes);
    }

    std::vector<MessageBoxRequest> shown;
    // Failed reads report through a message box. The handler collects the requests and answers OK,
    // so that the test does not wait for a user.
    const MessageBoxHandler previous = SetMessageBoxHandler([&](const MessageBoxRequest& r) {
        shown.push_back(r);
        return IDOK;
    });
    int failures = 0;
    for (long k = 0;; ++k) {
        FailAllocationAfter(k);
        // The same unit is used in all rounds, which works because a failed read leaves its own
        // binding in place.
        const BOOL read = unit.SetFieldBindingFromBuffer(good.data(), int(good.size()));
        FailAllocationAfter(-1);
        if (read)
            break;
        ++failures;
        ASSERT_EQ(unit.GetBinding(), own) << k;
        EXPECT_EQ(BindingBytes(unit), ownBytes);
    }
    // The handler refers to the local list, so the previous one must be back before the test ends.
    SetMessageBoxHandler(previous);
    EXPECT_GT(failures, 0);
    EXPECT_EQ(BindingBytes(unit), good);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0].text, LoadStringById(235));
}

} // namespace
