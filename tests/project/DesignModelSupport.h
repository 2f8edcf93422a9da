// Small design models for the tests of the document's design model: relation
// rows, table items with their field definitions, statistics items with
// their texts, and a view with its field list.
#pragma once

#include "db/DefinitionRows.h"
#include "project/DesignDefinitions.h"
#include "project/ZarnDoc.h"
#include "grid/FormList.h"
#include "grid/TableForm.h"
#include "grid/TableFieldDefs.h"
#include "platform/core/Archive.h"
#include "platform/core/MemFile.h"
#include "tests/calc/MessageRecorder.h"
#include "units/FieldType.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace design_model {

using Bytes = std::vector<BYTE>;

struct Field {
    const char* name;
    int kind = kFieldText;
    const char* format = "";
    int length = 50;
    bool key = false;
};

// The part behind an item's form image: header, archive, header.
inline Bytes FieldDefPart(int count, const Bytes& archive)
{
    FieldDefHeader header;
    header.SetIntAt(0, count);
    header.SetIntAt(4, int(archive.size()));
    CMemFile file;
    AppendFieldDefPart(file, header, archive);
    return TakeBytes(file);
}

// A table item's blob: a stand-in image, then its field definitions.
inline Bytes TableBlob(std::initializer_list<Field> fields)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        for (const Field& f : fields) {
            TableFieldRecord r;
            r.name = G(f.name);
            r.fieldKind = f.kind;
            r.format = G(f.format);
            r.length = f.length;
            r.primaryKey = f.key ? 1 : 0;
            r.Serialize(ar);
        }
    }
    Bytes blob{'f', 'o', 'r', 'm', 's'};
    const Bytes part = FieldDefPart(int(fields.size()), TakeBytes(file));
    blob.insert(blob.end(), part.begin(), part.end());
    return blob;
}

inline void AddTable(CZarnDoc& doc, const char* name, std::initializer_list<Field> fields)
{
    const Bytes blob = TableBlob(fields);
    doc.GetTables().Add(G(name), blob.data(), DWORD(blob.size()), 0x0000, CString(), CString(), 0);
}

// A statistics item's blob: a form list without forms holding its texts.
inline Bytes StatisticsBlob(DWORD kind, const char* tableList, const char* customCondition)
{
    CFormList list;
    list.SetSubKind(int(kind));
    list.DocumentText(FormText::StatTable) = G(tableList);
    list.DocumentText(FormText::CustomCondition) = G(customCondition);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        list.Serialize(ar, 0, int(kind), 0);
    }
    return TakeBytes(file);
}

inline void AddStatistics(CZarnDoc& doc, const char* name, DWORD kind, const char* tableList,
                          const char* customCondition)
{
    const Bytes blob = StatisticsBlob(kind, tableList, customCondition);
    doc.GetStatistics().Add(G(name), blob.data(), DWORD(blob.size()), kind, CString(), CString(), 0);
}

// A table item whose blob holds one form of a row of three cells, built on
// the host and committed as the designer commits an item's forms.
inline void AddTableWithForm(CZarnDoc& doc, IFormHostView* host, CDC* dc, const char* name)
{
    doc.GetTables().Add(G(name), nullptr, 0, 0x0000, CString(), CString(), 0);
    ASSERT_EQ(doc.OpenItemByName(G(name), 0x0000), 1);
    auto* form = new CTableForm(host, dc, 1.0f);
    const POINT at = doc.GetFormList().InsertForm(dc, form, FORM_INSERT_AFTER, 30, nullptr, -1, nullptr, 0);
    form->SetOrigin(at.x, at.y);
    int rows = 1, columns = 3;
    ASSERT_EQ(form->BuildLattice(&rows, &columns, 60, 30), 1);
    ASSERT_EQ(doc.CommitCurrentForm(0), 1);
    doc.ResetCurrentItem();
}

struct ViewField {
    const char* name;
    int type;
    std::vector<const char*> list;
    std::vector<const char*> secondList;
    // Nonzero: the list takes other values too.
    int listTakesOthers = 9;
};

// A view's blob: a stand-in image, then its field part with its base table
// (first) and record source (second) texts.
inline Bytes ViewBlob(const char* first, const std::vector<ViewField>& fields, int countOverride = -1,
                      const char* second = "第二")
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar << G(first) << G(second);
        int a = 100;
        for (const ViewField& f : fields) {
            ar << G(f.name) << f.type << G("格式") << a++ << short(7) << 8 << f.listTakesOthers;
            ar << int(f.list.size());
            for (const char* e : f.list)
                ar << G(e);
            ar << int(f.secondList.size());
            for (const char* e : f.secondList)
                ar << G(e);
        }
    }
    Bytes blob{'v', 'i', 'e', 'w'};
    const Bytes part = FieldDefPart(countOverride >= 0 ? countOverride : int(fields.size()), TakeBytes(file));
    blob.insert(blob.end(), part.begin(), part.end());
    return blob;
}

inline void AddView(CZarnDoc& doc, const char* name, const Bytes& blob)
{
    doc.GetViews().Add(G(name), blob.data(), DWORD(blob.size()), 0x1100, CString(), CString(), 0);
}

struct Relation {
    const char* name;
    const char* main;
    const char* mainKeys;
    const char* foreign;
    const char* foreignKeys;
    bool oneToMany = true;
};

inline void SetRelations(CZarnDoc& doc, std::initializer_list<Relation> relations)
{
    CStringArray cells;
    for (const Relation& r : relations) {
        for (const char* t : {r.name, r.main, r.mainKeys, r.foreign, r.foreignKeys})
            cells.Add(G(t));
        cells.Add(r.oneToMany ? OneToManyText() : G("一对一"));
        cells.Add(DefinitionYes());
        cells.Add(DefinitionNo());
    }
    doc.SetDefinitionRows(CDesignDefinitions::RELATIONS, RelationRow::Width, cells);
}

// Appends one row of cells to the query rows or to the rows of either kind
// of trigger, as the project's definition tables would hold them.
template <class Cells>
void AddDefinitionRow(CZarnDoc& doc, const CStringArray& (CZarnDoc::*rowsOf)() const,
                      void (CZarnDoc::*setRows)(const CStringArray&), const Cells& cells)
{
    CStringArray rows;
    rows.Copy((doc.*rowsOf)());
    for (const char* cell : cells)
        rows.Add(G(cell));
    (doc.*setRows)(rows);
}

template <class Cells>
void AddQueryRow(CZarnDoc& doc, const Cells& cells)
{
    AddDefinitionRow(doc, &CZarnDoc::GetQueryRows, &CZarnDoc::SetQueryRows, cells);
}

inline void AddQueryRow(CZarnDoc& doc, std::initializer_list<const char*> cells)
{
    AddDefinitionRow(doc, &CZarnDoc::GetQueryRows, &CZarnDoc::SetQueryRows, cells);
}

template <class Cells>
void AddFirstTriggerRow(CZarnDoc& doc, const Cells& cells)
{
    AddDefinitionRow(doc, &CZarnDoc::GetFirstTriggers, &CZarnDoc::SetFirstTriggers, cells);
}

inline void AddFirstTriggerRow(CZarnDoc& doc, std::initializer_list<const char*> cells)
{
    AddDefinitionRow(doc, &CZarnDoc::GetFirstTriggers, &CZarnDoc::SetFirstTriggers, cells);
}

template <class Cells>
void AddSecondTriggerRow(CZarnDoc& doc, const Cells& cells)
{
    AddDefinitionRow(doc, &CZarnDoc::GetSecondTriggers, &CZarnDoc::SetSecondTriggers, cells);
}

inline void AddSecondTriggerRow(CZarnDoc& doc, std::initializer_list<const char*> cells)
{
    AddDefinitionRow(doc, &CZarnDoc::GetSecondTriggers, &CZarnDoc::SetSecondTriggers, cells);
}

inline std::vector<std::string> Utf8(const CStringArray& texts)
{
    std::vector<std::string> out;
    for (int i = 0; i < texts.GetSize(); ++i)
        out.push_back(U(texts[i]));
    return out;
}

} // namespace design_model
