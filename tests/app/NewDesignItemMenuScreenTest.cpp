// The designer on the bundled example: the 插入 menu's 新建视图... and
// 新建统计... make design items as the design tree's 新建 does, and their
// dialogs' 连接外部数据库 box makes a view over source fields or a
// statistics over another database, whose connect text the saved project
// keeps.
#include "tests/ModalAnswers.h"
#include "tests/app/ItemPropertiesScreen.h"

namespace {

constexpr int kNameEdit = 1089;
constexpr int kMultiQueryButton = 1063;

struct MenuItemCase {
    const char* menuItem;
    const char* dialogTitle;
    const char* category;
    const char* name;
    bool multiQuery;
    int kind;
    const char* typeRow; // the row naming the unit's kind, and what it reads
    const char* typeText;
};

} // namespace

TEST_F(ItemPropertiesScreen, TheInsertMenuMakesExternalViewsAndStatisticsThatKeepTheirConnectText)
{
    const MenuItemCase cases[] = {
        {"新建视图...", "新建视图", "视图", "外部视图", false, 0x1300, "单元类型", "字段单元"},
        {"新建统计...", "新建统计", "统计", "外部统计", false, 0x2500, "统计类型", "单一查询统计(外部)"},
        {"新建统计...", "新建统计", "统计", "外部多表", true, 0x2600, "统计类型", "多查询统计(外部)"},
    };
    CZarnTree& tree = frame->GetProjectWindow()->GetDesignTree();
    for (const MenuItemCase& c : cases) {
        SCOPED_TRACE(c.name);
        category = c.category;
        name = c.name;
        std::vector<QString> titles;
        ModalAnswers answers([&](QDialog* d) {
            titles.push_back(d->windowTitle());
            if (d->windowTitle() == Screen::Text(c.dialogTitle)) {
                AppTest::DialogControl<QLineEdit>(d, kNameEdit)->setText(Screen::Text(c.name));
                if (c.multiQuery)
                    AppTest::DialogControl<QAbstractButton>(d, kMultiQueryButton)->click();
                EXPECT_TRUE(Screen::Press(d, "连接外部数据库"));
            }
            Screen::Press(d, "确定");
        });
        ASSERT_TRUE(Screen::Choose(frame, {"插入", c.menuItem}));
        Screen::Settle();
        ASSERT_GE(titles.size(), 1u);
        EXPECT_EQ(titles[0], Screen::Text(c.dialogTitle));
        const int kind =
            (c.kind & 0xF000) == 0x1000 ? tree.GetViewKindByName(G(c.name)) : tree.GetStatKindByName(G(c.name));
        EXPECT_EQ(kind, c.kind);

        const std::vector<int> empty = EmptyNodes();
        ASSERT_GE(empty.size(), 2u);
        ClickNode(empty[0]);
        EXPECT_EQ(Row(c.typeRow), c.typeText);
        if (c.kind != 0x2600) {
            ASSERT_TRUE(Screen::TypeInGridRow(grid, "连接字串", "DSN=外部;UID=甲"));
            ClickNode(empty[1]);
            EXPECT_EQ(ItemText(FormText::ConnectString), "DSN=外部;UID=甲");
        }
        Reopen();
        EXPECT_EQ(doc->GetItemKindFlags(), DWORD(c.kind)) << "the saved project keeps the kind";
        if (c.kind != 0x2600) {
            EXPECT_EQ(ItemText(FormText::ConnectString), "DSN=外部;UID=甲") << "and the connect text";
        }
    }
}
