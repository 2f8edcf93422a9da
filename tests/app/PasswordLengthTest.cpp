// The dialogs that set a password, offscreen: the database's at its
// creation, and the system user's and an ordinary user's.
#include "dialogs/DlgAddSysUser.h"
#include "dialogs/DlgAddUser.h"
#include "explorer/DlgCreateDb.h"
#include "tests/ModalAnswers.h"
#include "tests/calc/MessageRecorder.h"

#include <QLineEdit>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

QLineEdit* Edit(CDialog& dlg, int id) { return ChildById<QLineEdit>(dlg.GetWidget(), id); }

} // namespace

// Every dialog that sets a password refuses one longer than the project file
// keeps, saying so, rather than keeping a part of it that the login box then
// refuses; one that fits goes through. Eight Chinese characters take 16.
TEST(PasswordLength, APasswordLongerThanTheProjectKeepsIsRefusedWhereItIsSet)
{
    const struct {
        const char* name;
        std::function<CDialog*()> make;
        UINT idd;
        int nameId;
        int passwordId;
        int confirmId; // 0: none
    } dialogs[] = {
        {"创建数据库", [] { return new CDlgCreateDb; }, CDlgCreateDb::IDD, 1317, 1316, 1318},
        {"添加系统用户", [] { return new CDlgAddSysUser; }, CDlgAddSysUser::IDD, CDlgAddSysUser::IDC_NAME,
         CDlgAddSysUser::IDC_PASSWORD, CDlgAddSysUser::IDC_CONFIRM},
        {"添加普通用户", [] { return new CDlgAddUser; }, CDlgAddUser::IDD, CDlgAddUser::IDC_NAME,
         CDlgAddUser::IDC_PASSWORD, 0},
    };
    const struct {
        const char* password;
        bool refused;
    } passwords[] = {{"口令口令口令口令", true}, {"abcdefghijklm口", true}, {"口令口令口令口", false},
                     {"abcdefghijkl口", false}};
    for (const auto& d : dialogs) {
        for (const auto& p : passwords) {
            SCOPED_TRACE(std::string(d.name) + " " + p.password);
            MessageRecorder recorder;
            std::unique_ptr<CDialog> dlg(d.make());
            ASSERT_TRUE(dlg->Create(d.idd));
            if (auto* path = Edit(*dlg, 1191))
                path->setText("/p/sales.ddp");
            Edit(*dlg, d.nameId)->setText("admin");
            for (int id : {d.passwordId, d.confirmId}) {
                if (!id)
                    continue;
                Edit(*dlg, id)->setText(QString::fromUtf8(p.password));
            }
            dlg->OnOK();
            if (p.refused) {
                ASSERT_EQ(recorder.boxes.size(), 1u);
                EXPECT_EQ(U(recorder.boxes[0].text), "口令最多为14个字符长度（一个汉字占两个字符）。");
                EXPECT_TRUE(dlg->GetWidget()->isVisible()) << "the dialog stays open";
            } else {
                EXPECT_TRUE(recorder.boxes.empty()) << U(recorder.boxes[0].text);
            }
            dlg->DestroyWindow();
        }
    }
}

