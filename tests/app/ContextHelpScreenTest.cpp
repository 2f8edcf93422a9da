// dOrvane offscreen on a form file: Shift+F1 turns the pointer into the help
// pointer; the next click opens the topic of the window clicked, as F1 there
// would, and does nothing else; Esc leaves without a topic.
#include "app/MainFrame.h"
#include "explorer/ZarnDockWnd.h"
#include "explorer/ZarnTree.h"
#include "forms/CombinedForm.h"
#include "project/ZarnDoc.h"
#include "view/ZarnView.h"
#include "platform/core/AppPaths.h"
#include "platform/core/StringTable.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Help.h"
#include "platform/ui/MDIChildWnd.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/CombinedFrameFile.h"
#include "tests/app/ScreenUser.h"
#include "tests/calc/MessageRecorder.h"
#include "tests/forms/CombinedFormSupport.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ContextHelpScreenTest : public AppTest::ProgramTest {
protected:
    void TearDown() override
    {
        SetHelpOpener(m_previous);
        for (const QString& page : m_pages)
            QFile::remove(page);
        AppTest::ProgramTest::TearDown();
    }
    // The page of the topic F1 opens where the focus stands, made in the user's help folder.
    QString MakePageOfFocusedTopic(CMainFrame* frame)
    {
        int topic = 0;
        EXPECT_TRUE(frame->GetHelpTopic(&topic));
        QString name = LoadStringById(UINT(topic)).ToQString().mid(3).section(QLatin1Char('#'), 0, 0);
        name.replace(QStringLiteral(".htm"), QStringLiteral(".html"));
        const QString page = UserDataPath(CString::FromQString(QStringLiteral("help/") + name)).ToQString();
        QFile file(page);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << page.toStdString();
        file.close();
        EXPECT_FALSE(HelpPagePath(LoadStringById(UINT(topic))).IsEmpty());
        m_pages << page;
        return page;
    }
    static bool HelpPointerShown()
    {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        return cursor && cursor->shape() == Qt::WhatsThisCursor;
    }

    QTemporaryDir m_dir;
    QStringList m_pages;
    std::vector<std::string> m_opened;
    HelpOpener m_previous;
};

TEST_F(ContextHelpScreenTest, TheClickAfterShiftF1OpensTheTopicOfTheWindowClicked)
{
    const CString path = CString::FromQString(m_dir.filePath("combined.frm"));
    WriteFrameFile(path, TemplateFile({{3, "基本", 1, false, 80}, {2, "明细", 2, false, 80}}));
    CMainFrame* frame = Start(CProgramVariant::Designer());
    ASSERT_NE(frame, nullptr);
    frame->MoveWindow(CRect(0, 0, 900, 700));
    auto* doc = dynamic_cast<CZarnDoc*>(m_app->GetFirstDocTemplate()->OpenDocumentFile(path));
    ASSERT_NE(doc, nullptr);
    auto* view = dynamic_cast<CZarnView*>(frame->MDIGetActive()->GetActiveView());
    ASSERT_NE(view, nullptr);
    auto* form = dynamic_cast<CCombinedForm*>(doc->GetFormList().GetFormAt(0));
    ASSERT_NE(form, nullptr);
    Screen::Settle();

    // The pages F1 opens on the design tree and on the form.
    CZarnTree& tree = frame->GetProjectWindow()->GetDesignTree();
    ASSERT_TRUE(tree.GetWidget() && tree.GetWidget()->isVisible()) << "the design tree in sight";
    tree.SetFocus();
    const QString treePage = MakePageOfFocusedTopic(frame);
    view->SetFocus();
    const QString formPage = MakePageOfFocusedTopic(frame);
    ASSERT_NE(treePage, formPage);
    m_previous = SetHelpOpener([this](const CString& opened) {
        m_opened.push_back(U(opened));
        return true;
    });

    // A click on another cell opens that page and leaves the current cell.
    const int column = form->GetCurrentColumn();
    CRect cell = form->GetCellRectOf(1, 1);
    view->LogicalToClient(&cell);
    Screen::Key(view, Qt::Key_F1, Qt::ShiftModifier);
    EXPECT_TRUE(HelpPointerShown());
    Screen::Click(view, QPoint(cell.CenterPoint().x, cell.CenterPoint().y));
    Screen::Settle();
    EXPECT_FALSE(HelpPointerShown());
    ASSERT_EQ(m_opened.size(), 1u);
    EXPECT_EQ(m_opened[0], formPage.toStdString());
    EXPECT_EQ(form->GetCurrentRow(), 0);
    EXPECT_EQ(form->GetCurrentColumn(), column);

    // With the focus on the form, a click on the design tree opens the tree's page.
    view->SetFocus();
    Screen::Key(view, Qt::Key_F1, Qt::ShiftModifier);
    EXPECT_TRUE(HelpPointerShown());
    auto* treeWidget = qobject_cast<QTreeWidget*>(tree.GetWidget());
    ASSERT_NE(treeWidget, nullptr);
    QTest::mouseClick(treeWidget->viewport(), Qt::LeftButton, Qt::NoModifier, treeWidget->viewport()->rect().center());
    Screen::Settle();
    EXPECT_FALSE(HelpPointerShown());
    ASSERT_EQ(m_opened.size(), 2u);
    EXPECT_EQ(m_opened[1], treePage.toStdString()) << "the clicked window's topic, not the focused one's";

    // Esc leaves the help pointer; the next click is an ordinary one.
    Screen::Key(view, Qt::Key_F1, Qt::ShiftModifier);
    EXPECT_TRUE(HelpPointerShown());
    Screen::Key(view, Qt::Key_Escape);
    EXPECT_FALSE(HelpPointerShown());
    Screen::Click(view, QPoint(cell.CenterPoint().x, cell.CenterPoint().y));
    Screen::Settle();
    EXPECT_EQ(m_opened.size(), 2u) << "no topic after Esc";
    EXPECT_EQ(form->GetCurrentRow(), 1) << "the click moved to its cell";
}

} // namespace
