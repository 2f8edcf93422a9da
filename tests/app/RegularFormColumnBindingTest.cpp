// The columns of a record-bound form bound to a record source in the
// designer, against the tables of the bundled example project: which
// columns a table can fill, and the source texts every column keeps.
#include "examples/ExampleProject.h"
#include "app/MainFrame.h"
#include "view/ZarnView.h"
#include "project/ZarnDoc.h"
#include "forms/RegularForm.h"
#include "grid/FormList.h"
#include "platform/ui/MDIChildWnd.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/ShownDocument.h"
#include "tests/calc/MessageRecorder.h"
#include "units/UnitField.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

constexpr DWORD kTableKind = 0x0000;
constexpr int kFieldText = 0;

CStringArray Names(std::initializer_list<const char*> names)
{
    CStringArray out;
    for (const char* n : names)
        out.Add(G(n));
    return out;
}

// The designer on a fresh copy of the example, with a record-bound form of
// three columns in a table item of its own.
class ColumnBinding : public AppTest::ProgramTest {
protected:
    void SetUp() override
    {
        AppTest::ProgramTest::SetUp();
        CStringArray messages;
        ASSERT_TRUE(MakeExampleProject(CString::FromQString(m_dir.path()), messages));
        m_app.reset();
        m_app = std::make_unique<CZarnApp>(CProgramVariant::Designer());
        m_app->SetShellArgument(CString::FromQString(m_dir.path()) + "/" + ExampleProjectName());
        ASSERT_TRUE(m_app->InitInstance());
        CMDIChildWnd* child = m_app->MainFrame()->MDIGetActive();
        ASSERT_NE(child, nullptr);
        view = dynamic_cast<CZarnView*>(child->GetActiveView());
        ASSERT_NE(view, nullptr);
        CZarnDoc* doc = view->GetDocument();
        doc->GetTables().Add(G("订单表单"), nullptr, 0, kTableKind, CString(), CString(), 0);
        doc->ResetCurrentItem();
        ASSERT_TRUE(doc->OpenItemByName(G("订单表单"), kTableKind));
        form = AddFocusedForm<CRegularForm>(view, 2);
    }
    std::vector<int> Present() const
    {
        std::vector<int> out;
        for (int c = 0; c < form->GetColumnCount(); ++c)
            out.push_back(form->IsColumnInSource(c));
        return out;
    }

    QTemporaryDir m_dir;
    CZarnView* view = nullptr;
    CRegularForm* form = nullptr;
};

} // namespace

TEST_F(ColumnBinding, ANewSourceTableBindsTheColumnsItsFieldsFit)
{
    ASSERT_EQ(form->SetupColumnBindings(Names({"订单号", "客户", "日期"}), G("订单"), G("订单"), CStringArray()), 3);
    EXPECT_TRUE(form->AreBindingsPrepared());
    EXPECT_EQ(form->GetVersionValue(), 1) << "stored with the form from now on";
    const FieldDefinition& customer = form->GetColumnBinding(1)->Definition();
    EXPECT_EQ(U(customer.fieldName), "客户");
    EXPECT_EQ(customer.fieldKind, kFieldText);
    EXPECT_EQ(customer.length, 20);
    EXPECT_EQ(customer.textD, G("订单"));
    EXPECT_EQ(customer.textF, G("订单"));
    EXPECT_EQ(Present(), (std::vector<int>{1, 1, 1}));

    // Order lines have an order number of the same type and size, and no
    // customer or date.
    form->BindColumnsToSource(G("订单明细"), CString());
    EXPECT_EQ(Present(), (std::vector<int>{1, 0, 0}));
    EXPECT_EQ(form->GetColumnBinding(2)->Definition().textD, G("订单明细"));

    // The same name with another size or type is not the table's field.
    form->GetColumnBinding(1)->Definition().length = 30;
    form->GetColumnBinding(2)->Definition().fieldKind = kFieldText;
    form->BindColumnsToSource(G("订单"), CString());
    EXPECT_EQ(Present(), (std::vector<int>{1, 0, 0}));

    ASSERT_EQ(form->SetupColumnBindings(Names({"订单号", "客户", "日期"}), G("订单"), G("订单"), Names({"订单号"})), 3);
    EXPECT_EQ(Present(), (std::vector<int>{0, 1, 1})) << "an excluded name is never the source's";
}

TEST_F(ColumnBinding, AStatementIsKeptAsItStandsAndAnEmptySourceClearsTheTexts)
{
    form->SetupColumnBindings(Names({"订单号", "客户", "日期"}), G("订单"), G("订单"), CStringArray());
    const CString statement = G("<SQL>SELECT [订单号] FROM [订单] WHERE [客户]='东方书店'</SQL>");
    form->BindColumnsToSource(statement, G("订单"));
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(form->GetColumnBinding(c)->Definition().textD, statement) << c;
        EXPECT_EQ(form->GetColumnBinding(c)->Definition().textF, G("订单")) << c;
    }
    EXPECT_EQ(Present(), (std::vector<int>{0, 0, 0})) << "no table is read for a statement";

    form->BindColumnsToSource(G("没有的表"), CString());
    EXPECT_EQ(Present(), (std::vector<int>{0, 0, 0}));
    form->BindColumnsToSource(CString(), G("订单"));
    for (int c = 0; c < 3; ++c) {
        EXPECT_TRUE(form->GetColumnBinding(c)->Definition().textD.IsEmpty()) << c;
        EXPECT_TRUE(form->GetColumnBinding(c)->Definition().textF.IsEmpty()) << c;
    }
}
