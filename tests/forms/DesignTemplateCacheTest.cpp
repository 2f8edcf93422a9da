// A view's design is read once for the checks before its opening and the
// opening itself, and read again when the project changed the item between
// them.
#include "project/DesignCategory.h"
#include "project/ViewRequest.h"
#include "project/ZarnDoc.h"
#include "forms/DesignTemplateCache.h"
#include "grid/FormList.h"
#include "grid/FormListTexts.h"
#include "platform/core/Archive.h"
#include "platform/core/MemFile.h"
#include "tests/calc/MessageRecorder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

constexpr DWORD kViewKind = 0x1100;
constexpr int kView = CViewRequest::SOURCE_VIEW;

// The view item `name` stored anew with a design whose tip is `tip`.
void StoreView(CZarnDoc& doc, const char* name, const char* tip)
{
    CFormList design;
    design.DocumentText(FormText::ItemTip) = G(tip);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar.m_pDocument = &doc;
        ASSERT_TRUE(design.Serialize(ar, 0, int(kViewKind), 0));
        ar.Close();
    }
    const UINT size = UINT(file.GetLength());
    BYTE* bytes = file.Detach();
    if (const int old = doc.GetViews().Find(G(name)); old >= 0)
        doc.GetViews().RemoveAt(old);
    doc.GetViews().Add(G(name), bytes, size, kViewKind, CString(), CString(), 0);
    std::free(bytes);
}

CString Tip(const CFormList* design) { return design ? design->DocumentText(FormText::ItemTip) : G("(none)"); }

TEST(DesignTemplateCacheTest, TheDesignIsReadOnceWhileItsBytesStay)
{
    CZarnDoc doc;
    StoreView(doc, "订单视图", "甲");
    CDesignTemplateCache cache;
    const CFormList* first = cache.Read(doc, kView, G("订单视图"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Tip(first), G("甲"));
    EXPECT_EQ(cache.Read(doc, kView, G("订单视图")), first) << "not read again";

    // The opening takes what the checks read; the next reading is a new one.
    std::unique_ptr<CFormList> taken = cache.Take(doc, kView, G("订单视图"));
    EXPECT_EQ(taken.get(), first);
    const CFormList* again = cache.Read(doc, kView, G("订单视图"));
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, first);
    EXPECT_EQ(Tip(again), G("甲"));
}

TEST(DesignTemplateCacheTest, AnItemChangedOrGoneSinceTheCheckIsReadAgain)
{
    CZarnDoc doc;
    StoreView(doc, "订单视图", "甲");
    StoreView(doc, "客户视图", "丙");
    CDesignTemplateCache cache;
    ASSERT_EQ(Tip(cache.Read(doc, kView, G("订单视图"))), G("甲"));

    StoreView(doc, "订单视图", "乙");
    EXPECT_EQ(Tip(cache.Take(doc, kView, G("订单视图")).get()), G("乙")) << "the item saved anew";
    EXPECT_EQ(Tip(cache.Read(doc, kView, G("客户视图"))), G("丙")) << "another item";
    EXPECT_EQ(Tip(cache.Read(doc, CViewRequest::SOURCE_TABLE, G("客户视图"))), G("(none)")) << "another kind";

    doc.GetViews().RemoveAt(doc.GetViews().Find(G("客户视图")));
    EXPECT_EQ(cache.Read(doc, kView, G("客户视图")), nullptr) << "the item gone";
    doc.GetViews().Add(G("空视图"), nullptr, 0, kViewKind, CString(), CString(), 0);
    EXPECT_EQ(cache.Read(doc, kView, G("空视图")), nullptr) << "an empty item";
}

} // namespace
