// A variable {n} of a formula on the example's 订单, a form of the combined
// family: it reads the field numbered n in the record the cursor stands on,
// a number as a number and a text as a text, and follows the cursor to the
// next record.
#include "calc/FormulaEval.h"
#include "calc/FormulaValue.h"
#include "tests/app/ExampleProgramTest.h"
#include "units/Unit.h"
#include "units/UnitField.h"

#include <string>

namespace {

class FormulaVariablesScreenTest : public ExampleProgramTest {
protected:
    // The number the design gave the field shown in that column.
    static int FieldNumber(CRegularForm* form, const char* field)
    {
        const CUnit* unit = form->GetColumnUnit(FieldColumn(form, field));
        return unit && unit->GetBinding() ? unit->GetBinding()->GetNumber() : -1;
    }
    // The formula, with {name} standing for that field's variable, evaluated on the form.
    static std::string Evaluate(CRegularForm* form, std::string formula, const char* field)
    {
        const std::string name = std::string("{") + field + "}";
        formula.replace(formula.find(name), name.size(), "{" + std::to_string(FieldNumber(form, field)) + "}");
        CFormulaEval eval(form);
        if (eval.Compile(G(formula.c_str())) < 0)
            return "not compiled: " + formula;
        CFormulaValue result;
        if (!eval.Evaluate(&result))
            return "no value: " + formula;
        return U(FormulaValueToText(result, CString()));
    }
};

TEST_F(FormulaVariablesScreenTest, AVariableReadsTheFieldOfTheCurrentRecord)
{
    ASSERT_EQ(Open("订单"), 1);
    CRegularForm* orders = view->GetBrowseForm();
    ASSERT_NE(dynamic_cast<CCombinedForm*>(orders), nullptr) << "a form of the combined family";
    ASSERT_GE(FieldNumber(orders, "订单号"), 0);
    const int customer = FieldColumn(orders, "客户");
    ClickCell(orders, 0, customer);
    EXPECT_EQ(Evaluate(orders, "{订单号}*2", "订单号"), "2002");
    EXPECT_EQ(Evaluate(orders, "{客户}", "客户"), "东方书店");
    ClickCell(orders, 1, customer);
    EXPECT_EQ(Evaluate(orders, "{订单号}+1", "订单号"), "1003") << "the record the cursor went to";
}

} // namespace
