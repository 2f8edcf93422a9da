// The place a data view was left in comes back when it opens again: within
// half the screen, and below the form it follows only when it was kept
// after another form (a key above 0).
#include "forms/DataViewForm.h"
#include "grid/FormList.h"
#include "project/ZarnDoc.h"
#include "tests/grid/TablesFileSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(DataViewSettings, ARememberedFormStaysBelowTheFormBeforeItOnlyWhenKeptAfterOne)
{
    BasicTestDocument<CZarnDoc> d;
    // The document's own list holds a form of 3 rows of 30 pixels.
    CFormList& forms = d.doc.GetFormList();
    forms.SetView(&d.wnd);
    forms.SetDocument(&d.doc);
    auto* before = new CTableForm(&d.wnd, d.dc, 1.0f);
    const POINT at = forms.InsertForm(d.dc, before, FORM_INSERT_AFTER, 90, nullptr, -1, nullptr, 0);
    before->SetOrigin(at.x, at.y);
    int rows = 3, columns = 2;
    ASSERT_EQ(before->BuildLattice(&rows, &columns, 60, 30), 1);
    RECT rect{};
    before->GetFormRect(&rect);
    CViewRequest shown;
    shown.m_strSource = CString::FromUtf8("订单");
    d.doc.SetCurrentRequest(shown);
    const CViewRequest& request = d.doc.GetCurrentRequest();
    const POINT left{20, 30};
    ASSERT_LT(left.y, rect.bottom) << "the remembered place overlaps the form before";
    const struct {
        int key;
        int y;
    } cases[] = {{0, left.y}, {1, int(rect.bottom) + 4}};
    for (const auto& c : cases) {
        ASSERT_EQ(d.doc.StoreFormViewState(left, 60, c.key, 1, 4, 4, 4.0), 1);
        CDataViewForm view(&d.wnd, d.dc, 1.0f);
        view.ApplyViewSettings(d.doc, request, c.key);
        EXPECT_EQ(view.GetOrigin(), CPoint(left.x, c.y)) << "key " << c.key;
    }
    forms.RemoveAll();
}

} // namespace
