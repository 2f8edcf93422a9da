// The values an INSERT or UPDATE writes into currency fields, kept to the
// ten-thousandths as a record's write keeps them: SQLite would store the
// double 9.680000000000001 that 8.8 * 1.1 gives, and a search for the 9.68
// shown would find nothing. Each such value is passed through jet_money.
#pragma once

#include "platform/dao/JetSqlTranslator.h"

namespace jet {

class JetMoneyWrites {
public:
    // Rewrites a translated INSERT or UPDATE (any other statement is left as it is).
    static void Round(Translation& t, const JetSqlTranslator::FieldSource& fields);
};

} // namespace jet
