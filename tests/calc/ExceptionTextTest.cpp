// The user texts of file and database exceptions.
#include "calc/ExceptionText.h"
#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "platform/dao/DaoException.h"

#include <gtest/gtest.h>

namespace {

// Turns a UTF-8 literal into a CString so that it can be compared with the texts returned.
CString U(const char* utf8) { return CString::FromUtf8(utf8); }

TEST(ExceptionText, FileCausesNameTheFileOnlyWhereTheTextSaysSo)
{
    struct Case {
        int cause;
        const char* text;
    } const cases[] = {
        {CFileException::generic, "文件操作失败！"},
        {CFileException::fileNotFound, "文件/d/a.ddp未找到！"},
        {CFileException::accessDenied, "文件/d/a.ddp不能存取！"},
        {CFileException::diskFull, "磁盘已满！"},
        {CFileException::endOfFile, "已到文件/d/a.ddp的末尾！"},
        {CFileException::sharingViolation, "SHARE.EXE 未装载，或共享区域已锁住！"},
    };
    for (const Case& c : cases) {
        // Each exception carries the path, so the cases whose text lacks it show that the cause
        // decides whether the file is named. The -1 appears in none of the texts.
        CFileException e(c.cause, -1, "/d/a.ddp");
        EXPECT_EQ(GetFileExceptionText(&e), U(c.text)) << c.cause;
    }
}

TEST(ExceptionText, DaoErrorWithCodeAndTheExplanationOf3146)
{
    CDaoException e;
    CDaoErrorInfo info;
    info.m_lErrorCode = 3146;
    info.m_strDescription = "ODBC--call failed.";
    e.AddError(info);
    // The second argument asks for a message box and the third for the error code after the
    // description. Code 3146 also gets an explanation on a line of its own; 3022 below gets only
    // the code.
    const CString text = GetDaoExceptionText(&e, FALSE, TRUE);
    EXPECT_EQ(text, "ODBC--call failed." + U(" [提示码：3146]\r\n")
                        + U("记录重复、必填字段为空、其关系主表中没有相应的记录或用户没有相应操作权限等原因会导致记录添加或更改失败(ODBC调用失败)。"));

    CDaoException other;
    info.m_lErrorCode = 3022;
    info.m_strDescription = "dup";
    other.AddError(info);
    EXPECT_EQ(GetDaoExceptionText(&other, FALSE, FALSE), "dup");
    EXPECT_EQ(GetDaoExceptionText(&other, FALSE, TRUE), "dup" + U(" [提示码：3022]"));
}

TEST(ExceptionText, DaoErrorWithoutInformationShowsNothing)
{
    int shown = 0;
    // The handler stands in for the message box: it counts the calls and answers IDOK, so the test
    // does not wait for a user.
    const MessageBoxHandler previous = SetMessageBoxHandler([&](const MessageBoxRequest&) {
        ++shown;
        return IDOK;
    });
    CDaoException empty;
    EXPECT_TRUE(GetDaoExceptionText(&empty, TRUE, TRUE).IsEmpty());
    CDaoException e;
    CDaoErrorInfo info;
    info.m_lErrorCode = 7;
    info.m_strDescription = "x";
    e.AddError(info);
    GetDaoExceptionText(&e, TRUE, FALSE);
    // The handler refers to the local counter, so the previous one is put back before the test
    // returns.
    SetMessageBoxHandler(previous);
    // One box for two calls: the exception with an error showed it, the empty one did not.
    EXPECT_EQ(shown, 1);
}

} // namespace
