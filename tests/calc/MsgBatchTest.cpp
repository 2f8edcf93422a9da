/*
 * Checks how messages raised during an operation are collected and shown once. While a CMsgBatch
 * exists, its static calls gather texts, details and DAO errors in state shared by nested scopes;
 * when the outermost one ends, texts alone go to a single message box, and texts with details go
 * to the presenter. The fixture's recorder stands in for the message box, and its TearDown resets
 * the shared state so that one test does not affect the next. The last test checks CBusyAnimGuard,
 * which nests in a similar way.
 */
#include "calc/MsgBatch.h"
#include "tests/calc/MessageRecorder.h"

#include "platform/core/StringTable.h"
#include "platform/dao/DaoException.h"

#include <gtest/gtest.h>

namespace {

// A DAO exception carrying one error, as the database layer raises it.
CDaoException* DaoError(LONG code, const char* utf8Description)
{
    // Allocated on the heap because the receiver frees it with Delete().
    auto* e = new CDaoException;
    CDaoErrorInfo info;
    info.m_lErrorCode = code;
    info.m_strDescription = G(utf8Description);
    e->AddError(info);
    return e;
}

void AddDaoError(LONG code, const char* utf8Description)
{
    CDaoException* e = DaoError(code, utf8Description);
    // The exception is deleted right after this call, so what the tests read later is the batch's
    // own copy.
    CMsgBatch::AddDaoError(e);
    e->Delete();
}

class MsgBatchTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        CMsgBatch::SetBoxTitle(CString());
        CMsgBatch::SetDetailsPresenter({});
        CMsgBatch::Clear();
    }
    MessageRecorder recorder;
};

TEST_F(MsgBatchTest, NestedOperationsAreShownOnceByTheOutermostScope)
{
    {
        CMsgBatch command;
        CMsgBatch::AddText(G("打开项目失败。"));
        {
            CMsgBatch operation;
            CMsgBatch::AddStringId(235);
            {
                CMsgBatch deeper;
                AddDaoError(3022, "重复的值。");
            }
            EXPECT_TRUE(recorder.boxes.empty()) << "an inner scope showed something";
        }
        EXPECT_TRUE(recorder.boxes.empty());
        EXPECT_TRUE(CMsgBatch::IsCollecting());
    }
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(U(recorder.boxes[0].text), "打开项目失败。\r\n内存空间不够！\r\n重复的值。 [提示码：3022]");
    EXPECT_FALSE(CMsgBatch::IsCollecting());
    EXPECT_TRUE(CMsgBatch::IsEmpty()) << "the outermost scope leaves nothing behind";
}

TEST_F(MsgBatchTest, AdditionsOutsideAnyScopeAreDropped)
{
    CMsgBatch::AddText(G("丢弃"));
    CMsgBatch::AddDetail(G("丢弃"));
    EXPECT_FALSE(CMsgBatch::AddStringId(235));
    EXPECT_TRUE(CMsgBatch::IsEmpty());
    {
        CMsgBatch scope;
        CMsgBatch::AddText(CString()); // empty texts never count
        EXPECT_TRUE(CMsgBatch::AddStringId(235));
        EXPECT_TRUE(CMsgBatch::AddStringId(235, TRUE)) << "a skipped duplicate still reports collecting";
        CMsgBatch::AddText(LoadStringById(235), TRUE);
        CMsgBatch::AddText(LoadStringById(235));
        // Of the four adds of the same text two remain: the first, and the last one, which does
        // not ask for duplicates to be skipped. The two with TRUE find the text present and add
        // nothing.
        EXPECT_EQ(CMsgBatch::GetTexts().GetSize(), 2);
    }
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(U(recorder.boxes[0].text), "内存空间不够！\r\n内存空间不够！");
}

TEST_F(MsgBatchTest, DaoErrorsCarryTheirCodesAnd3146ItsExplanation)
{
    struct Case {
        LONG code;
        const char* expectedText;    // what the batch collects
        const char* expectedSummary; // GetDaoErrorText with this error alone
    };
    const std::string hint3146 = U(LoadStringById(668));
    // Rule failure 3316 keeps its own description, without a code, in both texts. The others get
    // the code appended and a summary chosen by the code; 3146 and 3420 share the general one. A
    // null expectedText marks 3146, whose text is put together below with string 668 on a second
    // line.
    const Case cases[] = {
        {3022, "键重复。 [提示码：3022]", "与当前行相同的记录已经存在。"},
        {3075, "键重复。 [提示码：3075]", "查询表达式语法错误 (操作符丢失)。 "},
        {3163, "键重复。 [提示码：3163]", "字段太小，不能接受所要添加的数据的数量。"},
        {3201, "键重复。 [提示码：3201]", "关系主表中不存在相应的记录。"},
        {3314, "键重复。 [提示码：3314]", "存在无效的数据输入。"},
        {3316, "键重复。", "键重复。"},
        {3317, "键重复。 [提示码：3317]", "某字段的值未通过有效验证。"},
        {3146, nullptr, "不能完成本次操作。"},
        {3420, "键重复。 [提示码：3420]", "不能完成本次操作。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        CMsgBatch scope;
        AddDaoError(c.code, "键重复。");
        ASSERT_EQ(CMsgBatch::GetTexts().GetSize(), 1);
        const std::string expected = c.expectedText ? c.expectedText : "键重复。 [提示码：3146]\r\n" + hint3146;
        EXPECT_EQ(U(CMsgBatch::GetTexts()[0]), expected);
        EXPECT_EQ(U(CMsgBatch::GetDaoErrorText()), c.expectedSummary);
        ASSERT_EQ(CMsgBatch::GetDaoErrorCount(), 1);
        EXPECT_EQ(CMsgBatch::GetDaoErrorCode(0), UINT(c.code));
        // Emptied before the scope ends, otherwise each case would show its message.
        CMsgBatch::Clear();
    }
}

TEST_F(MsgBatchTest, DaoErrorSummaryFollowsTheFirstCode)
{
    CMsgBatch scope;
    EXPECT_EQ(U(CMsgBatch::GetDaoErrorText()), "");
    CMsgBatch::AddText(G("其他"));
    EXPECT_EQ(U(CMsgBatch::GetDaoErrorText()), "其他\r\n") << "without DAO errors: the texts";
    CMsgBatch::Clear();
    AddDaoError(3316, "金额必须大于零。");
    // One 3316 would be summed up by its own description; with a second, neither speaks for both.
    AddDaoError(3316, "数量必须大于零。");
    EXPECT_EQ(U(CMsgBatch::GetDaoErrorText()), "某字段的值未通过有效验证。") << "two rule failures: the general text";
    CMsgBatch::Clear();
    // An error without information adds nothing.
    auto* empty = new CDaoException;
    CMsgBatch::AddDaoError(empty);
    empty->Delete();
    EXPECT_TRUE(CMsgBatch::IsEmpty());
}

TEST_F(MsgBatchTest, DetailsShowOnlyWithTextsAndThroughThePromptDialog)
{
    {
        CMsgBatch scope;
        CMsgBatch::AddDetail(G("只有细节"));
    }
    EXPECT_TRUE(recorder.boxes.empty()) << "details alone show nothing";
    EXPECT_TRUE(CMsgBatch::IsEmpty());

    CString shownTexts, shownDetails;
    CMsgBatch::SetDetailsPresenter([&](const CString& t, const CString& d) {
        shownTexts = t;
        shownDetails = d;
    });
    {
        CMsgBatch scope;
        CMsgBatch::AddText(G("数据库与项目不符。"));
        CMsgBatch::AddDetail(G("表 甲 缺少字段 乙"));
        // Both headings are added last but come out first. Lines are separated by CR LF with none
        // after the last, unlike JoinTexts, which ends each line with one.
        CMsgBatch::InsertDetailFirst(G("差异："));
        CMsgBatch::InsertTextFirst(G("检查结果"));
    }
    EXPECT_TRUE(recorder.boxes.empty()) << "texts with details go to the prompt dialog";
    EXPECT_EQ(U(shownTexts), "检查结果\r\n数据库与项目不符。");
    EXPECT_EQ(U(shownDetails), "差异：\r\n表 甲 缺少字段 乙");
}

TEST_F(MsgBatchTest, CallersTakeTheCollectedTextsOver)
{
    CMsgBatch scope;
    CMsgBatch::AddText(G("第一"));
    CMsgBatch::AddText(G("第二"));
    CString joined(G("报告：\r\n"));
    EXPECT_TRUE(CMsgBatch::JoinTexts(joined));
    EXPECT_EQ(U(joined), "报告：\r\n第一\r\n第二\r\n");
    CMsgBatch::MoveTextsToDetails();
    EXPECT_EQ(CMsgBatch::GetTexts().GetSize(), 0);
    EXPECT_EQ(U(CMsgBatch::GetDetailsText()), "第一\r\n第二\r\n");
    CString none;
    EXPECT_FALSE(CMsgBatch::JoinTexts(none));
    CMsgBatch::Clear();
    EXPECT_TRUE(CMsgBatch::IsEmpty());
}

TEST_F(MsgBatchTest, BoxTitleOfTheRuntimeIsTheCaption)
{
    CMsgBatch::SetBoxTitle(G("进销存管理"));
    {
        CMsgBatch scope;
        CMsgBatch::AddStringId(505);
    }
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(U(recorder.boxes[0].caption), "进销存管理");
}

TEST_F(MsgBatchTest, ConnectPasswordsNeverReachTheUser)
{
    {
        CMsgBatch scope;
        CMsgBatch::AddText(G("不能连接 ODBC;DATABASE=d;UID=u;PWD=秘密123;DSN=n"));
        CMsgBatch::AddDetail(G("SELECT * FROM t IN \"\" [FoxPro 3.0;DATABASE=x;pwd=abc]"));
        AddDaoError(3146, "ODBC--连接到 'DSN=n;PWD=zz' 失败。");
        // Set before the scope ends, which is when the presenter is called. The three messages
        // place the password in the middle of the connect string, before a bracket and before a
        // quote, with the key in upper and lower case. DSN=n has to survive, so the rest of the
        // string is kept.
        CMsgBatch::SetDetailsPresenter([](const CString& t, const CString& d) {
            const std::string all = U(t) + U(d);
            EXPECT_EQ(all.find("秘密123"), std::string::npos);
            EXPECT_EQ(all.find("abc"), std::string::npos);
            EXPECT_EQ(all.find("zz"), std::string::npos);
            EXPECT_NE(all.find("DSN=n"), std::string::npos);
        });
    }
}

// The server's reason rides behind the general ODBC text: the person finds
// it under the details.
TEST_F(MsgBatchTest, TheServersReasonIsShownInTheDetails)
{
    std::string details;
    {
        CMsgBatch scope;
        CDaoException* e = DaoError(3146, "ODBC调用失败。");
        CDaoErrorInfo server;
        server.m_lErrorCode = 3146;
        server.m_strDescription = G("ERROR: value too long for type character varying(10)");
        // Both entries carry code 3146; the second holds the server's wording, which has to reach
        // the details even though the first one is general.
        e->AddError(server);
        CMsgBatch::AddDaoError(e);
        e->Delete();
        CMsgBatch::SetDetailsPresenter([&](const CString&, const CString& d) { details = U(d); });
    }
    EXPECT_NE(details.find("value too long for type character varying(10)"), std::string::npos) << details;
}

TEST(BusyAnimGuard, NestedGuardsStartAndStopTheAnimationOnce)
{
    std::vector<bool> calls;
    auto previous = CBusyAnimGuard::SetAnimationHandler([&](bool run) { calls.push_back(run); });
    {
        CBusyAnimGuard outer;
        {
            CBusyAnimGuard inner;
            EXPECT_EQ(CBusyAnimGuard::GetBusyCount(), 2);
        }
        // The inner guard has come and gone without a call: the handler runs when the count leaves
        // 0 and when it returns to 0.
        EXPECT_EQ(calls, std::vector<bool>{true});
    }
    // The extra parentheses keep the macro from splitting the list at its comma.
    EXPECT_EQ(calls, (std::vector<bool>{true, false}));
    EXPECT_EQ(CBusyAnimGuard::GetBusyCount(), 0);
    // The handler is static and captures a local vector, so the earlier one is put back before the
    // test returns.
    CBusyAnimGuard::SetAnimationHandler(previous);
}

} // namespace
