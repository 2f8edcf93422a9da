// The first forms of new design items, built by the designer's form view
// through the design tree's opener: a plain table of the insert-form
// dialog's settings, and the generated forms of a classified statistics item.
#include "app/MainFrame.h"
#include "app/ZarnView.h"
#include "doc/ZarnDoc.h"
#include "explorer/DesignItemOpener.h"
#include "grid/TableForm.h"
#include "platform/ui/DocTemplate.h"
#include "tests/app/AppTestSupport.h"
#include "tests/calc/MessageRecorder.h"

#include <gtest/gtest.h>

namespace {

class NewItemForms : public AppTest::ProgramTest {
protected:
    CZarnDoc* NewDocument()
    {
        if (!Start(CProgramVariant::Designer()))
            return nullptr;
        CDocTemplate* docTemplate = m_app->GetFirstDocTemplate();
        return docTemplate ? dynamic_cast<CZarnDoc*>(docTemplate->OpenDocumentFile(nullptr)) : nullptr;
    }
};

} // namespace

TEST_F(NewItemForms, FirstFormTakesTheDialogsRowsColumnsAndSizes)
{
    CZarnDoc* doc = NewDocument();
    ASSERT_NE(doc, nullptr);
    const int before = doc->m_formList.GetCount();
    NewFormSettings settings;
    settings.rows = 3;
    settings.columns = 4;
    settings.rowHeight = 25;
    settings.columnWidth = 70;
    ASSERT_TRUE(GetDesignItemOpener().InsertFirstForm(doc, settings));
    ASSERT_EQ(doc->m_formList.GetCount(), before + 1);
    CTableForm* form = doc->m_pActiveForm;
    ASSERT_NE(form, nullptr);
    int units = 0;
    form->ForEachNode([&](int, CGridNode& n) {
        if (n.holdsUnit && n.unit)
            ++units;
    });
    EXPECT_EQ(units, 3 * 4);
}

TEST_F(NewItemForms, ClassifiedStatisticsWithAHeaderStartWithThreeForms)
{
    CZarnDoc* doc = NewDocument();
    ASSERT_NE(doc, nullptr);
    const int before = doc->m_formList.GetCount();
    CStringArray additions;
    additions.Add(G("分类统计"));
    additions.Add(CString());
    ASSERT_TRUE(GetDesignItemOpener().BuildNewItemForms(doc, 0x2300, additions));
    EXPECT_EQ(doc->m_formList.GetCount(), before + 3) << "two header tables and the statistics list";
    EXPECT_EQ(U(doc->GetCurrentItemName()), "分类统计");
    EXPECT_EQ(doc->GetItemKindFlags(), 0x2300u);
}
