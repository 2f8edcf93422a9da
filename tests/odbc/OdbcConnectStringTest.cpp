#include "platform/odbc/OdbcConnectString.h"
#include "platform/odbc/OdbcError.h"

#include <gtest/gtest.h>

TEST(OdbcConnectString, ParsesTheFivePartFormWithEmptyParts)
{
    struct Case {
        const char* text;
        const char* database;
        const char* uid;
        const char* pwd;
        const char* dsn;
    };
    const Case cases[] = {
        {"ODBC;DATABASE=d;UID=u;PWD=p;DSN=n", "d", "u", "p", "n"},
        {"ODBC;;;;DSN=n", "", "", "", "n"},
        {"ODBC;DATABASE=销售;;PWD=a=b;DSN=数据源", "销售", "", "a=b", "数据源"},
        {"odbc;dsn=n;pwd={x;y}}z}", "", "", "x;y}z", "n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        OdbcConnectString cs = OdbcConnectString::Parse(CString::FromUtf8(c.text));
        EXPECT_EQ(cs.database.ToUtf8(), c.database);
        EXPECT_EQ(cs.uid.ToUtf8(), c.uid);
        EXPECT_EQ(cs.pwd.ToUtf8(), c.pwd);
        EXPECT_EQ(cs.dsn.ToUtf8(), c.dsn);
    }
    EXPECT_EQ(OdbcConnectString::Parse("ODBC;;;;DSN=n").Format(), CString("ODBC;;;;DSN=n"));
    EXPECT_EQ(OdbcConnectString::Parse("ODBC;DATABASE=d;UID=u;PWD=p;DSN=n").FormatWithoutPassword(),
              CString("ODBC;DATABASE=d;UID=u;;DSN=n"));
}

TEST(OdbcConnectString, RefusesMoreThan299Bytes)
{
    CString ok = "ODBC;;;;DSN=" + CString('x', 299 - 12);
    EXPECT_NO_THROW(OdbcConnectString::Parse(ok));
    try {
        OdbcConnectString::Parse(ok + "x");
        FAIL() << "no error";
    } catch (const OdbcError& e) {
        EXPECT_EQ(e.DaoCode(), 618);
    }
}

TEST(OdbcConnectString, DriverStringKeepsValuesFromAddingAttributes)
{
    OdbcConnectString cs;
    cs.dsn = "n";
    cs.uid = "u";
    cs.pwd = "x;DRIVER=evil";
    EXPECT_EQ(cs.DriverString(), "DSN=n;UID=u;PWD={x;DRIVER=evil}");
    cs.pwd = "a}b";
    EXPECT_EQ(cs.DriverString(), "DSN=n;UID=u;PWD={a}}b}");
    // The pool key never holds the password.
    EXPECT_EQ(cs.Key().find("a}"), std::string::npos);
    // A key that is not a plain word is dropped rather than passed on.
    cs = OdbcConnectString::Parse("ODBC;DSN=n;A;B=1;{X}=2");
    EXPECT_EQ(cs.DriverString(), "DSN=n;B=1");
}

TEST(OdbcConnectString, MasksAndStripsEveryPassword)
{
    struct Case {
        const char* text;
        const char* masked;
        const char* stripped;
    };
    const Case cases[] = {
        {"ODBC;DATABASE=d;UID=u;PWD=secret;DSN=n", "ODBC;DATABASE=d;UID=u;PWD=****;DSN=n", "ODBC;DATABASE=d;UID=u;PWD=;DSN=n"},
        {"SELECT * FROM t IN \"\" [FoxPro 3.0;DATABASE=c:\\x;pwd=abc]", "SELECT * FROM t IN \"\" [FoxPro 3.0;DATABASE=c:\\x;pwd=****]",
         "SELECT * FROM t IN \"\" [FoxPro 3.0;DATABASE=c:\\x;pwd=]"},
        {"DSN=a;Password={p;q};UID=u", "DSN=a;Password=****;UID=u", "DSN=a;Password=;UID=u"},
        {"ODBC;;;PWD=;DSN=n", "ODBC;;;PWD=;DSN=n", "ODBC;;;PWD=;DSN=n"},
        {"PWD=口令", "PWD=****", "PWD="},
        {"XPWD=keep;SPWD=keep", "XPWD=keep;SPWD=keep", "XPWD=keep;SPWD=keep"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CString text = CString::FromUtf8(c.text);
        EXPECT_EQ(MaskPassword(text).ToUtf8(), c.masked);
        EXPECT_EQ(StripPassword(text).ToUtf8(), c.stripped);
    }
}

TEST(OdbcError, TravelsThroughSqliteMessages)
{
    OdbcError e(3146, CString::FromUtf8("表不存在"), "42P01");
    auto back = OdbcError::ParseLinkMessage(("vtable constructor failed: " + e.LinkMessage()).c_str());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->DaoCode(), 3146);
    EXPECT_EQ(back->SqlState(), CString("42P01"));
    EXPECT_EQ(back->Text().ToUtf8(), "表不存在");
    EXPECT_FALSE(OdbcError::ParseLinkMessage("no such table: x"));
}

// Every spelling of a password the parser takes, alone, among other parts and
// inside SQL: what is shown, stored or left out holds none of it.
TEST(OdbcConnectString, NoSpellingTheParserTakesKeepsItsPassword)
{
    const char* const texts[] = {
        "ODBC;DSN=n;PWD=Zq7",
        "ODBC;DSN=n;PWD =Zq7",
        "ODBC;DSN=n;PWD\t= Zq7;UID=u",
        "ODBC;DSN=n;\tPWD=Zq7",
        "ODBC;DSN=n; PWD=Zq7;UID=u",
        "ODBC;DSN=n;\r\nPassword=Zq7",
        "ODBC;DSN=n;PASSWORD=Zq7",
        "ODBC;DSN=n;pWd=Zq7",
        "PWD=Zq7;DSN=n",
        "ODBC;PWD={Zq7}};x};DSN=n",
        "ODBC;PWD={a;Zq7};DSN=n",
        "ODBC;DSN=n;PWD=a]Zq7",
        "ODBC;DSN=n;PWD=a'Zq7",
        "ODBC;DSN=n;PWD=a\"Zq7",
        "ODBC;DATABASE=/srv/[x;PWD=a]Zq7",
        "ODBC;DATABASE=/srv/\"x;PWD=a\"Zq7;UID=u",
        "dBase III;DATABASE=/d/[x;PWD=a]Zq7",
        "FoxPro 3.0;DATABASE=/d;PWD={a;Zq7}",
        // A bracket or quote that a value opens and the password closes.
        "PWD=[Zq7;UID=a",
        "PWD=\"Zq7",
        "DSN=n;UID=[a;PWD=x]Zq7",
        "DSN=n;UID=\"a;PWD=x\"Zq7",
        "DATABASE=/srv/[x;PWD=a]Zq7",
        "DSN=[n;PWD=x]Zq7",
        "ODBC;[x;PWD=a]Zq7",
        "dBase III;[x;PWD=a]Zq7",
    };
    for (const char* text : texts) {
        const CString connect = CString::FromUtf8(text);
        ASSERT_FALSE(OdbcConnectString::Parse(connect, false).pwd.IsEmpty()) << text;
        // Whole, after IN between brackets, and in quotes of both kinds.
        CString bracketed = connect;
        bracketed.Replace("]", "]]");
        CString doubled = connect, single = connect;
        doubled.Replace("\"", "\"\"");
        single.Replace("'", "''");
        const CString forms[] = {connect, "SELECT * FROM t IN \"\" [" + bracketed + "] WHERE a=1",
                                 "SELECT * FROM t IN \"\" \"" + doubled + "\"",
                                 "SELECT * FROM t IN '' '" + single + "' WHERE a=1",
                                 CString::FromUtf8("连接失败：") + connect};
        for (const CString& form : forms) {
            SCOPED_TRACE(form.ToUtf8());
            for (const CString& edited : {MaskPassword(form), StripPassword(form), RemovePassword(form)}) {
                EXPECT_EQ(edited.Find("Zq7"), -1) << edited.ToUtf8();
                if (&form == &forms[0]) {
                    const CString left = OdbcConnectString::Parse(edited, false).pwd;
                    EXPECT_TRUE(left.IsEmpty() || left == "****") << edited.ToUtf8();
                }
            }
        }
    }
    // Nothing but the password goes.
    EXPECT_EQ(MaskPassword("ODBC;DSN=n; PWD = s;UID=u").ToUtf8(), "ODBC;DSN=n; PWD =****;UID=u");
    EXPECT_EQ(RemovePassword("ODBC;DSN=n; PWD=s;UID=u").ToUtf8(), "ODBC;DSN=n;UID=u");
    EXPECT_EQ(RemovePassword("PWD={a;b};DSN=n").ToUtf8(), "DSN=n");
    EXPECT_EQ(RemovePassword("SELECT * FROM t IN '' [dBase III;DATABASE=/d;PWD=a]]b] PIVOT b").ToUtf8(),
              "SELECT * FROM t IN '' [dBase III;DATABASE=/d] PIVOT b");
    // Where free text becomes a connect text, its brackets open nothing; a
    // name or literal of SQL before it still does.
    EXPECT_EQ(MaskPassword(CString::FromUtf8("连接失败：DSN=[n;PWD=x]y")).ToUtf8(), "连接失败：DSN=[n;PWD=****");
    EXPECT_EQ(RemovePassword("SELECT * FROM t WHERE a='[' AND b IN (SELECT c FROM d IN '' [ODBC;PWD=p;UID=u])").ToUtf8(),
              "SELECT * FROM t WHERE a='[' AND b IN (SELECT c FROM d IN '' [ODBC;UID=u])");
    // The part after a removed one never takes what stands before it as its key.
    EXPECT_EQ(RemovePassword(CString::FromUtf8("连接失败：ODBC;DSN=n; PWD PWD =x;  =y")).ToUtf8(),
              "连接失败：ODBC;DSN=n; PWD ;  =y");
    // A lone lead byte keeps its ";", so no closing bracket becomes part of a
    // character. A name holding it is no name, so the text is no statement:
    // the password goes as far as the parser reads it.
    EXPECT_EQ(RemovePassword(CString("[ODBC;DATABASE=\xC6;PWD=x] WHERE a=1")).str(), "[ODBC;DATABASE=\xC6;");
    EXPECT_EQ(RemovePassword(CString("x '\xC6;PWD=x' WHERE a=1")).str(), "x '\xC6;' WHERE a=1");
    // A key holding a NUL is no password key.
    EXPECT_TRUE(OdbcConnectString::Parse(CString(std::string("ODBC;PWD\0=x", 12)), false).pwd.IsEmpty());
}

// A connect text quoted as it was in other text that is no statement (a
// message): a quote or bracket inside its password closes nothing, so all
// the parser reads goes. In a statement the closer still ends the value.
TEST(OdbcConnectString, AConnectTextQuotedInAMessageLosesAllThePasswordTheParserReads)
{
    struct Case {
        const char* text;
        const char* masked;
        const char* stripped;
        const char* removed;
    };
    const Case cases[] = {
        {"x 'ODBC;DSN=x;PWD=ab'secret'", "x 'ODBC;DSN=x;PWD=****", "x 'ODBC;DSN=x;PWD=", "x 'ODBC;DSN=x"},
        {"[ODBC;DSN=x;PWD=ab]secret]", "[ODBC;DSN=x;PWD=****", "[ODBC;DSN=x;PWD=", "[ODBC;DSN=x"},
        {"x \"ODBC;PWD=ab\"c;UID=u\" ?", "x \"ODBC;PWD=****;UID=u\" ?", "x \"ODBC;PWD=;UID=u\" ?",
         "x \"ODBC;UID=u\" ?"},
        {"x 'ODBC;PWD=ab' y", "x 'ODBC;PWD=****' y", "x 'ODBC;PWD=' y", "x 'ODBC' y"},
        {"SELECT * FROM t IN '' 'ODBC;PWD=a''b' WHERE a=1", "SELECT * FROM t IN '' 'ODBC;PWD=****' WHERE a=1",
         "SELECT * FROM t IN '' 'ODBC;PWD=' WHERE a=1", "SELECT * FROM t IN '' 'ODBC' WHERE a=1"},
        {"SELECT * FROM t WHERE d = #1/1/2000# AND x IN (SELECT y FROM z IN '' [ODBC;PWD=p])",
         "SELECT * FROM t WHERE d = #1/1/2000# AND x IN (SELECT y FROM z IN '' [ODBC;PWD=****])",
         "SELECT * FROM t WHERE d = #1/1/2000# AND x IN (SELECT y FROM z IN '' [ODBC;PWD=])",
         "SELECT * FROM t WHERE d = #1/1/2000# AND x IN (SELECT y FROM z IN '' [ODBC])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const CString text(c.text);
        EXPECT_EQ(MaskPassword(text).str(), c.masked);
        EXPECT_EQ(StripPassword(text).str(), c.stripped);
        EXPECT_EQ(RemovePassword(text).str(), c.removed);
    }
    // What the parser reads of the message itself holds no more of it.
    for (const char* text : {"x 'ODBC;DSN=x;PWD=ab'secret'", "[ODBC;DSN=x;PWD=ab]secret]"}) {
        EXPECT_EQ(OdbcConnectString::Parse(MaskPassword(text), false).pwd, CString("****")) << text;
        EXPECT_TRUE(OdbcConnectString::Parse(StripPassword(text), false).pwd.IsEmpty()) << text;
    }
}

TEST(OdbcConnectString, ValuesThatCouldAddPartsAreBraced)
{
    OdbcConnectString cs;
    cs.extra.emplace_back("DRIVER", "MDBTools");
    cs.extra.emplace_back("DBQ", "/srv/a;DSN=other;UID=admin;x.mdb");
    const CString text = cs.Format();
    const OdbcConnectString back = OdbcConnectString::Parse(text, false);
    EXPECT_TRUE(back.dsn.IsEmpty()) << text.ToUtf8();
    EXPECT_TRUE(back.uid.IsEmpty()) << text.ToUtf8();
    ASSERT_EQ(back.extra.size(), 2u);
    EXPECT_EQ(back.extra[1].second, CString("/srv/a;DSN=other;UID=admin;x.mdb"));
    EXPECT_EQ(OdbcConnectString::Value("/srv/a{b}").ToUtf8(), "{/srv/a{b}}}");
    EXPECT_EQ(OdbcConnectString::Value("/srv/a").ToUtf8(), "/srv/a");
}
