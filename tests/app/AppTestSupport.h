// Shared by the shell's tests: a clean settings file for each test, and
// answers to the modal dialogs a started program opens.
#pragma once

#include "app/MainFrame.h"
#include "app/ZarnApp.h"
#include "calc/MsgBatch.h"
#include "forms/RegularForm.h"
#include "units/Unit.h"
#include "units/UnitField.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Profile.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/Menu.h"
#include "platform/ui/TreeCtrl.h"
#include "platform/ui/Wnd.h"
#include "tests/KeptPointer.h"
#include "tests/ModalAnswers.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QSettings>
#include <QString>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace AppTest {

// Whether a window's update handler enables the command.
inline bool Offered(CCmdTarget* target, UINT id)
{
    CTestCmdUI ui;
    ui.m_nID = id;
    target->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
    return ui.m_bEnableChanged && ui.m_bEnabled;
}

// The column a field is bound to, wherever the form's layout puts it (the
// form's own binding of the column, else its unit's); -1 for none.
inline int FieldColumn(CRegularForm* form, const char* field)
{
    for (int c = 0; form && c < form->GetColumnCount(); ++c) {
        const CUnitField* binding = form->GetColumnBinding(c);
        if (!binding || binding->Definition().fieldName.IsEmpty())
            binding = form->GetColumnUnit(c) ? form->GetColumnUnit(c)->GetBinding() : nullptr;
        if (binding && binding->Definition().fieldName == CString::FromUtf8(field))
            return c;
    }
    return -1;
}

// Where the programs' settings live in this test run.
inline QString SettingsFile()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, "Kestrin", "Vantu").fileName();
}

inline void FreshSettings()
{
    SetRegistryKey("Kestrin");
    SetProfileName("Vantu");
    QFile::remove(SettingsFile());
}

// A program not yet started on clean settings; its main window is closed
// and its settings file removed after each test.
class ProgramTest : public ::testing::Test {
protected:
    static constexpr int kCloseAttempts = 3;
    // The pointer a test moves over the program's windows goes back where it
    // stood once the program is gone.
    const KeptPointer m_pointer;
    void SetUp() override
    {
        FreshSettings();
        m_presenter = CMsgBatch::SetDetailsPresenter({});
        CMsgBatch::SetDetailsPresenter(m_presenter);
        m_app = std::make_unique<CZarnApp>();
    }
    void TearDown() override
    {
        CloseProgram();
        QFile::remove(SettingsFile());
        // A program a test's own answerer saw start keeps that answerer as the
        // presenter it found, and puts it back when it goes; the next test
        // finds the presenter this one found.
        CMsgBatch::SetDetailsPresenter(m_presenter);
    }
    // The started program's main window closed and the program gone.
    void CloseProgram()
    {
        if (m_app && m_app->m_pMainWnd) {
            // What a test leaves unsaved is dropped: closing asks and hears No.
            const MessageBoxHandler previous = SetMessageBoxHandler([](const MessageBoxRequest& r) {
                if (r.kind != MessageBoxRequest::Box)
                    return 0;
                return (r.type & MB_TYPEMASK) == MB_YESNOCANCEL ? int(IDNO) : MessageBoxDefaultResult(r.type);
            });
            // Closing the designer in browse mode only leaves browse mode: close again.
            for (int i = 0; i < kCloseAttempts && m_app->m_pMainWnd; ++i)
                m_app->m_pMainWnd->SendMessage(WM_CLOSE);
            SetMessageBoxHandler(previous);
        }
        QApplication::processEvents();
        m_app.reset();
    }
    static int FieldColumn(CRegularForm* form, const char* field) { return AppTest::FieldColumn(form, field); }
    // Starts the program `variant` in place of the one not yet started.
    CMainFrame* Start(const CProgramVariant& variant = CProgramVariant::Runtime())
    {
        CloseProgram();
        m_app = std::make_unique<CZarnApp>(variant);
        return m_app->InitInstance() ? m_app->MainFrame() : nullptr;
    }
    // Starts the program `variant` on the project `path`, its window 1000 × 700.
    CMainFrame* StartOn(const CProgramVariant& variant, const CString& path)
    {
        CloseProgram();
        m_app = std::make_unique<CZarnApp>(variant);
        m_app->SetShellArgument(path);
        if (!m_app->InitInstance())
            return nullptr;
        CMainFrame* frame = m_app->MainFrame();
        frame->MoveWindow(CRect(0, 0, 1000, 700));
        return frame;
    }
    std::unique_ptr<CZarnApp> m_app;

private:
    CMsgBatch::DetailsPresenter m_presenter;
};

// The control with id `id` of a dialog's layout, or null.
template <class T>
T* DialogControl(QWidget* dialog, int id)
{
    for (QWidget* w : dialog->findChildren<QWidget*>())
        if (w->property("ctrlId").toInt() == id)
            return qobject_cast<T*>(w);
    return nullptr;
}

// The first item below `parent`, at any depth, whose text is `utf8`; null
// for none.
inline HTREEITEM FindTreeItem(CTreeCtrl& tree, HTREEITEM parent, const char* utf8)
{
    for (HTREEITEM item = tree.GetChildItem(parent); item; item = tree.GetNextSiblingItem(item)) {
        if (tree.GetItemText(item).ToUtf8() == utf8)
            return item;
        if (HTREEITEM below = FindTreeItem(tree, item, utf8))
            return below;
    }
    return nullptr;
}

using ModalAnswers = ::ModalAnswers;

// The command of the item whose visible text (before its "(&" or tab)
// is `text`, anywhere in the menu; 0 for none.
inline UINT MenuCommand(CMenu* menu, const char* text)
{
    for (int i = 0; menu && i < menu->GetMenuItemCount(); ++i) {
        if (CMenu* sub = menu->GetSubMenu(i)) {
            if (const UINT id = MenuCommand(sub, text))
                return id;
            continue;
        }
        CString label;
        menu->GetMenuString(UINT(i), label, MF_BYPOSITION);
        std::string shown = label.ToUtf8();
        for (const char* end : {"(&", "\t"})
            if (const size_t at = shown.find(end); at != std::string::npos)
                shown.erase(at);
        if (shown == text)
            return menu->GetMenuItemID(i);
    }
    return 0;
}

} // namespace AppTest
