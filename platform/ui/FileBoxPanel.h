// CFileBoxPanel: a dialog layout laid into a file box under its list, for
// the choices that go with the files chosen. The box's own OK takes the
// panel's data and keeps the box open while a value is refused; the box's
// Cancel leaves the data alone.
#pragma once

#include "platform/ui/Dialog.h"

class CFileBoxPanel : public CDialog {
    DECLARE_DYNAMIC(CFileBoxPanel)
public:
    explicit CFileBoxPanel(UINT nIDTemplate);

    // The box's buttons stand for the layout's own.
    void OnOK() override {}
    void OnCancel() override {}

    // Lays the panel into `box` (under its list) and initialises it.
    BOOL CreateIn(QWidget* box);

protected:
    QWidget* CreateHostWidget(QWidget* parent, const CREATESTRUCT& cs) override;
};
