// A real SQLite project database in a scratch folder, opened through the
// project database and handed to a document.
#pragma once

#include "db/ProjectDatabase.h"
#include "project/ZarnDoc.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoTableDef.h"
#include "tests/calc/MessageRecorder.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

class ProjectDatabaseTest : public ::testing::Test {
protected:
    CString PathOf(const char* name) const { return CString::FromQString(m_dir.filePath(QString::fromUtf8(name))); }

    // Creates the database, lets `fill` make its tables and rows, then opens
    // it as the document's project database.
    template <class Fill> void OpenDatabase(Fill&& fill)
    {
        const CString path = PathOf("project.mdb");
        {
            CDaoDatabase db;
            db.Create(path);
            fill(db);
            db.Close();
        }
        auto* database = new CProjectDatabase(&doc);
        database->OpenWithPassword(path, CString(), CString(), FALSE, FALSE);
        delete doc.SetDatabase(database);
    }

    static void MakeTable(CDaoDatabase& db, const char* table, std::initializer_list<std::pair<const char*, short>> fields)
    {
        CDaoTableDef td(&db);
        td.Create(G(table));
        for (const auto& f : fields)
            td.CreateField(G(f.first), f.second, f.second == dbText ? 50 : 0, 0);
        td.Append();
    }

    static void Exec(CDaoDatabase& db, const char* utf8Sql) { db.Execute(G(utf8Sql), dbFailOnError); }

    QTemporaryDir m_dir;
    CZarnDoc doc;
};
