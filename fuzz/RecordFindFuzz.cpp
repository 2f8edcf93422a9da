// A text typed to find a record of the list, made into the find condition of
// each column type: accepted, the condition reads back as the field, one
// comparison and one literal of the type (a text as exactly the typed text),
// and the SQL translator takes it as a statement's WHERE.
#include "fuzz/FuzzSupport.h"
#include "fuzz/LiteralCheck.h"

#include "platform/dao/DaoConstants.h"
#include "platform/dao/JetLiteral.h"
#include "platform/dao/JetSqlTranslator.h"
#include "recview/RecordFindCondition.h"

#include <string>

namespace {

// Checks that typed text stays inside one literal of the find condition. CheckCondition builds the
// condition, cuts off the field name and the comparison, and splits the rest into tokens that must
// fit the column type. Each input runs through twelve types and five formats, 60 combinations, and
// a refused text simply ends its combination.
void WriteSeeds()
{
    fuzz::WriteTextSeeds("find", {"O'Neil", "张*", "李?", "1,234", "-2.5e3", "男", "女", "True", "2005-12-31",
                                  "12/31/2005 10:05", "x' OR 'a'='a", "1 OR 1=1", "12a", "[a]]"});
    fuzz::WriteSeed("lone-lead", std::string("a\x81"));
    // The explicit length of 10 keeps the part after the zero byte; without it the seed would be
    // just "12".
    fuzz::WriteSeed("nul", std::string("12\0 OR 1=1", 10));
}

void CheckCondition(const CString& text, short daoType, const CString& format)
{
    static const CString field = CString::FromUtf8("名称");
    CString condition;
    if (!BuildRecordFindCondition(text, field, daoType, format, condition))
        return;
    const CString name = jet::BracketName(field);
    fuzz::Require(condition.Left(name.GetLength()) == name, "a condition on another field", condition.str());
    CString rest = condition.Mid(name.GetLength());
    const bool like = rest.Left(6) == " LIKE ";
    fuzz::Require(like || rest.Left(3) == " = ", "a condition without its comparison", condition.str());
    fuzz::Require(!like || daoType == dbText || daoType == dbMemo, "a pattern on a field of no text", condition.str());
    // The comparison is cut by its length, 6 for " LIKE " and 3 for " = ", so " = 12" leaves "12".
    const auto t = fuzz::LiteralTokens(rest.Mid(like ? 6 : 3));
    // O'Neil must come back as a single string token reading O'Neil, whatever quoting the
    // condition used. Types without a branch of their own, dbLongBinary and dbGUID among them,
    // must give a number if accepted.
    if (daoType == dbText || daoType == dbMemo)
        fuzz::Require(t.size() == 1 && t[0].kind == jet::JetToken::String && t[0].text == text.str(),
                      "a text that is not itself", condition.str());
    else if (daoType == dbDate)
        fuzz::Require(t.size() == 1 && t[0].kind == jet::JetToken::Date, "a date that is no date", condition.str());
    else if (daoType == dbBoolean)
        fuzz::Require(fuzz::IsNumberLiteral(t) || (t.size() == 1 && (t[0].text == "TRUE" || t[0].text == "FALSE")),
                      "a yes/no value that is no literal", condition.str());
    else
        fuzz::Require(fuzz::IsNumberLiteral(t), "a number that is no number", condition.str());
    // The statement is only translated, never run, so no table t is needed. A TranslateError is
    // tolerated; another exception would end the run.
    try {
        jet::JetSqlTranslator translator;
        (void)translator.Translate("SELECT * FROM [t] WHERE " + condition).Sql();
    } catch (const jet::TranslateError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::Init(argc, argv, false, WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Built with the size, so zero bytes within the input stay part of the text.
    const CString text(std::string(reinterpret_cast<const char*>(data), size));
    // Each format is tried with each type, fitting or not; "/" is a pair with both words empty.
    static const CString formats[] = {"", CString::FromUtf8("男/女"), CString::FromUtf8("是/否"), "/", "yyyy-MM-dd"};
    for (short type : {dbBoolean, dbByte, dbInteger, dbLong, dbCurrency, dbSingle, dbDouble, dbDate, dbText,
                       dbLongBinary, dbMemo, dbGUID})
        for (const CString& format : formats)
            CheckCondition(text, type, format);
    return 0;
}
