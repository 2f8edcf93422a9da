// A table opened as a browse form in the designer's browse mode, over the
// project of the designer's document window.
#include "examples/ExampleProject.h"
#include "app/MainFrame.h"
#include "view/ZarnView.h"
#include "project/ViewRequest.h"
#include "project/ZarnDoc.h"
#include "platform/ui/MDIChildWnd.h"
#include "res/ResourceIds.h"
#include "tests/app/AppTestSupport.h"
#include "tests/calc/MessageRecorder.h"

#include <QApplication>
#include <QTemporaryDir>

namespace {

using DesignerBrowseOpening = AppTest::ProgramTest;

} // namespace

TEST_F(DesignerBrowseOpening, ATableOfTheOpenProjectOpensAsABrowseForm)
{
    QTemporaryDir dir;
    CStringArray made;
    const CString folder = CString::FromUtf8(dir.path().toStdString());
    ASSERT_TRUE(MakeExampleProject(folder, made));
    const CString project = folder + "/" + ExampleProjectName();
    CMainFrame* frame = StartOn(CProgramVariant::Designer(), project);
    ASSERT_NE(frame, nullptr);
    // Events still queued from the start are handled here, before the frame is asked for its
    // active document window.
    QApplication::processEvents();
    CMDIChildWnd* child = frame->MDIGetActive();
    ASSERT_NE(child, nullptr);
    // Held from before the switch to browse mode, because the request further down takes its
    // project and set paths from this document.
    auto* designDoc = dynamic_cast<CZarnDoc*>(child->GetActiveView()->GetDocument());
    ASSERT_NE(designDoc, nullptr);

    frame->SendMessage(WM_COMMAND, Cmd::kBrowseView, 0);
    ASSERT_TRUE(frame->IsBrowseMode());
    auto* view = dynamic_cast<CZarnView*>(frame->GetBrowseView());
    ASSERT_NE(view, nullptr);
    // Created only now, so boxes shown during the start or the mode switch don't count in the
    // check below.
    MessageRecorder recorder;
    CViewRequest r;
    r.m_strSource = CString::FromUtf8("商品");
    // The browse view has a document of its own with no project open, so the request has to carry
    // the paths itself.
    r.m_strProjectPath = designDoc->GetProjectPath();
    r.m_strExtra = designDoc->GetSetPath();
    // Checked first, since with a project already open the result 1 below would not show that the
    // request opened it.
    ASSERT_FALSE(view->GetDocument()->IsProjectOpen()) << "the browse view starts without a project";
    ASSERT_EQ(view->OpenBrowseForm(r, 1), 1) << "the request's project is opened for it";
    EXPECT_TRUE(recorder.boxes.empty());
    EXPECT_NE(view->GetDocument()->m_pActiveForm, nullptr);
}
