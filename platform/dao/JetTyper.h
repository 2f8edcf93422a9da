// Types the expressions of a statement as the engine types them, as far as
// money needs: SQLite keeps currency as REAL and knows no types of results, so
// without this a sum of 0.1 and 0.2 would come back as the double
// 0.30000000000000004. Sums and averages over currency are turned into the
// exact aggregates jet_cysum and jet_cyavg, and the select list's columns that
// the engine gives as currency are reported so the record set types them so.
//
// Rules (the engine's, for the operators and functions that keep money):
//   + - *          currency with a number or currency → currency
//   / ^            → double;  \ Mod → integer;  & → text
//   Sum Avg Min Max First Last of currency → currency; CCur → currency;
//   Abs Int Fix Round keep currency; IIf and Nz are variants (left untyped).
// One pass over the tokens with explicit stacks: no recursion, however deep
// the parentheses.
#pragma once

#include "platform/dao/JetSqlTranslator.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace jet {

class JetTyper {
public:
    // The fields of a table (UTF-8 names and DAO types); false when the name
    // is not a table.
    using FieldList = std::vector<std::pair<std::string, short>>;
    using FieldSource = JetSqlTranslator::FieldSource;

    // Rewrites the sums and averages of currency in v (a statement's tokens,
    // before operators are reduced) and fills out's column types.
    static void Type(std::vector<SqlToken>& v, Translation& out, const FieldSource& fields);
};

} // namespace jet
