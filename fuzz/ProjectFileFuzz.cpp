// Project files (.ddp): opened by the designer's document, and read for their
// design by the programs that create and fill the database.
#include "fuzz/FuzzSupport.h"

#include "db/ProjectTailFile.h"
#include "db/ProjectTailRecord.h"
#include "db/UserInfo.h"
#include "project/ProjectDefs.h"
#include "project/ZarnDoc.h"

#include <QImage>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Writes each input to input.ddp and loads it twice, through CZarnDoc and through ReadProjectDefs,
// ignoring both outcomes. For the seeds, FillDesign builds a small document that is saved as
// plain.ddp, and then the tail of that same file is rewritten with logins. The protected seed and
// both loads share kUser and kPassword, so they must change together.
CString G(const char* utf8) { return CString::FromUtf8(utf8); }

// The login the protected seed asks for; tried on every input so that the
// fuzzer gets past the login into the body.
const char* const kUser = "管理员";
const char* const kPassword = "sys";

// An item in every category, a definition of each group, an icon and a user.
void FillDesign(CZarnDoc& doc)
{
    const struct {
        CDesignCategory* category;
        const char* name;
        const char* blob;
        DWORD kind;
    } items[] = {{&doc.GetTables(), "客户", "form-1", 0x0001}, {&doc.GetTables(), "空表", nullptr, 0x0002},
                 {&doc.GetViews(), "客户一览", "view", 0x1001},  {&doc.GetStatistics(), "月统计", "stat", 0x2110},
                 {&doc.GetEvents(), "月结", "event", 0x3001}};
    WORD icon = 0;
    for (const auto& item : items) {
        // A null blob goes in with length 0, which keeps strlen off the null pointer; "form-1"
        // goes in with length 6.
        item.category->Add(G(item.name), item.blob, item.blob ? DWORD(std::strlen(item.blob)) : 0, item.kind,
                           G(std::to_string(icon).c_str()), G("提示"), icon);
        ++icon;
    }
    for (DWORD key : {0x4001u, 0x5001u, 0x6000u}) {
        // Each key gets a block of its own, not freed here. It holds the ten letters without a
        // terminating zero.
        void* block = std::malloc(10);
        std::memcpy(block, "definition", 10);
        doc.SetDefinitionBlob(block, 10, key);
    }
    doc.GetImageList().Create(16, 16, ILC_COLOR24 | ILC_MASK, 0, 4);
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(qRgb(200, 30, 40));
    doc.GetImageList().Add(picture);
    auto* user = new CUserInfo;
    user->m_strUserName = G("张三");
    // The four object arrays run in parallel: one Add to each describes one object, so they must
    // grow together.
    user->m_objectNames.Add(G("客户"));
    user->m_objectKinds.Add(0x0001);
    user->m_objectKeys.Add(1);
    user->m_objectRights.Add(CUserInfo::RIGHT_READ_ONLY);
    doc.AddUser(user);
    doc.SetDatabaseLocation(G("数据/进销存.mdb"));
}

void WriteSeeds()
{
    const CString plain = CString::FromUtf8(fuzz::Folder() + "/plain.ddp");
    {
        CZarnDoc doc;
        FillDesign(doc);
        doc.WriteProjectFile(plain, TRUE);
    }
    // Taken before the tail is rewritten below, as both seeds come from the same file.
    fuzz::WriteSeed("plain", fuzz::ReadFile(plain.ToUtf8()));
    CProjectTailRecord tail;
    if (ReadProjectTail(plain, tail)) {
        tail.SetSystemName(G(kUser));
        tail.SetSystemPassword(kPassword);
        // The count is raised first, so that index 1 lies within it.
        tail.SetUserCount(2);
        tail.SetUserName(1, G("张三"));
        tail.SetUserPassword(1, "123");
        tail.SetUserRights(1, 5);
        WriteProjectTail(plain, tail);
        fuzz::WriteSeed("protected", fuzz::ReadFile(plain.ToUtf8()));
    }
}

// Gives the same login however often it is asked and never declines.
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
        // The inner scope destroys the document before the second reader opens the file.
        CZarnDoc doc;
        doc.LoadProjectFile(path, nullptr, G(kUser), kPassword, Answer);
    }
    CProjectDefs defs;
    CString password;
    ReadProjectDefs(path, defs, &password, Answer);
    return 0;
}
