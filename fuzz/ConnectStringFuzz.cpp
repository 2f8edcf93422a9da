// Connect texts with passwords, whole, named in SQL after IN or quoted in
// other text: what is shown, stored or left out holds no password the
// connect parser would read; the file password is the one it reads; values
// written by Format read back as themselves.
#include "fuzz/FuzzSupport.h"
#include "fuzz/LiteralCheck.h"

#include "platform/core/TextCodec.h"
#include "platform/dao/JetConnection.h"
#include "platform/dao/JetLiteral.h"
#include "platform/odbc/IsamLink.h"
#include "platform/odbc/OdbcConnectString.h"
#include "platform/odbc/OdbcError.h"

#include <string>

namespace {

void WriteSeeds()
{
    fuzz::WriteTextSeeds("connect", {"DSN=n;PWD=x", "DSN=n; PWD =x;UID=u", "DSN=n;\tPassword={a;b}}c};UID=u",
                                     "DATABASE=/srv/[x;PWD=a]b", "PWD=a\"b'c]d", "DBQ=/srv/a;DSN=other;UID=admin;x.mdb"});
}

// The password the parser reads in a connect text; `allowed` is what may stay.
void RequireNoPassword(const CString& edited, const char* allowed, const char* what)
{
    const OdbcConnectString cs = OdbcConnectString::Parse(edited, false);
    fuzz::Require(cs.pwd.IsEmpty() || cs.pwd == allowed, what, edited.str());
}

// Whole, and quoted in a message, where it is read from its "ODBC;" on.
void CheckWhole(const CString& text)
{
    for (const CString& form : {text, CString::FromUtf8("连接失败：") + text}) {
        RequireNoPassword(MaskPassword(form), "****", "a password shown");
        RequireNoPassword(StripPassword(form), "", "a password stored");
        RequireNoPassword(RemovePassword(form), "", "a password left in");
    }
}

// The database file's password is the one the connect parser reads.
void CheckFilePassword(const CString& text)
{
    if (text.Find(';') >= 0 || text.Find('=') >= 0)
        fuzz::Require(jet::PasswordFromConnect(text) == OdbcConnectString::Parse(text, false).pwd,
                      "a file password the parser does not read", text.str());
}

void CheckIsam(const CString& text)
{
    for (const CString& edited : {StripPassword(text), RemovePassword(text)}) {
        try {
            fuzz::Require(IsamConnect::Parse(edited).password.IsEmpty(), "a file password stored", edited.str());
        } catch (const OdbcError&) {
            fuzz::Violation("a file connect text no longer read", edited.str());
        }
        CheckFilePassword(edited);
    }
}

// The passwords of every name and literal of a statement.
bool StatementHoldsNoPassword(const CString& sql, const char* allowed)
{
    std::vector<jet::JetToken> tokens;
    try {
        tokens = jet::LexJetSql(sql.str());
    } catch (const jet::TranslateError&) {
        return false;
    }
    for (const jet::JetToken& t : tokens) {
        if (t.kind != jet::JetToken::Bracket && t.kind != jet::JetToken::String)
            continue;
        const CString pwd = OdbcConnectString::Parse(CString(t.text), false).pwd;
        if (!pwd.IsEmpty() && pwd != allowed)
            return false;
    }
    return true;
}

// Any text, and a connect text quoted in a message as it is: read by the
// parser as it stands, or, when it is a statement, name by name and literal
// by literal, no password is left.
void CheckFree(const CString& text)
{
    const CString connect = "ODBC;" + text;
    for (const CString& form : {text, "x '" + connect + "'", "[" + connect + "]"}) {
        const std::pair<CString, const char*> edits[] = {
            {MaskPassword(form), "****"}, {StripPassword(form), ""}, {RemovePassword(form), ""}};
        for (const auto& [edited, allowed] : edits) {
            const CString pwd = OdbcConnectString::Parse(edited, false).pwd;
            fuzz::Require(pwd.IsEmpty() || pwd == allowed || StatementHoldsNoPassword(edited, allowed),
                          "a password partly left in text", edited.str());
        }
    }
}

// The connect text after IN between brackets or quotes: every name and
// literal of the edited statement reads without a password.
void CheckInSql(const CString& connect)
{
    const CString statements[] = {
        TextCodec::IsWholeGbk(connect.str()) ? "SELECT * FROM t IN \"\" " + jet::BracketName(connect) + " WHERE a = 1"
                                        : CString(),
        "SELECT * FROM t IN \"\" " + jet::TextLiteral(connect, '"') + " WHERE a = 1",
        "SELECT * FROM t IN '' " + jet::TextLiteral(connect, '\'') + " WHERE a = 1",
    };
    for (const CString& sql : statements) {
        if (sql.IsEmpty())
            continue;
        const std::pair<CString, const char*> edits[] = {
            {MaskPassword(sql), "****"}, {StripPassword(sql), ""}, {RemovePassword(sql), ""}};
        for (const auto& [edited, allowed] : edits) {
            std::vector<jet::JetToken> tokens;
            try {
                tokens = jet::LexJetSql(edited.str());
            } catch (const jet::TranslateError&) {
                fuzz::Violation("a statement broken by taking its password out", edited.str());
            }
            fuzz::Require(tokens.size() >= 9 && tokens[tokens.size() - 5].text == "WHERE",
                          "a statement changed by taking its password out", edited.str());
            for (const jet::JetToken& t : tokens)
                if (t.kind == jet::JetToken::Bracket || t.kind == jet::JetToken::String)
                    RequireNoPassword(CString(t.text), allowed, "a password left in a statement");
        }
    }
}

// Values put into a connect text by Format read back as themselves.
void CheckFormat(const CString& value)
{
    OdbcConnectString cs;
    cs.database = value;
    cs.uid = "u";
    cs.dsn = "n";
    cs.extra.emplace_back("DBQ", value);
    const OdbcConnectString back = OdbcConnectString::Parse(cs.Format(), false);
    const bool same = back.database == value && back.uid == "u" && back.dsn == "n" && back.pwd.IsEmpty()
                      && back.extra.size() == 1 && back.extra[0].second == value;
    // A value with blanks at its ends is braced; one empty part stays empty.
    fuzz::Require(same || value.IsEmpty(), "a value that added or lost parts", cs.Format().str());
    fuzz::Require(jet::PasswordFromConnect(cs.Format()).IsEmpty(), "a file password from a folder name",
                  cs.Format().str());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::Init(argc, argv, false, WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const CString text(std::string(reinterpret_cast<const char*>(data), size));
    CheckWhole("ODBC;" + text);
    CheckIsam("dBase III;" + text);
    CheckInSql("ODBC;" + text);
    CheckFree(text);
    CheckFilePassword(text);
    CheckFilePassword("dBase III;" + text);
    CheckFormat(text);
    return 0;
}
