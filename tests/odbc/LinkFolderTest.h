// A folder of external tables and a local SQLite file to link them into.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QTemporaryDir>
#include <string>

class LinkFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_folder = m_dir.path().toStdString();
        ASSERT_EQ(sqlite3_open((m_folder + "/local.mdb").c_str(), &m_db), SQLITE_OK);
    }
    void TearDown() override { sqlite3_close(m_db); }

    QTemporaryDir m_dir;
    std::string m_folder;
    sqlite3* m_db = nullptr;
};
