// The menu bars. Item positions matter: the appearance file's menu states
// count them.
#include "platform/ui/Menu.h"
#include "res/ResourceIds.h"

#include <initializer_list>
#include <span>
#include <vector>

namespace {

// The rows are flat: depth, command, text, flags. A separator has command 0 and no text, yet it
// still takes up a position, so adding or removing one shifts the items after it just as a command
// would. Rows that leave out the flags get zero, which is a plain enabled text item.
constexpr UINT S = MF_SEPARATOR;
// A popup row has command 0 and owns the rows after it that are one level deeper, until a row of
// its own depth or less. In kMainMenu the row 最近数据库 at depth 1 owns 426 at depth 2, and the next
// row at depth 1 ends that submenu. Moving a popup therefore means moving its deeper rows with it.
constexpr UINT P = MF_POPUP;
// The greyed rows still carry a command number, such as 426, 33108 and 57616, so they can be
// addressed by command as well as by position. The first two are the single entry of their
// submenu, which keeps that submenu from being empty.
constexpr UINT G = MF_GRAYED;

// The runtime program's menu bar.
const MenuItemTemplate kMainMenu[] = {
    {0, 0, "文件(&F)", P},
    {1, 32989, "打开数据库..."},
    {1, 33105, "打开数据库集..."},
    {1, 33034, "关闭"},
    {1, 0, nullptr, S},
    {1, 57607, "打印(&P)...\tCtrl+P"},
    {1, 57609, "打印预览(&V)..."},
    {1, 57606, "打印设置(&R)..."},
    {1, 32861, "页面设置..."},
    {1, 32987, "保存图像(&S)..."},
    {1, 0, nullptr, S},
    {1, 0, "最近数据库", P},
    {2, 426, "最近数据库", G},
    {1, 0, "最近数据库集", P},
    {2, 33108, "最近数据库集", G},
    {1, 0, nullptr, S},
    {1, 57665, "退出(&X)"},

    {0, 0, "编辑(&E)", P},
    {1, 57643, "撤消(&U)\tCtrl+Z"},
    {1, 57644, "重复(&R)\tCtrl+Y"},
    {1, 33070, "全部撤消\tCtrl+A"},
    {1, 0, nullptr, S},
    {1, 57635, "剪切(&T)\tCtrl+X"},
    {1, 57634, "复制(&C)\tCtrl+C"},
    {1, 57637, "粘贴(&P)\tCtrl+V"},

    {0, 0, "视图(&V)", P},
    {1, 32981, "工具条"},
    {1, 32988, "向导窗口\tCtrl+D"},
    {1, 33079, "标尺(&S)"},

    {0, 0, "浏览(&N)", P},
    {1, 32951, "下一个记录(&N)"},
    {1, 32952, "上一个记录(&P)"},
    {1, 32953, "第一个记录(&F)"},
    {1, 32954, "末一个记录(&L)"},
    {1, 0, nullptr, S},
    {1, 32979, "前一查询"},
    {1, 32980, "后一查询"},
    {1, 0, nullptr, S},
    {1, 32991, "关闭浏览"},

    {0, 0, "数据(&D)", P},
    {1, 32955, "添加新记录(&A)"},
    {1, 0, nullptr, S},
    {1, 32949, "查询..."},
    {1, 33012, "查找..."},
    {1, 0, nullptr, S},
    {1, 32956, "删除当前记录(&D)"},
    {1, 32969, "删除所有记录(&W)"},
    {1, 33162, "删除记录..."},
    {1, 0, nullptr, S},
    {1, 32971, "升序排列"},
    {1, 32973, "降序排列"},
    {1, 33042, "排序..."},
    {1, 0, nullptr, S},
    {1, 32970, "刷新"},
    {1, 0, nullptr, S},
    {1, 0, "插入(&I)", P},
    {2, 32866, "图像(&P)..."},
    {2, 32986, "图元(&M)..."},
    {2, 57856, "对象(&N)..."},
    {1, 33080, "添加到..."},
    {1, 0, nullptr, S},
    {1, 33158, "保存..."},
    {1, 33064, "属性信息..."},

    {0, 0, "工具(&T)", P},
    {1, 33051, "创建走势图..."},
    {1, 33163, "创建交叉统计..."},
    {1, 0, nullptr, S},
    {1, 33061, "删除走势图..."},
    {1, 33077, "删除记录列表..."},
    {1, 33159, "删除保存的查询..."},
    {1, 0, nullptr, S},
    {1, 33106, "数据库项目集..."},
    {1, 0, nullptr, S},
    {1, 33009, "数据库整修..."},
    {1, 33011, "索引..."},
    {1, 0, nullptr, S},
    {1, 33014, "用户管理..."},
    {1, 33016, "更改口令..."},
    {1, 0, nullptr, S},
    {1, 33043, "选项..."},
    {1, 33005, "数据传递..."},
    {1, 33176, "数据迁移..."},
    {1, 0, nullptr, S},
    {1, 33072, "输出到Excel..."},
    {1, 33165, "保存为Excel文件..."},
    {1, 33175, "保存为文本文件..."},

    {0, 0, "帮助(&H)", P},
    {1, 57667, "帮助信息(&H)"},
    {1, 33104, "当前数据库帮助", G},
    {1, 0, nullptr, S},
    {1, 324, "今日提示..."},
    {1, 0, nullptr, S},
    {1, 57664, "关于Vantu信息系统(&A)..."},
};

// The designer's menu bar while no document window is active.
const MenuItemTemplate kDesignerMainMenu[] = {
    {0, 0, "文件(&F)", P},
    {1, 57600, "新建(&N)\tCtrl+N"},
    {1, 57601, "打开(&O)...\tCtrl+O"},
    {1, 57606, "打印设置(&R)..."},
    {1, 0, nullptr, S},
    {1, 57616, "最近文件", G},
    {1, 0, nullptr, S},
    {1, 57665, "退出(&X)"},

    {0, 0, "查看(&V)", P},
    {1, 59392, "工具栏(&T)"},
    {1, 32864, "表格工具(&B)"},
    {1, 59393, "状态栏(&S)"},
    {1, 0, nullptr, S},
    {1, 32978, "浏览视图"},

    {0, 0, "帮助(&H)", P},
    {1, 57667, "帮助信息(&H)"},
    {1, 0, nullptr, S},
    {1, 324, "今日提示..."},
    {1, 0, nullptr, S},
    {1, 57664, "关于Vantu设计系统(&A)..."},
};

// The document menu: the menu bar while a document window is active.
const MenuItemTemplate kDocumentMenuHead[] = {
    {0, 0, "文件(&F)", P},
    {1, 57600, "新建(&N)\tCtrl+N"},
    {1, 57601, "打开(&O)...\tCtrl+O"},
    {1, 57602, "关闭(&C)"},
    {1, 57603, "保存(&S)\tCtrl+S"},
    {1, 57604, "另存为(&A)..."},
    {1, 0, nullptr, S},
    {1, 32861, "页面设置..."},
    {1, 57607, "打印(&P)...\tCtrl+P"},
    {1, 57609, "打印预览(&V)"},
    {1, 57606, "打印设置(&R)..."},
    {1, 0, nullptr, S},
    {1, 57612, "传送(&D)..."},
    {1, 0, nullptr, S},
    {1, 57616, "最近文件", G},
    {1, 0, nullptr, S},
    {1, 57665, "退出(&X)"},

    {0, 0, "编辑(&E)", P},
    {1, 57643, "撤消(&U)\tCtrl+Z"},
    {1, 57644, "重复(&R)\tCtrl+Y"},
    {1, 0, nullptr, S},
    {1, 57635, "剪切(&T)\tCtrl+X"},
    {1, 57634, "复制(&C)\tCtrl+C"},
    {1, 57637, "粘贴(&P)\tCtrl+V"},
    {1, 0, nullptr, S},
    {1, 32930, "复制表单"},
    {1, 32931, "粘贴表单..."},
    {1, 0, nullptr, S},
    {1, 57636, "查找..."},
    {1, 32919, "查找下一个"},
    {1, 32920, "查找上一个"},
    {1, 0, nullptr, S},
    {1, 57856, "插入新对象(&N)..."},
    {1, 57857, "链接(&K)..."},
    {1, 57872, "对象操作"},
    {1, 33137, "删除对象(&D)"},
    {1, 0, nullptr, S},
    {1, 0, "工具", P},
    {2, 32824, "画笔(&E)"},
    {2, 32825, "橡皮(&S)"},
    {2, 32944, "格式刷"},
    {2, 32946, "填充瓶"},
    {1, 0, nullptr, S},
    {1, 32870, "移动线(&M)..."},
    {1, 0, "移动标记线", P},
    {2, 32907, "向左\tCtrl+←"},
    {2, 32908, "向右\tCtrl+→"},
    {2, 32909, "向上\tCtrl+↑"},
    {2, 32910, "向下\tCtrl+↓"},
    {1, 32921, "以缺省数据填充当前记录"},

    {0, 0, "查看(&V)", P},
    {1, 59392, "工具栏(&T)"},
    {1, 32864, "表格工具(&B)"},
    {1, 32988, "项目窗口"},
    {1, 0, nullptr, S},
    {1, 59393, "状态栏(&S)"},
    {1, 0, nullptr, S},
    {1, 32933, "标尺(&R)"},
    {1, 0, nullptr, S},
    {1, 32978, "浏览视图"},
};

// The 插入 menu of the document menu, in two versions the current form
// switches between: the grid forms' edits of cells, lines and tables, or
// the record area's columns and rows of a record-bound form; both end in
// the form list's own entries.
const MenuItemTemplate kInsertHead[] = {{0, 0, "插入(&I)", P}};
// These rows start at depth 1 and so have no popup of their own: they must follow kInsertHead when
// joined. The last separator parts them from kFormInsertItems. With separators counted there are
// twelve items at depth 1, positions 0 to 11, so 插入表单 from the next part lands at position 12.
const MenuItemTemplate kGridInsertItems[] = {
    {1, 0, "增加列", P},
    {2, 32771, "于表左(&L)"},
    {2, 32772, "于表右(&R)"},
    {1, 0, "增加行", P},
    {2, 32774, "于表顶(&T)"},
    {2, 32775, "于表底(&B)"},
    {1, 0, "插入列", P},
    {2, 32776, "空列(&E)"},
    {2, 32777, "左对照(&L)"},
    {2, 32779, "右对照(&R)"},
    {1, 0, "插入行", P},
    {2, 32780, "空行(&E)"},
    {2, 32781, "上对照(&U)"},
    {2, 32782, "下对照(&L)"},
    {1, 0, nullptr, S},
    {1, 0, "合并", P},
    {2, 32783, "垂直合并(&H)"},
    {2, 32784, "水平合并(&V)"},
    {1, 0, "分解", P},
    {2, 32790, "垂直分解(&V)"},
    {2, 32791, "水平分解(&H)"},
    {2, 32792, "分解(&S)..."},
    {1, 0, "删除", P},
    {2, 32785, "左列(&L)"},
    {2, 32786, "右列(&R)"},
    {2, 32787, "上行(&U)"},
    {2, 32788, "下行(&L)"},
    {2, 32789, "表线(&S)"},
    {1, 32793, "融合(&M)\tCtrl+R"},
    {1, 0, nullptr, S},
    {1, 32794, "斜线(&O)..."},
    {1, 0, nullptr, S},
};
// The counterpart of kGridInsertItems, again without a popup row and closed by a separator. It has
// seven items at depth 1, so 插入表单 follows at position 7 here and at 12 in the grid version. Code
// that finds the shared entries by position has to know which version is in place; the command
// number is the same in both. The six commands also appear in kRegularInsert, one level deeper.
const MenuItemTemplate kBoundInsertItems[] = {
    {1, 32895, "插入列..."},
    {1, 32897, "删除当前列"},
    {1, 32893, "插入行..."},
    {1, 32896, "删除当前行"},
    {1, 32902, "插入子行..."},
    {1, 32900, "删除当前子行"},
    {1, 0, nullptr, S},
};
// Shared by the two versions of the Insert menu, so a change here reaches both, and the document
// menu too. The separator at depth 2 belongs to the 页眉页脚 submenu and does not count among the
// positions of the Insert menu itself.
const MenuItemTemplate kFormInsertItems[] = {
    {1, 32826, "插入表单(&I)..."},
    {1, 32886, "删除当前表单"},
    {1, 0, nullptr, S},
    {1, 0, "页眉页脚", P},
    {2, 32911, "添加页眉"},
    {2, 32912, "添加页脚"},
    {2, 0, nullptr, S},
    {2, 32914, "删除页眉"},
    {2, 32915, "删除页脚"},
    {1, 0, nullptr, S},
    {1, 33180, "新建数据表..."},
    {1, 33181, "新建视图..."},
    {1, 33182, "新建统计..."},
    {1, 33183, "新建事件..."},
};

// The first row is back at depth 0, which ends the Insert popup joined before it. In the whole bar
// 文件, 编辑 and 查看 are popups 0 to 2, 插入 is 3, and the tail gives 格式 4, 高级 5, 窗口 6 and 帮助 7. Either
// Insert version is one popup at depth 0, so exchanging them leaves these numbers as they are.
const MenuItemTemplate kDocumentMenuTail[] = {
    {0, 0, "格式(&M)", P},
    {1, 57696, "字体(&F)...\tCtrl+F"},
    {1, 0, "字体风格", P},
    {2, 32845, "黑体(&B)"},
    {2, 32846, "斜体(&I)"},
    {2, 32847, "下划线(&U)"},
    {2, 32848, "常规(&N)"},
    {2, 32849, "删除线(&D)"},
    {1, 32796, "行间距(&D)..."},
    {1, 0, "对齐模式", P},
    {2, 32803, "左对齐(&L)"},
    {2, 32804, "中对齐(&C)"},
    {2, 32805, "右对齐(&R)"},
    {2, 32806, "撑满(&J)"},
    {1, 0, "上下位置", P},
    {2, 32807, "居上(&U)"},
    {2, 32808, "居中(&C)"},
    {2, 32809, "居下(&L)"},
    {1, 0, nullptr, S},
    {1, 32797, "表线(&L)..."},
    {1, 32798, "表行高度(&R)..."},
    {1, 32799, "表列宽度(&W)..."},
    {1, 32879, "平均行高"},
    {1, 32880, "平均列宽"},
    {1, 0, "表线隐藏模式", P},
    {2, 32827, "隐藏(&H)"},
    {2, 32828, "显示(&S)"},
    {2, 32829, "隐藏全部表线(&A)"},
    {2, 32830, "显示全部表线(&L)"},
    {1, 0, nullptr, S},
    {1, 32800, "单元背景(&B)...\tCtrl+B"},
    {1, 0, "图像", P},
    {2, 32866, "图像(&P)..."},
    {2, 0, nullptr, S},
    {2, 32868, "扩展模式(&S)"},
    {2, 32869, "组合模式(&C)"},
    {1, 33071, "图元..."},
    {1, 32938, "窗口背景..."},
    {1, 0, nullptr, S},
    {1, 32801, "单元内框(&I)..."},
    {1, 32802, "数值格式(&N)..."},
    {1, 32932, "设置组合表单行间距..."},

    {0, 0, "高级(&A)", P},
    {1, 32811, "全部选择(&A)"},
    {1, 32812, "选择计算输出单元(&O)"},
    {1, 32813, "选择计算单元(&U)"},
    {1, 0, nullptr, S},
    {1, 32818, "求和(&S)"},
    {1, 32819, "均值(&A)"},
    {1, 32820, "累积(&P)"},
    {1, 32821, "最大值(&M)"},
    {1, 32822, "最小值(&N)"},
    {1, 32823, "个数(&C)"},
    {1, 32814, "计算公式(&F)..."},
    {1, 32815, "取消计算[&C]"},
    {1, 0, nullptr, S},
    {1, 0, "排序", P},
    {2, 32872, "按字符升序排列"},
    {2, 32873, "按字符降序排列"},
    {2, 32877, "按数值升序排列"},
    {2, 32878, "按数值降序排列"},
    {1, 0, nullptr, S},
    {1, 32948, "创建数据库..."},
    {1, 33005, "数据传递..."},
    {1, 33176, "数据迁移..."},
    {1, 0, nullptr, S},
    {1, 33050, "标签..."},
    {1, 33177, "定制界面..."},
    {1, 32994, "计算测试..."},

    {0, 0, "窗口(&W)", P},
    {1, 57650, "层叠(&C)"},
    {1, 57651, "平铺(&T)"},
    {1, 57649, "排列图标(&A)"},

    {0, 0, "帮助(&H)", P},
    {1, 57667, "帮助信息(&H)"},
    {1, 0, nullptr, S},
    {1, 324, "今日提示..."},
    {1, 0, nullptr, S},
    {1, 57664, "关于Vantu设计系统(&A)..."},
};

// The context menu of a cell (PopupInDBTable): the field, unit, union and
// sub-structure settings.
const MenuItemTemplate kCellMenu[] = {
    {0, 0, "PopupInDBTable", P},
    {1, 0, "单元", P},
    {2, 32968, "设置数据类型..."},
    {2, 32967, "设置字段名称..."},
    {2, 32966, "设置单元序号..."},
    {2, 32992, "设置字典信息..."},
    {2, 33131, "选项按钮..."},
    {2, 33069, "竖排显示..."},
    {2, 33067, "自动用户名..."},
    {2, 33068, "记录提示..."},
    {2, 32957, "序列打印单元..."},
    {1, 0, "联合", P},
    {2, 33002, "设置联合..."},
    {2, 33003, "删除联合"},
    {2, 33004, "删除所有联合"},
    {1, 0, "从属结构", P},
    {2, 33129, "设置从属结构"},
    {2, 33133, "删除从属结构"},
};

// The record list's context menus: its column, row, appearance and list
// commands; a long-binary column is neither sorted nor formatted.
const MenuItemTemplate kRecordListPopup[] = {
    {0, 0, "PopupForRecView", P},
    {1, 33026, "升序排列"},
    {1, 33027, "降序排列"},
    {1, 33042, "排序..."},
    {1, 0, nullptr, S},
    {1, 33044, "隐藏列"},
    {1, 33045, "显示列"},
    {1, 0, nullptr, S},
    {1, 33020, "左对齐"},
    {1, 33021, "中对齐"},
    {1, 33022, "右对齐"},
    {1, 33023, "居上"},
    {1, 33024, "居中"},
    {1, 33025, "居下"},
    {1, 0, nullptr, S},
    {1, 33028, "内容..."},
    {1, 33029, "数据格式..."},
    {1, 33030, "设置行高..."},
    {1, 33078, "标题..."},
    {1, 0, "字体设置", P},
    {2, 33075, "标题..."},
    {2, 33081, "行号..."},
    {1, 33074, "背景颜色..."},
    {1, 33086, "序号"},
    {1, 33172, "列宽适应"},
    {1, 0, nullptr, S},
    {1, 32953, "第一个记录(&F)"},
    {1, 32952, "上一个记录(&P)"},
    {1, 32951, "下一个记录(&N)"},
    {1, 32954, "末一个记录(&L)"},
    {1, 0, nullptr, S},
    {1, 32970, "刷新"},
    {1, 33062, "走势图..."},
    {1, 33064, "属性信息..."},
};
// Like the other context menus this is one popup at depth 0 with the commands below it, so the
// menu to show is the popup at position 0 of the resource. The commands 33044, 33045 and 32970 are
// the same as in kRecordListPopup.
const MenuItemTemplate kHintGridPopup[] = {
    {0, 0, "PopuForRecViewCtrl", P}, {1, 32955, "添加记录(&A)"}, {1, 33044, "隐藏列"}, {1, 33045, "显示列"},
    {1, 32970, "刷新"},
};
// Beside the sorting, alignment and format rows, this table also leaves out 33062 and 33064 of
// kRecordListPopup. It adds 33094, in a submenu of its own at the top, and 33095. The remaining
// rows repeat the other table with the same commands, so a change to one of them has to be made in
// both places.
const MenuItemTemplate kRecordListBinaryPopup[] = {
    {0, 0, "PopupForLBOInRecView", P},
    {1, 0, "对象实体", P},
    {2, 33094, "打开"},
    {1, 0, nullptr, S},
    {1, 33044, "隐藏列"},
    {1, 33045, "显示列"},
    {1, 0, nullptr, S},
    {1, 33030, "设置行高..."},
    {1, 33078, "标题..."},
    {1, 0, "字体设置", P},
    {2, 33075, "标题..."},
    {2, 33081, "行号..."},
    {1, 33074, "背景颜色..."},
    {1, 33086, "序号"},
    {1, 33095, "显示描述"},
    {1, 33172, "列宽适应"},
    {1, 0, nullptr, S},
    {1, 32953, "第一个记录(&F)"},
    {1, 32952, "上一个记录(&P)"},
    {1, 32951, "下一个记录(&N)"},
    {1, 32954, "末一个记录(&L)"},
    {1, 0, nullptr, S},
    {1, 32970, "刷新"},
};

// The project window's popup menus: the design tree's, then the navigator's by object.
constexpr UINT kTreeMenu = 229;
// These numbers are the resource ids the tables below are registered under. The constants sit in
// an unnamed namespace, so another source file cannot use their names and has to reach the menus
// by number; a changed value must be changed there as well.
constexpr UINT kTreeRootMenu = 427;
// The navigator has one menu id for each kind of object, with the differences held in the tables
// instead of being worked out when the menu opens. The id chosen for an object therefore decides
// which ways of opening it are offered.
constexpr UINT kNavTableMenu = 345;
constexpr UINT kNavOdbcTableMenu = 428;
constexpr UINT kNavViewMenu = 346;
constexpr UINT kNavExternViewMenu = 434;
constexpr UINT kNavQueryMenu = 409;
constexpr UINT kNavStatisticsMenu = 343;
constexpr UINT kNavObjectMenu = 396;
constexpr UINT kRulerMenu = 391;
constexpr UINT kScaleMenu = 205;

const MenuItemTemplate kTreePopup[] = {
    {0, 0, "PopuInTree", P}, {1, 32958, "打开"}, {1, 32959, "删除"}, {1, 32960, "新建"},
    {1, 0, nullptr, S},      {1, 32995, "属性..."},
};
// The definition list's menus; 474 offers the import of an external database's relations.
constexpr UINT kDefinitionListMenu = 240;
// The two ids of the definition list lead to tables that carry the same text, PopupInListView, in
// their top row. The id tells them apart, not that text.
constexpr UINT kRelationImportMenu = 474;
const MenuItemTemplate kDefinitionListPopup[] = {{0, 0, "PopupInListView", P}, {1, 32964, "新"}, {1, 32965, "删除当前项"}};
// The first two commands stand in the same order as in kDefinitionListPopup, with 33164 added at
// the end, so positions 0 and 1 mean the same in both menus.
const MenuItemTemplate kRelationImportPopup[] = {
    {0, 0, "PopupInListView", P}, {1, 32964, "新"}, {1, 32965, "删除当前项"}, {1, 33164, "导入关系"}};
const MenuItemTemplate kTreeRootPopup[] = {{0, 0, "PopupInTreeRoot", P}, {1, 33124, "设置连接..."}};
// Each way of opening has its own command: 33123 to add, 33040 to update, 33041 read-only and
// 33049 for exclusive update, then 33046 and 33099 for the grid. This is the fullest of the
// navigator's tables; the ones for ODBC tables and for views take their rows from this set.
const MenuItemTemplate kNavTablePopup[] = {
    {0, 0, "PopupForExpTableNode", P}, {1, 33123, "打开(添加)"},       {1, 33040, "打开(更新)"},
    {1, 33041, "打开(只读)"},           {1, 33049, "打开(更新、排他)"}, {1, 0, nullptr, S},
    {1, 33046, "打开(栅格、只读)"},     {1, 33099, "打开(栅格)"},       {1, 0, nullptr, S},
    {1, 33088, "查询..."},
};
// The rows of kNavTablePopup without exclusive opening, 33049. The rows after the gap move up by
// one: 33046 is at position 4 here and at 5 in the table above, so the two menus can share
// handling by command but not by position.
const MenuItemTemplate kNavOdbcTablePopup[] = {
    {0, 0, "PopupForExpTableNodeODBC", P}, {1, 33123, "打开(添加)"}, {1, 33040, "打开(更新)"},
    {1, 33041, "打开(只读)"},               {1, 0, nullptr, S},       {1, 33046, "打开(栅格、只读)"},
    {1, 33099, "打开(栅格)"},               {1, 0, nullptr, S},       {1, 33088, "查询..."},
};
// A view keeps exclusive opening but has neither of the grid commands, 33046 and 33099.
const MenuItemTemplate kNavViewPopup[] = {
    {0, 0, "PopupForExpViewNode", P}, {1, 33123, "打开(添加)"}, {1, 33040, "打开(更新)"},
    {1, 33041, "打开(只读)"},          {1, 33049, "打开(更新、排他)"}, {1, 0, nullptr, S},
    {1, 33088, "查询..."},
};
// An external view has neither exclusive opening nor the grid commands, which leaves three ways to
// open it and the query.
const MenuItemTemplate kNavExternViewPopup[] = {
    {0, 0, "PopupForExpExternViewNode", P}, {1, 33123, "打开(添加)"}, {1, 33040, "打开(更新)"},
    {1, 33041, "打开(只读)"},                {1, 0, nullptr, S},       {1, 33088, "查询..."},
};
// Queries open with 33087, the command kNavObjectPopup uses too, and not with 33040 or 33041 of
// the tables. The handler of 33087 thus has to go by the selected object, as the command does not
// say its kind.
const MenuItemTemplate kNavQueryPopup[] = {{0, 0, "PopupForQueryExpNode", P}, {1, 33087, "打开"}, {1, 33096, "打开(只读)"}};
const MenuItemTemplate kNavStatisticsPopup[] = {{0, 0, "PopupForReport", P}, {1, 33035, "统计"}};
const MenuItemTemplate kNavObjectPopup[] = {{0, 0, "PopupForExp", P}, {1, 33087, "打开"}};
// Both commands also close kScalePopup, with the same numbers and texts, so the page margins and
// the tips are reached from either menu.
const MenuItemTemplate kRulerPopup[] = {{0, 0, "PopupRuler", P}, {1, 32940, "页边距..."}, {1, 32939, "提示(Tips)"}};
// The rulers of a document window: the print zoom, then the page.
const MenuItemTemplate kScalePopup[] = {
    {0, 0, "PupupForScale", P}, {1, 32888, "25%"},          {1, 32889, "50%"},  {1, 32890, "75%"},
    {1, 32891, "100%"},         {1, 32892, "200%"},         {1, 32935, "300%"}, {1, 32936, "400%"},
    {1, 32941, "其它..."},       {1, 32942, "适应页面尺寸"}, {1, 0, nullptr, S}, {1, 32940, "页边距..."},
    {1, 32939, "提示(Tips)"},
};

// The record area's menus of a regular form.
constexpr UINT kSlaveMenu = 442;
// The condition row of a conditional event runs it from its menu.
constexpr UINT kConditionDeleteMenu = 423;
constexpr UINT kConditionUpdateMenu = 424;
// Deleting and updating have a menu and a command each, 33121 under id 423 and 33122 under id 424.
// The id must fit the kind of the event, since each menu offers just the one action.
const MenuItemTemplate kConditionDeletePopup[] = {{0, 0, "PopupForConditionDelete", P}, {1, 33121, "执行条件删除"}};
const MenuItemTemplate kConditionUpdatePopup[] = {{0, 0, "PopupForConditionUpdate", P}, {1, 33122, "执行条件更改"}};
const MenuItemTemplate kSlavePopup[] = {{0, 0, "PopupForSlave", P}, {1, 33130, "导入数据"}, {1, 33125, "记录提示"}};
// Sorting here is a direct choice of ascending, 32971, or descending, 32973, the same commands as
// in the 数据 menu of kMainMenu.
const MenuItemTemplate kDynRecordsetPopup[] = {
    {0, 0, "PopupForDynRecordset", P}, {1, 32955, "添加新记录(&A)"},  {1, 0, nullptr, S},
    {1, 32971, "升序排列"},             {1, 32973, "降序排列"},         {1, 0, nullptr, S},
    {1, 32956, "删除当前记录(&D)"},     {1, 32969, "删除所有记录(&W)"}, {1, 0, nullptr, S},
    {1, 33125, "记录提示"},
};
// In place of the two sort directions of kDynRecordsetPopup there is one command, 33013, that
// sorts by an index. Adding, the two deletions and 33125 are the same commands in both menus.
const MenuItemTemplate kTableRecordPopup[] = {
    {0, 0, "PopupForTableRecord", P}, {1, 32955, "添加新记录(&A)"},  {1, 33013, "索引排序..."},
    {1, 0, nullptr, S},               {1, 32956, "删除当前记录(&D)"}, {1, 32969, "删除所有记录(&W)"},
    {1, 0, nullptr, S},               {1, 33125, "记录提示"},
};

// The record area's menus of a statistics, by its kind (278 and 366 are
// the read-only and report menus above).
constexpr UINT kStatGraphReportMenu = 294;
constexpr UINT kStatMultiReportMenu = 432;
constexpr UINT kStatMultiGraphReportMenu = 443;
// The command 32800 is that of the Format menu's cell background, but the text here names no
// shortcut, and the key table of browse mode has no entry for Ctrl+B either.
const MenuItemTemplate kStatGraphReportPopup[] = {
    {0, 0, "PopupForGraphReport", P}, {1, 33001, "统计图类型..."}, {1, 32800, "单元背景(&B)..."}, {1, 0, nullptr, S},
    {1, 32971, "升序排列"},            {1, 32973, "降序排列"},       {1, 0, nullptr, S},          {1, 33062, "走势图..."},
};
// The chart's own sort is 33056, apart from 32971, 32973 and 33042 of the record menus. The two
// chart shapes are in a submenu; the parameters and the sort stand beside it at depth 1.
const MenuItemTemplate kTrendViewPopup[] = {{0, 0, "PopupForTrendView", P}, {1, 0, "图形", P},
                                            {2, 33052, "折线图"},            {2, 33053, "直方图"},
                                            {1, 33054, "参数..."},           {1, 33056, "排序..."}};
// The trend chart has four menus, for the chart, its title and each axis, and each is registered
// under its own id. The part that was clicked must be known before a menu is chosen, because the
// axis commands 33055 and 33073 are not in the menu of the chart itself.
const MenuItemTemplate kTrendYAxisPopup[] = {{0, 0, "PopupForYRayInTrendView", P}, {1, 33055, "纵坐标..."}};
const MenuItemTemplate kTrendTitlePopup[] = {
    {0, 0, "PopupForTrendViewTitle", P}, {1, 33102, "标题内容..."}, {1, 33059, "标题字体..."}};
const MenuItemTemplate kTrendXAxisPopup[] = {{0, 0, "PopupForXRayInTrendViwe", P}, {1, 33073, "横坐标..."}};
const MenuItemTemplate kStatMultiReportPopup[] = {{0, 0, "PopupForMultiRpt", P}, {1, 33134, "统计"}};
// This menu puts the chart type and the cell background before 33134, the one command of
// kStatMultiReportPopup. It has no sort rows, unlike kStatGraphReportPopup.
const MenuItemTemplate kStatMultiGraphReportPopup[] = {
    {0, 0, "PopupForMultiGraphReport", P}, {1, 33001, "统计图类型..."}, {1, 32800, "单元背景(&B)..."},
    {1, 0, nullptr, S},                    {1, 33134, "统计"},
};

// The bound-table insert popup (RegularInsert): the record-area and
// form-list edits of a record form in design, the rows of a combined form's
// record among them.
const MenuItemTemplate kRegularInsert[] = {
    {1, 0, "插入", P},
    {2, 32895, "插入列..."},
    {2, 32897, "删除当前列"},
    {2, 32893, "插入行..."},
    {2, 32896, "删除当前行"},
    {2, 32902, "插入子行..."},
    {2, 32900, "删除当前子行"},
    {2, 0, nullptr, S},
    {2, 32911, "添加页眉"},
    {2, 32912, "添加页脚"},
    {2, 32914, "删除页眉"},
    {2, 32915, "删除页脚"},
    {2, 0, nullptr, S},
    {2, 32886, "删除当前表单"},
};
// The button of the current record column.
const MenuItemTemplate kColumnButton[] = {{1, 0, nullptr, S}, {1, 33173, "按钮控制..."}};
// The design menu of a record form in a stand-alone form file (PopupForRegular).
const MenuItemTemplate kRegularFormHead[] = {{0, 0, "PopupForRegular", P}};
// The rows are at depth 1 and open with a separator because they continue a popup begun by another
// part. In the joined menu 插入 is position 0, a separator 1, 33173 is 2, this separator 3, and the
// row and column selections are 4 and 5.
const MenuItemTemplate kRegularFormSelection[] = {
    {1, 0, nullptr, S},
    {1, 32903, "选择当前行"},
    {1, 32904, "选择当前列"},
};
// A plain form in a stand-alone form file (PopupInView): the unit settings
// that need no project, and its label.
const MenuItemTemplate kInViewPopup[] = {
    {0, 0, "PopupInView", P},
    {1, 0, "单元", P},
    {2, 33131, "选项按钮..."},
    {2, 33069, "竖排显示..."},
    {2, 32957, "序列打印单元..."},
    {1, 0, "联合", P},
    {2, 33002, "设置联合..."},
    {2, 33003, "删除联合"},
    {2, 33004, "删除所有联合"},
    {1, 0, nullptr, S},
    {1, 33050, "标签..."},
};
// A document without forms (PopupInViewWhenNoTables), and a chart statistics
// item without forms (PopupForGraphRpt).
const MenuItemTemplate kNoTablesPopup[] = {
    {0, 0, "PopupInViewWhenNoTables", P}, {1, 32826, "插入表单(&I)..."}, {1, 32931, "粘贴表单..."}};
const MenuItemTemplate kGraphRptPopup[] = {{0, 0, "PopupForGraphRpt", P}, {1, 32997, "构造统计图..."}};
// Forms that take no edits: sorting, and a trend chart from statistics.
const MenuItemTemplate kReadOnlyPopup[] = {{0, 0, "PopupForReadOnly", P}, {1, 32971, "升序排列"}, {1, 32973, "降序排列"}};
// The sort rows are those of kReadOnlyPopup; the trend chart, 33062, comes after a separator. A
// sort command added for forms without edits has to go into both tables.
const MenuItemTemplate kReportFormPopup[] = {
    {0, 0, "PopupForReportForm", P}, {1, 32971, "升序排列"}, {1, 32973, "降序排列"}, {1, 0, nullptr, S},
    {1, 33062, "走势图..."}};

// The record cells of pictures, metafiles, documents and OLE objects.
constexpr UINT kRecordsetPicMenus[] = {ResId::kRecordsetPicMenu, ResId::kDynRecordsetPicMenu};
// Each of these pairs holds the plain id first and the Dyn id second. The registration loops give
// both ids the same table, so an edit to a popup changes the two menus together; to make them
// differ, a second table is needed.
constexpr UINT kRecordsetMetaMenus[] = {ResId::kRecordsetMetaMenu, ResId::kDynRecordsetMetaMenu};
constexpr UINT kRecordsetOleMenus[] = {ResId::kRecordsetOleMenu, ResId::kDynRecordsetOleMenu};
// The three groups are changing the picture, choosing how it is shown, and viewing or printing it.
// The last two groups make up kPicReadOnlyPopup, so a new row that writes to the record belongs in
// the first group and in this table alone.
const MenuItemTemplate kRecordsetPicPopup[] = {
    {0, 0, "PopupForRecordsetPic", P}, {1, 33136, "插入图像(&I)..."}, {1, 33006, "删除图像(&D)"},
    {1, 33007, "导入图像(&F)..."},     {1, 0, nullptr, S},            {1, 33138, "适应"},
    {1, 33139, "自然"},                {1, 33140, "扩展"},            {1, 33154, "描述"},
    {1, 0, nullptr, S},                {1, 33157, "全屏"},            {1, 33141, "打印图像..."},
};
// Inserting uses 32986, the same command as 插入, 图元 in the 数据 menu. Of these four rows, saving the
// metafile, 33161, is the one kept in the read-only table.
const MenuItemTemplate kRecordsetMetaPopup[] = {
    {0, 0, "PopupForRecordsetMeta", P}, {1, 32986, "插入图元..."}, {1, 33160, "删除图元"},
    {1, 33161, "保存图元..."},          {1, 33008, "导入图元..."},
};
// The deletion command 33137 is also in the 编辑 menu of the document window. Content and
// description, 33092 and 33091, change how the object is shown and stay available in
// kOleReadOnlyPopup.
const MenuItemTemplate kRecordsetOlePopup[] = {
    {0, 0, "PopupForRecordsetOLE", P}, {1, 32963, "打开对象(&O)"}, {1, 33137, "删除对象(&D)"},
    {1, 33097, "导入文件..."},         {1, 0, nullptr, S},          {1, 33092, "内容"},
    {1, 33091, "描述"},
};
// Inserting, deleting and importing change the stored document; saving, 33084, and opening, 33089,
// do not, and those two make up the read-only menu.
const MenuItemTemplate kFileContainerPopup[] = {
    {0, 0, "PopupForFileContainnerEdit", P}, {1, 33083, "插入文档..."}, {1, 33084, "保存文档..."},
    {1, 33085, "删除文档"},                  {1, 33089, "打开文档"},    {1, 33098, "导入文档..."},
};
// The same cells in a record set that takes no edits: what only shows or
// reads the stored value.
const MenuItemTemplate kPicReadOnlyPopup[] = {
    {0, 0, "PopupForPicInReadOnlyRS", P}, {1, 33138, "适应"}, {1, 33139, "自然"}, {1, 33140, "扩展"},
    {1, 33154, "描述"},                    {1, 0, nullptr, S}, {1, 33157, "全屏"}, {1, 33141, "打印图像..."},
};
// Opening stays, while 33137 and 33097, which delete and replace the object, are left out.
const MenuItemTemplate kOleReadOnlyPopup[] = {
    {0, 0, "PopupForOleInReadOnlyRS", P}, {1, 32963, "打开对象(&O)"}, {1, 0, nullptr, S},
    {1, 33092, "内容"},                    {1, 33091, "描述"},
};
const MenuItemTemplate kFileReadOnlyPopup[] = {
    {0, 0, "PopupForFileConInReadOnlyRS", P}, {1, 33084, "保存文档..."}, {1, 33089, "打开文档"}};
const MenuItemTemplate kMetaReadOnlyPopup[] = {{0, 0, "PopupForMetaInReadOnlyRS", P}, {1, 33161, "保存图元..."}};
// A formatted-text cell: a picture put in at the caret, and the one there resized or printed.
const MenuItemTemplate kFormattedTextPopup[] = {{0, 0, "PopupForFormatedTextUnit", P}, {1, 33136, "插入图像(&I)..."}};
// With a picture at the caret, inserting another still comes first, and 33103 and 33141 act on the
// one that is there. 33136 and 33141 are also the insert and print commands of kRecordsetPicPopup.
const MenuItemTemplate kFormattedTextObjPopup[] = {
    {0, 0, "PopupForFormatedTextUnitWithObj", P}, {1, 33136, "插入图像(&I)..."}, {1, 33103, "图像大小..."},
    {1, 33141, "打印图像..."}};
// Inserting and resizing would change the text, so just printing remains. The menu for a caret
// without a picture has no read-only form, as its single command is an insertion.
const MenuItemTemplate kFormattedTextObjReadOnlyPopup[] = {
    {0, 0, "PopupForFormatedTextUnitWithObjReadOnly", P}, {1, 33141, "打印图像..."}};

// A menu of parts one after the other.
std::vector<MenuItemTemplate> Joined(std::initializer_list<std::span<const MenuItemTemplate>> parts)
{
    // The vector holds copies of the rows, while the texts stay string literals that live as long
    // as the program. Each caller here passes the result as a temporary, which ends with its
    // statement, so the joined rows are sure to exist just during the registration call.
    std::vector<MenuItemTemplate> items;
    // The rows are appended unchanged and depths are not adjusted, so the order of the parts
    // decides which popup a row falls into. The part that opens the depth 0 popup has to come
    // before parts starting at depth 1. For kGridInsertMenu 1, 32 and 14 rows give 47; an empty
    // part would add nothing.
    for (std::span<const MenuItemTemplate> part : parts)
        items.insert(items.end(), part.begin(), part.end());
    return items;
}

// The full-screen picture viewer's menu (PopupForPicWnd): moving through
// the records, closing, the display modes, turning, the background.
const MenuItemTemplate kPictureViewerPopup[] = {
    {0, 0, "PopupForPicWnd", P},
    {1, 0, "定位", P},
    {2, 33168, "下一幅(&N)"},
    {2, 33169, "上一幅(&P)"},
    {2, 33170, "首　幅(&F)"},
    {2, 33171, "末　幅(&L)"},
    {1, 0, nullptr, S},
    {1, 33143, "关闭(&C)"},
    {1, 0, nullptr, S},
    {1, 33144, "满屏(&F)"},
    {1, 33155, "适应(&S)"},
    {1, 33156, "自然(&N)"},
    {1, 0, nullptr, S},
    {1, 33167, "左转(&L)"},
    {1, 33166, "右转(&R)"},
    {1, 0, nullptr, S},
    {1, 0, "背景", P},
    {2, 33146, "黑色"},
    {2, 33147, "白色"},
    {2, 33148, "灰色"},
    {2, 33149, "蓝色"},
    {2, 33150, "深蓝"},
    {2, 33151, "红色"},
    {2, 33152, "绿色"},
    {2, 33153, "黄色"},
};

} // namespace

// Files each table under the id by which the menu is later asked for. No choice depends on the
// program's state here; the one menu that differs between the programs, kMainFrame, is left to
// RegisterMainMenu. A new table has no effect until a line here registers it.
void RegisterShellMenus()
{
    RegisterMenuResource(kTreeMenu, kTreePopup);
    RegisterMenuResource(kTreeRootMenu, kTreeRootPopup);
    RegisterMenuResource(kDefinitionListMenu, kDefinitionListPopup);
    RegisterMenuResource(kRelationImportMenu, kRelationImportPopup);
    RegisterMenuResource(kNavTableMenu, kNavTablePopup);
    RegisterMenuResource(kNavOdbcTableMenu, kNavOdbcTablePopup);
    RegisterMenuResource(kNavViewMenu, kNavViewPopup);
    RegisterMenuResource(kNavExternViewMenu, kNavExternViewPopup);
    RegisterMenuResource(kNavQueryMenu, kNavQueryPopup);
    RegisterMenuResource(kNavStatisticsMenu, kNavStatisticsPopup);
    RegisterMenuResource(kNavObjectMenu, kNavObjectPopup);
    RegisterMenuResource(kRulerMenu, kRulerPopup);
    RegisterMenuResource(kScaleMenu, kScalePopup);
    RegisterMenuResource(kSlaveMenu, kSlavePopup);
    RegisterMenuResource(ResId::kHintGridMenu, kHintGridPopup);
    RegisterMenuResource(kConditionDeleteMenu, kConditionDeletePopup);
    RegisterMenuResource(kConditionUpdateMenu, kConditionUpdatePopup);
    RegisterMenuResource(ResId::kDynRecordsetMenu, kDynRecordsetPopup);
    RegisterMenuResource(ResId::kTableRecordMenu, kTableRecordPopup);
    // Four parts make 20 rows: 1 for the popup, 14 for the insert submenu, 2 for the column button
    // and 3 for the selection. kRegularFormHead must come first, since the other parts start at
    // depth 1.
    RegisterMenuResource(ResId::kRegularFormMenu,
                         Joined({kRegularFormHead, kRegularInsert, kColumnButton, kRegularFormSelection}));
    RegisterMenuResource(kStatGraphReportMenu, kStatGraphReportPopup);
    RegisterMenuResource(kStatMultiReportMenu, kStatMultiReportPopup);
    RegisterMenuResource(ResId::kTrendViewMenu, kTrendViewPopup);
    RegisterMenuResource(ResId::kTrendYAxisMenu, kTrendYAxisPopup);
    RegisterMenuResource(ResId::kTrendTitleMenu, kTrendTitlePopup);
    RegisterMenuResource(ResId::kTrendXAxisMenu, kTrendXAxisPopup);
    RegisterMenuResource(kStatMultiGraphReportMenu, kStatMultiGraphReportPopup);
    // Both ids receive the same rows, so a picture cell offers the same commands whichever of the
    // two menus is asked for.
    for (UINT id : kRecordsetPicMenus)
        RegisterMenuResource(id, kRecordsetPicPopup);
    for (UINT id : kRecordsetMetaMenus)
        RegisterMenuResource(id, kRecordsetMetaPopup);
    for (UINT id : kRecordsetOleMenus)
        RegisterMenuResource(id, kRecordsetOlePopup);
    RegisterMenuResource(ResId::kFileContainerMenu, kFileContainerPopup);
    RegisterMenuResource(ResId::kPictureViewerMenu, kPictureViewerPopup);
    // The document menu starts out with the grid version of the Insert menu. A bar for a
    // record-bound form needs its popup 3 replaced by the one registered under kBoundInsertMenu.
    RegisterMenuResource(ResId::kDocumentMenu,
                         Joined({kDocumentMenuHead, kInsertHead, kGridInsertItems, kFormInsertItems, kDocumentMenuTail}));
    // The same three parts that stand inside the document menu, filed alone so that the grid
    // version can be put back after the bound one was shown. Both are built from the same tables,
    // so they cannot drift apart.
    RegisterMenuResource(ResId::kGridInsertMenu, Joined({kInsertHead, kGridInsertItems, kFormInsertItems}));
    RegisterMenuResource(ResId::kBoundInsertMenu, Joined({kInsertHead, kBoundInsertItems, kFormInsertItems}));
    // The browse menu is registered in both programs. When RegisterMainMenu is called with
    // designer zero, the same table is filed under kMainFrame as well, so an edit to kMainMenu
    // changes both bars.
    RegisterMenuResource(ResId::kBrowseMenu, kMainMenu);
    RegisterMenuResource(ResId::kCellMenu, kCellMenu);
    // A cell of a record form gets the cell settings and the insert popup in one menu. kCellMenu
    // ends in a submenu at depth 2, and the depth 1 row 插入 ends it and becomes position 3 after
    // 单元, 联合 and 从属结构. The separator is 4 and 33173 is 5.
    RegisterMenuResource(ResId::kRecordCellMenu, Joined({kCellMenu, kRegularInsert, kColumnButton}));
    RegisterMenuResource(ResId::kInViewMenu, kInViewPopup);
    RegisterMenuResource(ResId::kNoTablesMenu, kNoTablesPopup);
    RegisterMenuResource(ResId::kGraphRptMenu, kGraphRptPopup);
    RegisterMenuResource(ResId::kReadOnlyMenu, kReadOnlyPopup);
    RegisterMenuResource(ResId::kReportFormMenu, kReportFormPopup);
    RegisterMenuResource(ResId::kPicReadOnlyMenu, kPicReadOnlyPopup);
    RegisterMenuResource(ResId::kOleReadOnlyMenu, kOleReadOnlyPopup);
    RegisterMenuResource(ResId::kFileReadOnlyMenu, kFileReadOnlyPopup);
    RegisterMenuResource(ResId::kMetaReadOnlyMenu, kMetaReadOnlyPopup);
    RegisterMenuResource(ResId::kFormattedTextMenu, kFormattedTextPopup);
    RegisterMenuResource(ResId::kFormattedTextObjMenu, kFormattedTextObjPopup);
    RegisterMenuResource(ResId::kFormattedTextObjReadOnlyMenu, kFormattedTextObjReadOnlyPopup);
    RegisterMenuResource(ResId::kRecordListMenu, kRecordListPopup);
    RegisterMenuResource(ResId::kRecordListBinaryMenu, kRecordListBinaryPopup);
}

// Decides which program's menu bar the main frame's id stands for: the designer's short bar for
// windows without a document, or the runtime bar. A nonzero argument means the designer.
void RegisterMainMenu(BOOL designer)
{
    // The two tables differ in length, so as bare arrays in a conditional expression they would
    // decay to pointers and lose their row counts. Making each a span first gives both branches
    // one type that carries its length. The spans point to static tables, which outlive the call.
    RegisterMenuResource(ResId::kMainFrame, designer ? std::span<const MenuItemTemplate>(kDesignerMainMenu)
                                                     : std::span<const MenuItemTemplate>(kMainMenu));
}
