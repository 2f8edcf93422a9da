// Document templates: a new document comes with its frame and view, lives as
// long as its last view, and a document that cannot be made ready leaves
// neither a window nor itself behind.
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/View.h"

#include <gtest/gtest.h>

namespace templatetest {

// Opens documents through a CDocTemplate built from three small runtime classes and checks who
// owns what afterwards. TemplateDoc counts its live objects in g_docsAlive, so a test can see a
// deletion it did not make itself. g_newSucceeds lets a case refuse a new document, and SetUp
// resets both globals because they outlast each test.
int g_docsAlive = 0;
bool g_newSucceeds = true;

class TemplateDoc : public CDocument {
    DECLARE_DYNCREATE(TemplateDoc)
public:
    TemplateDoc() { ++g_docsAlive; }
    ~TemplateDoc() override { --g_docsAlive; }
    // A refusal stops before the base class runs, so the template meets a document that was
    // constructed but never made ready.
    BOOL OnNewDocument() override { return g_newSucceeds && CDocument::OnNewDocument(); }
};
IMPLEMENT_DYNCREATE(TemplateDoc, CDocument)

class TemplateFrame : public CFrameWnd {
    DECLARE_DYNCREATE(TemplateFrame)
};
IMPLEMENT_DYNCREATE(TemplateFrame, CFrameWnd)

class TemplateView : public CView {
    DECLARE_DYNCREATE(TemplateView)
public:
    void OnDraw(CDC*) override {}
    void OnInitialUpdate() override { updated = true; }
    bool updated = false;
};
IMPLEMENT_DYNCREATE(TemplateView, CView)

class DocTemplateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_docsAlive = 0;
        g_newSucceeds = true;
    }
    CDocTemplate m_template{0, RUNTIME_CLASS(TemplateDoc), RUNTIME_CLASS(TemplateFrame), RUNTIME_CLASS(TemplateView)};
};

TEST_F(DocTemplateTest, ANewDocumentComesWithItsFrameAndViewAndGoesWithThem)
{
    // A null path asks for a new document, and FALSE keeps its frame from being shown.
    CDocument* doc = m_template.OpenDocumentFile(nullptr, FALSE);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetDocTemplate(), &m_template);
    ASSERT_EQ(doc->GetViewCount(), 1);
    POSITION pos = doc->GetFirstViewPosition();
    auto* view = dynamic_cast<TemplateView*>(doc->GetNextView(pos));
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->updated) << "the view had its initial update";
    CFrameWnd* frame = view->GetParentFrame();
    ASSERT_NE(dynamic_cast<TemplateFrame*>(frame), nullptr);
    EXPECT_EQ(frame->GetActiveView(), view);

    // Only the frame is destroyed here. The view goes with it, and the document follows its last
    // view, so doc and view must not be used after this.
    frame->DestroyWindow();
    EXPECT_EQ(g_docsAlive, 0) << "the last view's going deleted the document";
    EXPECT_EQ(m_template.GetFirstDocPosition(), nullptr);
}

TEST_F(DocTemplateTest, ADocumentThatCannotBeMadeReadyLeavesNothingBehind)
{
    const struct {
        const char* path;
        bool newSucceeds;
    } cases[] = {
        {nullptr, false},       // a new document refused
        {"/nowhere/a.doc", true}, // a document class that reads no files
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path ? c.path : "new");
        g_newSucceeds = c.newSucceeds;
        // The template has to take the document out of its list as well as delete it, so both are
        // checked below.
        EXPECT_EQ(m_template.OpenDocumentFile(c.path, FALSE), nullptr);
        EXPECT_EQ(g_docsAlive, 0);
        EXPECT_EQ(m_template.GetFirstDocPosition(), nullptr);
    }
}

TEST_F(DocTemplateTest, DocumentsOutlivingTheirTemplateForgetIt)
{
    auto* other = new CDocTemplate(0, RUNTIME_CLASS(TemplateDoc), RUNTIME_CLASS(TemplateFrame),
                                   RUNTIME_CLASS(TemplateView));
    // Makes the document alone, without frame or view, so no closing view will delete it and the
    // test must.
    CDocument* doc = other->CreateNewDocument();
    ASSERT_NE(doc, nullptr);
    // The document has to drop its pointer to the template here, or it would be left pointing at
    // freed memory.
    delete other;
    EXPECT_EQ(doc->GetDocTemplate(), nullptr);
    delete doc;
    EXPECT_EQ(g_docsAlive, 0);
}

} // namespace templatetest
