/*
 * Compares the string table built into the program with res/strings.txt, then checks single
 * lookups and placeholder replacement. The file is parsed here independently of the table, so a
 * text changed on one side alone shows up as a difference. Texts are compared as UTF-8, although
 * the loaded strings hold GBK bytes.
 */
#include "tests/SourceDir.h"
#include "platform/core/String.h"
#include "platform/core/StringTable.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

namespace {

// The texts of res/strings.txt, unescaped, by id.
std::map<UINT, std::string> ReadTableFile()
{
    std::map<UINT, std::string> table;
    std::ifstream in(std::string(TestSourceDir()) + "/res/strings.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        // A line is a decimal id, a tab and the text, so every line that is neither blank nor a
        // comment needs its tab.
        const size_t tab = line.find('\t');
        std::string text;
        for (size_t i = tab + 1; i < line.size(); ++i) {
            // A backslash that ends the line has nothing to escape and is kept.
            if (line[i] != '\\' || i + 1 == line.size()) {
                text += line[i];
                continue;
            }
            const char e = line[++i];
            // After a backslash, a character other than n, r or t stands for itself, so a doubled
            // backslash gives one.
            text += e == 'n' ? '\n' : e == 'r' ? '\r' : e == 't' ? '\t' : e;
        }
        table[UINT(std::stoul(line.substr(0, tab)))] = text;
    }
    return table;
}

TEST(StringTable, CompiledTableMatchesTheResourceFile)
{
    const auto file = ReadTableFile();
    // A file that did not open gives an empty map, and the loop below would then compare nothing.
    ASSERT_GT(file.size(), 400u);
    const std::vector<UINT> ids = StringTableIds();
    // The loop only visits ids from the file; an id found only in the compiled table shows up in
    // this count.
    EXPECT_EQ(ids.size(), file.size());
    for (const auto& [id, text] : file) {
        bool lossy = false;
        const CString loaded = LoadStringById(id);
        EXPECT_EQ(loaded.ToUtf8(&lossy), text) << "id " << id;
        EXPECT_FALSE(lossy) << "id " << id << " has characters GBK cannot hold";
    }
}

TEST(StringTable, TextsByIdAreGbk)
{
    struct Case { UINT id; const char* utf8; };
    const Case cases[] = {
        {117, "文件格式不对，Vantu不能读取该文档！"},
        {154, "未知异常！"},
        {235, "内存空间不够！"},
        {251, "不能创建临时文件。"},
        {390, "系统版本太低，不能读取该文件！"},
        {348, "此次表单扩展将导致表单结构变化。\n终止扩展。"},
        {688, "删除当前记录将使该记录信息永远丢失。\r\n确实要删除当前记录吗？"},
        {512, "计算公式错误。单击\"详细信息\"查看具体原因。 "},
        {310, "    "},
        {57344, "Vantu"},
    };
    for (const Case& c : cases) {
        CString s;
        ASSERT_TRUE(s.LoadString(c.id)) << c.id;
        EXPECT_EQ(s.ToUtf8(), c.utf8) << c.id;
    }
    // Loaded texts are GBK bytes: 内存 is C4 DA B4 E6.
    EXPECT_EQ(LoadStringById(235).Left(4), CString("\xC4\xDA\xB4\xE6"));
}

TEST(StringTable, MissingIdsLoadNothing)
{
    CString s("kept");
    EXPECT_FALSE(s.LoadString(1));
    EXPECT_FALSE(HasStringId(0));
    EXPECT_TRUE(LoadStringById(0xFFFF).IsEmpty());
    EXPECT_TRUE(HasStringId(61699));
}

TEST(StringTable, FormatStringReplacesNumberedPlaceholdersOnce)
{
    CString out;
    // Inserted text is not scanned again, so the %1 inside the second argument survives.
    AfxFormatString2(out, 702, "a.ddp", "b%1.mdb");
    EXPECT_EQ(out.ToUtf8(), "数据库项目“a.ddp”不能与数据库“b%1.mdb”建立连接。");
    AfxFormatString1(out, 61699, CString::FromUtf8("表一.tbs"));
    EXPECT_EQ(out.ToUtf8(), "是否保存对 表一.tbs 的更改？");
    // A bare "%" is another placeholder kind and stays.
    AfxFormatString1(out, 222, "x");
    EXPECT_EQ(out.ToUtf8(), "文件%未找到！");
    // %2 has no argument and stays. In "%%1" the first percent sign is plain text and the %1 after
    // it is replaced.
    EXPECT_EQ(ReplacePlaceholders("%1%2%%1", "A"), CString("A%2%A"));
}

} // namespace
