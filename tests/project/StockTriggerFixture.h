// A stock database for the trigger tests: 库存 (goods, with a count that may
// not go below 0) and 入库 (receipts, each referring to one of the goods by
// an enforced relation), the design tables and relation the triggers read,
// and helpers to define triggers and to see every row of both tables.
#pragma once

#include "calc/MsgBatch.h"
#include "calc/VariantText.h"
#include "db/DefinitionRows.h"
#include "project/TriggerCheck.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoWorkspace.h"
#include "tests/project/DesignModelSupport.h"
#include "tests/project/ProjectDatabaseFixture.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace stock_fixture {

using namespace design_model;

// The first six members have no default and must be given, as they would otherwise be null
// pointers. The tables come last so that a test can leave them out, although the stored row has
// them right after the type.
struct FirstKind {
    const char* name;
    const char* type;
    const char* kind; // 数值类型字段, 文本类型字段, 日期类型字段
    const char* value;
    const char* field;
    const char* result;
    const char* autoAdd = "否";
    const char* protect = "否";
    const char* alarmCondition = "";
    const char* alarmText = "";
    const char* active = "入库";
    const char* passive = "库存";
};

inline void AddFirstKind(CZarnDoc& doc, const FirstKind& t)
{
    AddFirstTriggerRow(doc, {t.name, t.type, t.active, t.passive, t.kind, t.value, t.field, t.result, t.autoAdd,
                             t.protect, t.alarmCondition, t.alarmText});
    // The protected fields are derived from the trigger rows, so they are rebuilt after a row is
    // added; otherwise a field protected by the new trigger would be missing.
    doc.BuildProtectedTriggerFields();
}

// Rewrites one cell of the first-kind trigger rows (index into the flat list).
inline void SetFirstTriggerCell(CZarnDoc& doc, int index, const CString& text)
{
    // The whole list is copied, changed and set again, so the change passes through the document's
    // setter. A trigger takes twelve cells in the order AddFirstKind gives them: the result cell
    // of the second trigger is 12 + 7 = 19. The protected fields are not rebuilt here, unlike in
    // AddFirstKind.
    CStringArray rows;
    rows.Copy(doc.GetFirstTriggers());
    rows[index] = text;
    doc.SetFirstTriggers(rows);
}

// A test names a trigger and its type and overrides just the parts it is about. By default the
// active table's condition is set to be checked before the write and the passive table's after it,
// both with empty conditions.
struct SecondKind {
    const char* name;
    const char* type;
    const char* activeCondition = "";
    const char* activeText = "";
    const char* activeSet = "";
    const char* activeMust = "是";
    const char* activeWhen = "前检测";
    const char* passiveCondition = "";
    const char* passiveText = "";
    const char* passiveSet = "";
    const char* passiveMust = "是";
    const char* passiveWhen = "后检测";
    const char* indirectOff = "否";
    const char* active = "入库";
    const char* passive = "库存";
};

inline void AddSecondKind(CZarnDoc& doc, const SecondKind& t)
{
    // The order is that of the stored row, so the two tables stand in front of their own groups of
    // cells. The fixed "否" and "1" fill two cells that SecondKind does not offer.
    AddSecondTriggerRow(doc, {t.name, t.type, t.active, t.activeCondition, t.activeText, t.activeSet, t.activeMust,
                              t.activeWhen, t.passive, t.passiveCondition, t.passiveText, t.passiveSet, t.passiveMust,
                              t.passiveWhen, "否", "1", t.indirectOff});
}

class StockTest : public ProjectDatabaseTest {
protected:
    void SetUp() override
    {
        // DAO throws pointers, which the test framework could report just as an unknown exception.
        // Catching them here puts the error number and its description into the failure.
        try {
            MakeDatabase();
        } catch (CDaoException* e) {
            ADD_FAILURE() << e->m_pErrorInfo->m_lErrorCode << " " << U(e->m_pErrorInfo->m_strDescription);
            e->Delete();
        }
    }

    void MakeDatabase()
    {
        OpenDatabase([](CDaoDatabase& db) {
            CDaoTableDef goods(&db);
            // Create only starts the definition; the fields are collected in it and the table
            // enters the database with Append.
            goods.Create(G("库存"));
            CDaoFieldInfo id;
            id.m_strName = G("商品号");
            id.m_nType = dbLong;
            id.m_lSize = 4;
            id.m_bRequired = TRUE;
            goods.CreateField(id);
            goods.CreateField(G("名称"), dbText, 50, 0);
            CDaoFieldInfo count;
            count.m_strName = G("数量");
            count.m_nType = dbLong;
            count.m_lSize = 4;
            // The engine itself enforces this rule, so a trigger can fail after the first write
            // has already gone through: taking 11 from a count of 10 would give -1 and is refused.
            count.m_strValidationRule = ">=0";
            count.m_strValidationText = G("库存不能为负。");
            goods.CreateField(count);
            goods.CreateField(G("最近"), dbDate, 8, 0);
            goods.CreateField(G("备注"), dbText, 50, 0);
            goods.Append();
            CDaoIndexInfo pk;
            pk.m_strName = G("主索引");
            std::vector<CDaoIndexFieldInfo> keyFields{{G("商品号"), FALSE}};
            pk.SetFields(keyFields);
            pk.m_bPrimary = TRUE;
            pk.m_bUnique = TRUE;
            // The unique key on 商品号 has to exist before the relation is created, because an
            // enforced relation needs a unique index on its main side.
            goods.CreateIndex(pk);
            MakeTable(db, "入库", {{"单号", dbLong}, {"商品号", dbLong}, {"数量", dbLong}, {"日期", dbDate}, {"名称", dbText}});
            // Attributes of 0 mean an enforced relation without cascades: a receipt for unknown
            // goods is refused, and so is deleting goods that still have receipts.
            db.CreateRelation(G("库存入库"), G("库存"), G("入库"), 0, G("商品号"), G("商品号"));
        });
        ResetRows();
        // The triggers read tables and relations from the design and not from the database, so
        // both are described a second time and have to agree with what was created above.
        SetRelations(doc, {{"库存入库", "库存", "商品号", "入库", "商品号"}});
        AddTable(doc, "库存", {{"商品号", kFieldLong}, {"名称"}, {"数量", kFieldLong}, {"最近", kFieldDate}, {"备注"}});
        AddTable(doc, "入库", {{"单号", kFieldLong}, {"商品号", kFieldLong}, {"数量", kFieldLong}, {"日期", kFieldDate},
                               {"名称"}});
    }

    CDaoDatabase& Db() { return doc.GetDatabase()->GetDaoDatabase(); }
    // A database without a workspace of its own runs in the default one, and the depth has to be
    // read where its transactions are opened. Comparing it before and after a write shows whether
    // one was left open.
    int Depth() { return (Db().m_pWorkspace ? Db().m_pWorkspace : CDaoWorkspace::GetDefault())->GetTransactionDepth(); }

    // The goods and the one receipt every test starts from, and no trigger.
    void ResetRows()
    {
        // The enforced relation fixes the order: receipts are deleted before the goods they refer
        // to and inserted after them. Goods 1 has no date and no remark while goods 2 has both, so
        // empty and filled fields are at hand.
        for (const char* sql : {"DELETE FROM 入库", "DELETE FROM 库存",
                                "INSERT INTO 库存 (商品号, 名称, 数量) VALUES (1, '螺丝', 10)",
                                "INSERT INTO 库存 (商品号, 名称, 数量, 最近, 备注) VALUES (2, '螺母', 5, #2024-01-02#, 'x')",
                                "INSERT INTO 入库 VALUES (100, 1, 3, #2024-05-01#, '螺丝')"})
            Exec(Db(), sql);
        doc.SetFirstTriggers(CStringArray());
        doc.SetSecondTriggers(CStringArray());
        // Both trigger lists are empty by now, so rebuilding also clears the fields that an
        // earlier trigger protected.
        doc.BuildProtectedTriggerFields();
    }

    // Every row of a table, in key order, as "a|b|c;".
    std::string Rows(const char* table)
    {
        CDaoRecordset rs(&Db());
        // Column 1 is the key in both tables, 商品号 and 单号, so one statement sorts either of them
        // and the text can be compared as a whole.
        rs.Open(dbOpenSnapshot, G((std::string("SELECT * FROM [") + table + "] ORDER BY 1").c_str()).GetString());
        std::string out;
        for (; !rs.IsEOF(); rs.MoveNext()) {
            for (int i = 0; i < rs.GetFieldCount(); ++i) {
                const COleVariant v = rs.GetFieldValue(i);
                // Null is written as "~" to keep it apart from an empty text. The first goods row
                // reads "1|螺丝|10|~|~;".
                out += (i ? "|" : "") + (v.vt == VT_NULL ? std::string("~") : U(VariantToTextForTest(v)));
            }
            out += ";";
        }
        return out;
    }
    // The count of one of the goods.
    LONG Count(int goods)
    {
        CDaoRecordset rs(&Db());
        rs.Open(dbOpenSnapshot, G(("SELECT 数量 FROM 库存 WHERE 商品号 = " + std::to_string(goods)).c_str()).GetString());
        // The validation rule keeps stored counts at 0 or more, so -1 can stand for goods that do
        // not exist.
        return rs.IsEOF() ? -1 : rs.GetFieldValue(0).lVal;
    }
    std::string AllRows() { return Rows("库存") + " / " + Rows("入库"); }

    static CString VariantToTextForTest(const COleVariant& v) { return VariantToText(v); }

    // A dynaset of the receipts, on the one whose number is given.
    std::unique_ptr<CDaoRecordset> Receipt(int number, const char* table = "入库")
    {
        auto rs = std::make_unique<CDaoRecordset>(&Db());
        rs->Open(dbOpenDynaset, G((std::string("SELECT * FROM [") + table + "]").c_str()).GetString());
        // The number is compared with the first column, read as a long. If no row has it, the
        // recordset is returned at its end, without a current record.
        while (!rs->IsEOF() && rs->GetFieldValue(0).lVal != number)
            rs->MoveNext();
        return rs;
    }

    // One write through a trigger object, as every writer makes it: prepare,
    // write, execute or reset. FALSE when any step failed.
    BOOL Write(const char* operation, CDaoRecordset& rs, const std::function<void()>& write, int interactive = 1,
               const char* table = "入库")
    {
        // The trigger object has to live from before the write until Execute or Reset, so it
        // surrounds the whole call. When preparing fails the write is not tried.
        CTriggerCheck check(interactive);
        if (!check.PrepareChecked(G(table), &doc, &rs, G(operation), nullptr, FALSE, nullptr, nullptr))
            return FALSE;
        try {
            write();
        } catch (CDaoException* e) {
            // The messages are taken from the exception before Delete frees it.
            CMsgBatch::AddDaoError(e);
            e->Delete();
            // A write can fail before AddNew or Edit or after it. CancelUpdate without a pending
            // edit is itself a DAO error, hence the test; an edit that is pending is dropped
            // before the trigger is reset.
            if (rs.GetEditMode() != dbEditNone)
                rs.CancelUpdate();
            check.Reset(TRUE, TRUE);
            return FALSE;
        }
        // A write that went through can still fail here, when a trigger's own change is refused,
        // so this result decides the whole call.
        return check.Execute(TRUE);
    }

    // Texts come first and details after them, one to a line, so a test can search for either in
    // one string.
    std::string Texts() { return Lines(CMsgBatch::GetTexts()) + Lines(CMsgBatch::GetDetails()); }
    static std::string Lines(const CStringArray& texts)
    {
        std::string out;
        for (int i = 0; i < texts.GetSize(); ++i)
            out += U(texts[i]) + "\n";
        return out;
    }

    // As members, both last from SetUp to the end of the test and collect the messages of several
    // writes.
    CMsgBatch batch;
    MessageRecorder boxes;
};

} // namespace stock_fixture
