/*
 * Builds and throws the database layer's exceptions and finds the message for each code.
 * ThrowDaoError fills a new exception through AddError, main error first and then the details, and
 * throws it as a pointer. A catcher reads the current error through m_pErrorInfo, moves it with
 * GetErrorInfo and gets its text from GetErrorMessage.
 */
#include "platform/dao/DaoException.h"

#include "platform/dao/DaoConstants.h"

#include <cstring>
#include <map>

IMPLEMENT_DYNAMIC(CDaoException, CException)

namespace {

// Built on the first call and kept for the life of the program. It also covers codes that have no
// daoerr constant, such as 3018.
const std::map<LONG, const char*>& Descriptions()
{
    static const std::map<LONG, const char*> table = {
        {3, "没有返回值的调用。"},
        {5, "无效的过程调用或参数。"},
        {6, "溢出。"},
        {11, "除数为零。"},
        {13, "类型不匹配。"},
        {94, "无效使用 Null。"},
        {3001, "无效的参数。"},
        {3008, "表已被其他用户或记录集以排他方式打开，无法使用。"},
        {3010, "表已经存在。"},
        {3018, "找不到字段。"},
        {3020, "没有先调用 AddNew 或 Edit 就调用了 Update 或 CancelUpdate。"},
        {3021, "无当前记录。"},
        {3022, "由于将在索引、主键或关系中创建重复的值，对表的更改未成功。请更改重复数据的字段，删除索引，或重新定义索引以允许重复的值，然后再试。"},
        {3024, "找不到文件。"},
        {3026, "磁盘已满！这次的更改没有存入数据库，已存储的数据没有丢失。"},
        {3027, "不能更新。数据库或对象为只读。"},
        {3031, "不是有效的密码。"},
        {3034, "试图在未开始事务的情况下提交或回滚事务。"},
        {3043, "读写磁盘时出错（磁盘可能已满）。这次的更改没有存入数据库，已存储的数据没有丢失。"},
        {3044, "不是有效的路径。"},
        {3045, "不能使用文件，文件已在使用中。"},
        {3058, "索引或主键不能包含空值（Null）。"},
        {3061, "参数不足。"},
        {3075, "查询表达式中有语法错误。"},
        {3078, "找不到输入表或查询。"},
        {3085, "表达式中有未定义的函数。"},
        {3112, "记录无法读取；没有读取权限。"},
        {3142, "在 SQL 语句结尾之后找到字符。"},
        {3146, "ODBC 调用失败。"},
        {3159, "不是有效的书签。"},
        {3163, "字段太小，不能接受要添加的数据量。请尝试插入或粘贴较少的数据。"},
        {3164, "不能更新字段。"},
        {3167, "记录已被删除。"},
        {3170, "找不到可安装的 ISAM。"},
        {3200, "因为表中包含相关记录，不能删除或改变该记录。"},
        {3201, "因为表中需要一个相关记录，所以不能添加或更改记录。"},
        {3204, "数据库已存在。"},
        {3211, "数据库引擎无法锁定表，因为它已被其他人或进程使用。"},
        {3219, "无效的操作。"},
        {3251, "对于这种类型的对象，操作无效。"},
        {3265, "在集合中找不到项目。"},
        {3314, "字段不能包含空值（Null）。请为该字段输入一个值。"},
        {3315, "字段不能是零长度字符串。"},
        {3316, "违反了表级有效性规则。"},
        {3317, "一个或多个值违反了字段或表的有效性规则。"},
        {3343, "不可识别的数据库格式。"},
        {3349, "数值字段溢出。"},
        {3356, "该数据库已被其他用户以独占方式打开，或者无权查看其数据。"},
        {3420, "对象无效或不再被设置。"},
        {3621, "在以共享方式打开的数据库上不能更改密码。"},
    };
    return table;
}

} // namespace

CDaoException::CDaoException() = default;
CDaoException::~CDaoException() = default;

// A code missing from the table gets the general text, so the result is never empty for want of an
// entry. The literals are UTF-8 and are converted here.
CString CDaoException::DescriptionOf(LONG code)
{
    const auto& table = Descriptions();
    const auto it = table.find(code);
    return CString::FromUtf8(it != table.end() ? it->second : "数据库引擎发生错误。");
}

void CDaoException::AddError(const CDaoErrorInfo& info)
{
    m_errors.push_back(info);
    // Only the first error becomes the current one and sets m_scode; later ones wait in the list.
    if (m_errors.size() == 1) {
        m_current = info;
        m_pErrorInfo = &m_current;
        m_scode = info.m_lErrorCode;
    }
}

// An index out of range leaves the current error as it was. m_scode stays with the first error
// whichever is chosen.
void CDaoException::GetErrorInfo(int index)
{
    if (index < 0 || index >= int(m_errors.size()))
        return;
    // Copied rather than pointed to, because the list may move its elements when another error is
    // added.
    m_current = m_errors[size_t(index)];
    m_pErrorInfo = &m_current;
}

BOOL CDaoException::GetErrorMessage(char* lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    // Set before the checks, so the caller gets a defined value even when FALSE is returned.
    if (pnHelpContext)
        *pnHelpContext = 0;
    if (!m_pErrorInfo || !lpszError || nMaxError == 0)
        return FALSE;
    return CopyMessage(m_pErrorInfo->m_strDescription, lpszError, nMaxError, pnHelpContext);
}

// Whoever catches the pointer must Delete it or throw it on. Code 3022 with two detail texts gives
// three errors, all with that code: index 0 holds the main description and index 2 the second
// detail.
void ThrowDaoError(LONG code, const CString& description, const std::vector<CString>& detail)
{
    auto* e = new CDaoException;
    CDaoErrorInfo info;
    info.m_lErrorCode = code;
    info.m_strSource = "DAO.Database";
    info.m_strDescription = description.IsEmpty() ? CDaoException::DescriptionOf(code) : description;
    e->AddError(info);
    for (const CString& text : detail) {
        CDaoErrorInfo more;
        more.m_lErrorCode = code;
        more.m_strSource = "DAO.Database";
        more.m_strDescription = text;
        e->AddError(more);
    }
    throw e;
}
