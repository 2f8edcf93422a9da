// What the link layer says when it refuses: every message reads as written,
// in the program's own text encoding, whatever path or name it carries.
#include "platform/odbc/DbfTable.h"
#include "platform/odbc/IsamLink.h"
#include "platform/odbc/OdbcConnectString.h"
#include "platform/odbc/OdbcError.h"
#include "platform/odbc/ParadoxTable.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <fstream>
#include <functional>
#include <string>

namespace {

// Gives back the raised text as UTF-8, so it can be compared with the literals below. A call that
// raises nothing yields a sentence matching no expected text, so its case fails; an exception of
// another type passes through and fails the test.
std::string Shown(const std::function<void()>& raise)
{
    try {
        raise();
    } catch (const OdbcError& e) {
        return e.Text().ToUtf8();
    }
    return "(nothing raised)";
}

TEST(LinkErrorText, EveryFileSourceRefusalReadsAsWritten)
{
    // Deleted with its contents when it goes out of scope, so it has to outlive the cases that
    // open files in it.
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString() + "/资料";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    const std::string shortFile = folder + "/短.dbf";
    // Two bytes are fewer than a table header needs, which brings on the "too short" refusal
    // rather than a missing file.
    std::ofstream(shortFile) << "ab";
    const std::string shortTable = folder + "/短.db";
    std::ofstream(shortTable) << "ab";
    const std::string missing = folder + "/没有.dbf";
    // The same folder in the program's own encoding, for the connect strings; the table
    // constructors take the UTF-8 path.
    const CString gbkFolder = CString::FromUtf8(folder);

    struct Case {
        const char* what;
        std::function<void()> raise;
        std::string text;
    };
    // The lambdas hold the paths by reference and run only in the loop below, while those locals
    // are still alive.
    const Case cases[] = {
        {"unknown kind", [] { CheckIsamSource(CString::FromUtf8("文本 1.0;DATABASE=/tmp")); },
         "找不到可安装的 ISAM（文本 1.0）"},
        {"missing folder", [&] { CheckIsamSource("dBase IV;DATABASE=" + gbkFolder + CString::FromUtf8("/无")); },
         "'" + folder + "/无' 不是一个有效的路径"},
        {"connect too long", [] { OdbcConnectString::Parse(CString('a', 400), true); }, "连接字串太长"},
        {"missing table", [&] { ListIsamColumns("dBase IV;DATABASE=" + gbkFolder, CString::FromUtf8("货品")); },
         "找不到表 '货品'"},
        {"missing dBase file", [&] { DbfTable table(missing); }, "找不到文件 '" + missing + "'"},
        {"damaged dBase file", [&] { DbfTable table(shortFile); },
         "外部表 '" + shortFile + "' 不是预期的格式（文件太短）"},
        {"damaged Paradox file", [&] { ParadoxTable table(shortTable); },
         "外部表 '" + shortTable + "' 不是预期的格式（文件太短）"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Shown(c.raise), c.text) << c.what;
}

} // namespace
