// A classified statistics saved as a spreadsheet file from iOrvane on the
// example, through the menus: each group's row carries what its calculation
// makes of the lines its classification lists.
#include "calc/CellCalc.h"
#include "explorer/NavTree.h"
#include "explorer/ZarnDockWnd.h"
#include "forms/StatForm.h"
#include "tests/ModalAnswers.h"
#include "tests/XlsxReadBack.h"
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/ScreenUser.h"
#include "tests/app/StatCalculationCopy.h"
#include "units/UnitField.h"

#include <QFile>

#include <iterator>
#include <string>
#include <vector>

namespace {

class StatisticsExportTest : public ExampleProgramTest {
protected:
    void SetUp() override
    {
        ExampleProgramTest::SetUp();
        // Goods 1 has a line without a quantity, which an average leaves out.
        for (const char* sql : {"INSERT INTO [订单明细] VALUES (1, 1001, 1, 2, 12.5)",
                                "INSERT INTO [订单明细] VALUES (2, 1002, 2, 5, 6)",
                                "INSERT INTO [订单明细] VALUES (3, 1001, 1, 4, 12.5)",
                                "INSERT INTO [订单明细] VALUES (4, 1002, 3, 9, 8.8)",
                                "INSERT INTO [订单明细] VALUES (5, 1002, 1, 3, 12.5)",
                                "INSERT INTO [订单明细] VALUES (6, 1002, 1, NULL, 12.5)"})
            Execute(sql);
    }
    CStatForm* OpenInNavigator(const char* name)
    {
        return ExampleProgramTest::OpenInNavigator(name) ? dynamic_cast<CStatForm*>(view->GetBrowseForm()) : nullptr;
    }
    // A cell of the current row as the screen shows it.
    static std::string Cell(CStatForm* form, int column)
    {
        CString text;
        form->GetCellTextAtRow(form->GetCurrentRow(), column, &text);
        return text.ToUtf8();
    }
    // The current form saved through 保存为Excel文件..., read back.
    QStringList SavedSheet(const char* name)
    {
        const QString file = m_dir.filePath(QString::fromLatin1(name) + ".xlsx");
        ModalAnswers answers([&](QDialog* d) {
            if (d->inherits("QFileDialog"))
                Screen::AnswerFileBox(d, file);
            else
                Screen::Press(d, "确定"); // the final message
        });
        EXPECT_TRUE(Screen::Choose(frame, {"工具", "保存为Excel文件..."}));
        EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(file); }, 10000));
        Screen::Settle();
        typed = XlsxTypedCells(file);
        return XlsxSheetLines(file);
    }

    // The cells of the sheet saved last, with their types.
    std::map<QString, XlsxTypedCell> typed;
};

} // namespace

TEST_F(StatisticsExportTest, AGroupsCalculationOverItsLinesIsSavedInItsRow)
{
    constexpr int kQuantity = 2; // 明细号, 订单号, 数量
    const struct {
        const char* name;
        const char* file;
        int kind;
        const char* sql; // % the goods' number
    } cases[] = {
        {"明细合计", "sums", CALC_SUM, "SELECT Sum(数量) FROM 订单明细 WHERE 商品号=%"},
        {"明细平均", "means", CALC_AVERAGE, "SELECT Avg(数量) FROM 订单明细 WHERE 商品号=%"},
    };
    std::vector<int> numbers;
    for (const auto& c : cases) {
        numbers.push_back(
            DesignItems::AddLinesCalculation(*view->GetDocument(), c.kind, kQuantity, 0, kQuantity, 9, c.name));
        ASSERT_GT(numbers.back(), 0) << c.name;
    }
    frame->GetProjectWindow()->GetNavTree().FillFromDocument(view->GetDocument(), FALSE);
    for (size_t k = 0; k < std::size(cases); ++k) {
        const auto& c = cases[k];
        SCOPED_TRACE(c.name);
        CStatForm* form = OpenInNavigator(c.name);
        ASSERT_NE(form, nullptr);
        const int column = DesignItems::NumberedColumn(form, numbers[k]);
        ASSERT_GE(column, 0);
        const std::string shown = Cell(form, column);
        ASSERT_FALSE(shown.empty());
        const QStringList sheet = SavedSheet(c.file);
        ASSERT_GE(sheet.size(), 2);
        // The calculated cell reads no field: the column the titles leave blank.
        const QStringList titles = sheet.first().split('|');
        const int goods = int(titles.indexOf(QString::fromUtf8("商品号")));
        ASSERT_GT(goods, 0) << sheet.first().toStdString();
        int total = 1;
        while (total < titles.size() && !titles[total].isEmpty())
            ++total;
        // A group's row, then the titles and lines of its classification.
        int groups = 0;
        for (int i = 1; i + 1 < sheet.size(); ++i) {
            if (!sheet[i + 1].section('|', 1).startsWith(QString::fromUtf8("明细号|")))
                continue;
            const QStringList row = sheet[i].split('|');
            std::string sql = c.sql;
            sql.replace(sql.find('%'), 1, row.value(goods).toStdString());
            COleVariant stored = StoredValue(sql.c_str());
            stored.ChangeType(VT_R8);
            EXPECT_FALSE(row.value(total).isEmpty()) << sheet[i].toStdString();
            EXPECT_DOUBLE_EQ(row.value(total).toDouble(), stored.dblVal) << sheet[i].toStdString();
            const QString name = QChar('A' + total) + QString::number(i + 1);
            EXPECT_EQ(typed[name].type, "number") << name.toStdString() << ": a value the sheet can sum";
            ++groups;
        }
        EXPECT_EQ(groups, Stored("SELECT Count(DISTINCT 商品号) FROM 订单明细"));
        // The lines read for the file leave the screen's group as it was.
        EXPECT_EQ(Cell(form, column), shown);
    }
}
