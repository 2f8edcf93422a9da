// The x-axis names dialog: each field beside its display name in the grid,
// and OK hands back the second column as typed.
#include "analysis/DlgXAxisNames.h"
#include "tests/ModalAnswers.h"
#include "tests/calc/MessageRecorder.h"

#include <QAbstractButton>

#include <gtest/gtest.h>

TEST(XAxisNamesDialog, TheGridListsTheFieldsAndOkTakesTheNewNames)
{
    CStringArray fields, names;
    for (const char* f : {"店", "日期"})
        fields.Add(G(f));
    for (const char* n : {"门店", "日期"})
        names.Add(G(n));
    CDlgXAxisNames dlg(fields, names);
    ModalAnswers answers([&](QDialog* d) {
        EXPECT_EQ(d->windowTitle().toStdString(), "更改横坐标名称");
        CAliasQueryForm& grid = dlg.Grid();
        ASSERT_EQ(grid.GetRowCount(), 2);
        EXPECT_EQ(U(grid.GetFieldName(0)), "店");
        EXPECT_EQ(U(grid.GetCellPart(0, 0, CGeneralQueryForm::kValue)), "门店");
        grid.SetCellPart(1, 0, CGeneralQueryForm::kValue, G("营业日"));
        ChildById<QAbstractButton>(d, IDOK)->click();
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    ASSERT_EQ(dlg.m_saNames.GetSize(), 2);
    EXPECT_EQ(U(dlg.m_saNames[0]), "门店");
    EXPECT_EQ(U(dlg.m_saNames[1]), "营业日");
}
