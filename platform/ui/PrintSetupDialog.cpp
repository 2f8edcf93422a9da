#include "platform/ui/PrintSetupDialog.h"

#include "platform/ui/IdlePump_p.h"
#include "platform/ui/PrintSetup.h"
#include "platform/ui/Wnd.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

BOOL DoPrintSetupDialog(CPrintSetup* setup, CWnd* parent)
{
    QPrinter* printer = setup ? setup->GetPrinter() : nullptr;
    if (!printer)
        return FALSE;
    setup->SetCopies(1);
    // Qt's print dialog chooses among the system's printers and its own PDF
    // writer; nothing is printed from here, so its accepting button reads OK.
    QPrintDialog dialog(printer, parent ? parent->GetWidget() : nullptr);
    dialog.setOptions(QAbstractPrintDialog::PrintToFile);
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>())
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok))
            ok->setText(QCoreApplication::translate("QPlatformTheme", "OK"));
    return IdlePump::RunOwnLoop([&dialog] { return dialog.exec(); }) == QDialog::Accepted ? TRUE : FALSE;
}
