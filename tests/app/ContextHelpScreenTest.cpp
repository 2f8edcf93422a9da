// dOrvane offscreen on a form file: Shift+F1 turns the pointer into the help
// pointer; the next click opens the topic of the window clicked, as F1 there
// would, and does nothing else; Esc leaves without a topic.
#include "app/MainFrame.h"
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
#include "tests/forms/CombinedFormSupport.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ContextHelpScreenTest : public AppTest::ProgramTest {
protected:
    void TearDown() override
    {
        SetHelpOpener(m_previous);
        if (!m_page.isEmpty())
            QFile::remove(m_page);
        AppTest::ProgramTest::TearDown();
    }
    static bool HelpPointerShown()
    {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        return cursor && cursor->shape() == Qt::WhatsThisCursor;
    }

    QTemporaryDir m_dir;
    QString m_page;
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
    auto* form = dynamic_cast<CCombinedForm*>(doc->m_formList.GetFormAt(0));
    ASSERT_NE(form, nullptr);
    Screen::Settle();

    // The page F1 opens on the form.
    int topic = 0;
    view->SetFocus();
    ASSERT_TRUE(frame->GetHelpTopic(&topic));
    QString name = LoadStringById(UINT(topic)).ToQString().mid(3).section(QLatin1Char('#'), 0, 0);
    name.replace(QStringLiteral(".htm"), QStringLiteral(".html"));
    m_page = UserDataPath(CString::FromQString(QStringLiteral("help/") + name)).ToQString();
    QFile file(m_page);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << m_page.toStdString();
    file.close();
    ASSERT_FALSE(HelpPagePath(LoadStringById(UINT(topic))).IsEmpty());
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
    EXPECT_EQ(QString::fromStdString(m_opened[0]), m_page);
    EXPECT_EQ(form->GetCurrentRow(), 0);
    EXPECT_EQ(form->GetCurrentColumn(), column);

    // Esc leaves the help pointer; the next click is an ordinary one.
    Screen::Key(view, Qt::Key_F1, Qt::ShiftModifier);
    EXPECT_TRUE(HelpPointerShown());
    Screen::Key(view, Qt::Key_Escape);
    EXPECT_FALSE(HelpPointerShown());
    Screen::Click(view, QPoint(cell.CenterPoint().x, cell.CenterPoint().y));
    Screen::Settle();
    EXPECT_EQ(m_opened.size(), 1u) << "no topic after Esc";
    EXPECT_EQ(form->GetCurrentRow(), 1) << "the click moved to its cell";
}

} // namespace
