// Project files (.ddp): opened by the designer's document, and read for their
// design by the programs that create and fill the database.
#include "fuzz/FuzzSupport.h"

#include "db/ProjectTailFile.h"
#include "db/ProjectTailRecord.h"
#include "db/UserInfo.h"
#include "doc/ProjectDefs.h"
#include "doc/ZarnDoc.h"

#include <QImage>

namespace {

CString G(const char* utf8) { return CString::FromUtf8(utf8); }

// The login the protected seed asks for; tried on every input so that the
// fuzzer gets past the login into the body.
const char* const kUser = "管理员";
const char* const kPassword = "sys";

void FillDesign(CZarnDoc& doc)
{
    doc.m_tables.Add(G("客户"), "form-1", 6, 0x0001, G("1"), G("客户资料"), 2);
    doc.m_tables.Add(G("空表"), nullptr, 0, 0x0002, CString(), CString(), 0);
    doc.m_views.Add(G("客户一览"), "view", 4, 0x1001, G("2"), CString(), 1);
    doc.m_statistics.Add(G("月统计"), "stat", 4, 0x2110, G("3"), CString(), 3);
    doc.m_events.Add(G("月结"), "event", 5, 0x3001, G("4"), G("提示"), 4);
    doc.m_definitions.Add(0x4001, "relation", 8);
    doc.m_definitions.Add(0x5001, "query", 5);
    doc.m_imageList.Create(16, 16, ILC_COLOR24 | ILC_MASK, 0, 4);
    QImage icon(16, 16, QImage::Format_RGB32);
    icon.fill(qRgb(200, 30, 40));
    doc.m_imageList.Add(icon);
    auto* user = new CUserInfo;
    user->m_strUserName = G("张三");
    user->m_objectNames.Add(G("客户"));
    user->m_objectKinds.Add(0x0001);
    user->m_objectKeys.Add(1);
    user->m_objectRights.Add(CUserInfo::RIGHT_READ_ONLY);
    doc.m_users.Add(user);
    doc.m_strConnect = G("数据/进销存.mdb");
}

void WriteSeeds()
{
    const CString plain = CString::FromUtf8(fuzz::Folder() + "/plain.ddp");
    {
        CZarnDoc doc;
        FillDesign(doc);
        doc.WriteProjectFile(plain, TRUE);
    }
    fuzz::WriteSeed("plain", fuzz::ReadFile(plain.ToUtf8()));
    CProjectTailRecord tail;
    if (ReadProjectTail(plain, tail)) {
        tail.SetSystemName(G(kUser));
        tail.SetSystemPassword(kPassword);
        tail.SetUserCount(2);
        tail.SetUserName(1, G("张三"));
        tail.SetUserPassword(1, "123");
        tail.SetUserRights(1, 5);
        WriteProjectTail(plain, tail);
        fuzz::WriteSeed("protected", fuzz::ReadFile(plain.ToUtf8()));
    }
}

BOOL Answer(CString& user, CString& password)
{
    user = G(kUser);
    password = kPassword;
    return TRUE;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::Init(argc, argv, true, WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const CString path = CString::FromUtf8(fuzz::WriteFile("input.ddp", data, size));
    {
        CZarnDoc doc;
        doc.LoadProjectFile(path, nullptr, G(kUser), kPassword, Answer);
    }
    CProjectDefs defs;
    CString password;
    ReadProjectDefs(path, defs, &password, Answer);
    return 0;
}
