// iOrvane offscreen on the example: Shift+F1 turns the pointer into the help
// pointer; the next click opens the topic of the window clicked, as F1 there
// would, and does nothing else; Esc leaves without a topic.
#include "platform/core/AppPaths.h"
#include "platform/ui/Help.h"
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/ScreenUser.h"

#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ContextHelpScreenTest : public ExampleProgramTest {
protected:
    void SetUp() override
    {
        ExampleProgramTest::SetUp();
        for (const char* page : {"help/Web/信息-数据信息管理.html", "help/Web/信息-查询查找.html"}) {
            const QString path = UserDataPath(G(page)).ToQString();
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << page;
            m_pages.push_back(path);
        }
        m_previous = SetHelpOpener([this](const CString& path) {
            m_opened.push_back(U(path));
            return true;
        });
    }
    void TearDown() override
    {
        SetHelpOpener(m_previous);
        for (const QString& page : m_pages)
            QFile::remove(page);
        ExampleProgramTest::TearDown();
    }
    static bool HelpPointerShown()
    {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        return cursor && cursor->shape() == Qt::WhatsThisCursor;
    }
    std::string Page(const char* name) { return U(UserDataPath(G(name))); }

    std::vector<QString> m_pages;
    std::vector<std::string> m_opened;
    HelpOpener m_previous;
};

TEST_F(ContextHelpScreenTest, TheClickAfterShiftF1OpensTheTopicOfTheWindowClicked)
{
    ASSERT_TRUE(OpenInNavigator("订单明细"));
    CDataViewForm* lines = view->GetDataView();
    ASSERT_NE(lines, nullptr);
    QWidget* queryEdit = frame->GetQueryCombo()->GetWidget()->findChild<QLineEdit*>();
    ASSERT_NE(queryEdit, nullptr);

    view->SetFocus();
    Screen::Key(view, Qt::Key_F1, Qt::ShiftModifier);
    EXPECT_TRUE(HelpPointerShown());
    QTest::mouseClick(queryEdit, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    Screen::Settle();
    EXPECT_FALSE(HelpPointerShown());
    ASSERT_EQ(m_opened.size(), 1u);
    EXPECT_EQ(m_opened[0], Page("help/Web/信息-查询查找.html"));

    // A click on another record's cell opens the page on working with data
    // and leaves the current record where it was.
    const int record = lines->GetCurrentRecord();
    CRect cell = lines->GetCellRect(record + 1, 0);
    ASSERT_FALSE(cell.IsRectEmpty());
    view->LogicalToClient(&cell);
    Screen::Key(view, Qt::Key_F1, Qt::ShiftModifier);
    EXPECT_TRUE(HelpPointerShown());
    Screen::Click(view, QPoint(cell.CenterPoint().x, cell.CenterPoint().y));
    Screen::Settle();
    ASSERT_EQ(m_opened.size(), 2u);
    EXPECT_EQ(m_opened[1], Page("help/Web/信息-数据信息管理.html"));
    EXPECT_EQ(lines->GetCurrentRecord(), record);

    // Esc leaves the help pointer; the next click is an ordinary one.
    Screen::Key(view, Qt::Key_F1, Qt::ShiftModifier);
    EXPECT_TRUE(HelpPointerShown());
    Screen::Key(view, Qt::Key_Escape);
    EXPECT_FALSE(HelpPointerShown());
    QTest::mouseClick(queryEdit, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    Screen::Settle();
    EXPECT_EQ(m_opened.size(), 2u) << "no topic after Esc";
}

} // namespace
