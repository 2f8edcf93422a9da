// A number cell too narrow for its value, on screen, under a document's
// painter and on paper.
#include "grid/FormDocument.h"
#include "platform/ui/UiConstants.h"
#include "tests/PrintPages.h"
#include "tests/units/UnitTestSupport.h"
#include "tests/units/ValueUnitTestSupport.h"
#include "units/ContentBlock.h"
#include "units/MoneyUnit.h"
#include "units/NumberUnit.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A number clipped by its cell reads as another number (9999999999.99 as
// 999999999.99), so a number cell too narrow for its value shows and prints
// a fill of '#', and the whole value while edited.
struct FillCase {
    const char* what;
    std::function<std::unique_ptr<CUnit>(const RECT&)> make;
};

const FillCase kFillCases[] = {
    {"number", [](const RECT& r) { return std::make_unique<CNumberUnit>(r, nullptr, nullptr, kAlignRight); }},
    {"money", [](const RECT& r) { return std::make_unique<CMoneyUnit>(r, nullptr, nullptr, kAlignRight); }},
};

const CString kWideValue("9999999999.99");

// What a unit shows on a fresh surface.
QImage Drawn(CUnit& unit)
{
    TestSurface surface(260, 40);
    unit.DrawLine(&surface.dc, 0, 0, 0);
    return surface.image;
}

// What a plain text unit of the same cell shows for a text.
QImage DrawnAsPlainText(const RECT& cell, const CString& text)
{
    CUnit plain(cell, nullptr, nullptr, kAlignRight);
    SetTextAndCaret(plain, text);
    return Drawn(plain);
}

// The number of '#' whose plain drawing the image is; 0 when none is.
int FillLengthShown(const QImage& image, const RECT& cell)
{
    for (int n = 1; n <= kWideValue.GetLength(); ++n)
        if (image == DrawnAsPlainText(cell, CString('#', n)))
            return n;
    return 0;
}

TEST(NumberFill, ACellTooNarrowForItsNumberShowsAFillAndTheWholeValueWhileEdited)
{
    const RECT narrow = {0, 0, 40, 30};
    for (const FillCase& c : kFillCases) {
        SCOPED_TRACE(c.what);
        auto unit = c.make(narrow);
        SetTextAndCaret(*unit, kWideValue);
        const QImage shown = Drawn(*unit);
        EXPECT_NE(shown, DrawnAsPlainText(narrow, kWideValue));
        EXPECT_GT(FillLengthShown(shown, narrow), 0);

        unit->BeginValueEdit();
        EXPECT_EQ(Drawn(*unit), DrawnAsPlainText(narrow, kWideValue));
        unit->EndValueEdit();
        EXPECT_EQ(unit->GetValueText(), kWideValue);

        const RECT wide = kValueCell;
        auto roomy = c.make(wide);
        SetTextAndCaret(*roomy, kWideValue);
        EXPECT_EQ(Drawn(*roomy), DrawnAsPlainText(wide, kWideValue));
    }
}

// A view of a document: here one that has no active form.
class DocumentView : public ZoomView {
public:
    DocumentView() : ZoomView(1.0f) {}
    CFormDocument* GetUnitDocument() const override { return const_cast<CFormDocument*>(&document); }
    CFormDocument document;
};

// What a unit shows of a cell holding text, attached as a form's painter
// attaches to each cell of a row it draws.
QImage DrawnCell(CUnit& unit, const RECT& rect, const CString& text)
{
    CContentBlock cell;
    cell.SetText(text);
    unit.AttachContent(&cell, &rect, nullptr, nullptr);
    const QImage image = Drawn(unit);
    unit.AttachContent(nullptr, nullptr, nullptr, nullptr);
    return image;
}

TEST(NumberFill, APainterOfADocumentWithoutAnActiveFormShowsAFillAndNamesTheValue)
{
    const RECT narrow = {0, 0, 40, 30};
    const RECT wide = kValueCell;
    DocumentView view;
    ASSERT_EQ(view.document.m_pActiveForm, nullptr);
    for (const FillCase& c : kFillCases) {
        SCOPED_TRACE(c.what);
        auto painter = c.make(narrow);
        painter->SetOwner(&view);
        const QImage shown = DrawnCell(*painter, narrow, kWideValue);
        CUnit plain(narrow, nullptr, nullptr, kAlignRight);
        bool fill = false;
        for (int n = 1; n <= kWideValue.GetLength() && !fill; ++n)
            fill = shown == DrawnCell(plain, narrow, CString('#', n));
        EXPECT_TRUE(fill) << "the number is not clipped";

        // The value the fill stands for, and none where the number shows.
        TestSurface surface(260, 40);
        const struct {
            RECT rect;
            CString under;
        } cells[] = {{narrow, kWideValue}, {wide, CString()}};
        for (const auto& cellCase : cells) {
            CContentBlock cell;
            cell.SetText(kWideValue);
            painter->AttachContent(&cell, &cellCase.rect, nullptr, nullptr);
            EXPECT_EQ(painter->ValueUnderFill(&surface.dc), cellCase.under);
            painter->AttachContent(nullptr, nullptr, nullptr, nullptr);
        }
    }
}

TEST(NumberFill, ACellTooNarrowForItsNumberPrintsAFillEvenWhileEditedAndAWideOneTheNumber)
{
    for (const FillCase& c : kFillCases) {
        SCOPED_TRACE(c.what);
        auto unit = c.make(kValueCell);
        SetTextAndCaret(*unit, kWideValue);
        unit->BeginValueEdit(); // paper has no edit box
        PdfPrinter pdf(300, 200);
        const PdfPages pages = pdf.Print(2, [&](CDC& dc, int page) {
            unit->DrawObjects(&dc, &dc, 20, 20, page == 1 ? 50 : 260, 50, 0, nullptr, 0, -1, TRUE);
        });
        ASSERT_EQ(pages.count, 2);
        const std::vector<std::string> narrow = pages.WordsOn(1);
        ASSERT_EQ(narrow.size(), 1u);
        EXPECT_EQ(narrow[0].find_first_not_of('#'), std::string::npos) << narrow[0];
        EXPECT_EQ(pages.WordsOn(2), std::vector<std::string>{"9999999999.99"});
        unit->EndValueEdit();
        EXPECT_EQ(unit->GetValueText(), kWideValue);
    }
}

} // namespace
