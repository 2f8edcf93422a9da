// Project files for the trailer tests: a header, a body, the user-list blob
// and the scrambled trailer, as the project writer lays them out.
#pragma once

#include "calc/MsgBatch.h"
#include "db/ProjectTailRecord.h"
#include "tests/calc/MessageRecorder.h"

#include "platform/core/Archive.h"
#include "platform/core/File.h"
#include "platform/core/StringTable.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

// A malloc block holding the bytes of `text`, as the record takes blobs.
inline BYTE* Blob(const char* text)
{
    const size_t n = std::strlen(text);
    auto* block = static_cast<BYTE*>(std::malloc(n));
    std::memcpy(block, text, n);
    return block;
}

class ProjectFileTest : public ::testing::Test {
protected:
    static constexpr int RECORD = CProjectTailRecord::RECORD_SIZE;

    CString PathOf(const char* name) const { return CString::FromQString(m_dir.filePath(QString::fromUtf8(name))); }

    // Writes the project file: header, `body`, then the record (scrambled).
    void WriteProject(const CString& path, CProjectTailRecord& record, const QByteArray& body = "body")
    {
        CFile file(path, CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&file, CArchive::store);
        const CString header = LoadStringById(692);
        ar.Write(header.GetString(), UINT(header.GetLength()));
        ar << LoadStringById(693);
        ar.Write(body.constData(), UINT(body.size()));
        record.Scramble();
        record.Serialize(ar);
        ar.Close();
    }

    static QByteArray ReadAll(const CString& path)
    {
        QFile f(path.ToQString());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void WriteAll(const CString& path, const QByteArray& bytes)
    {
        QFile f(path.ToQString());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    QTemporaryDir m_dir;
    MessageRecorder recorder;
};
