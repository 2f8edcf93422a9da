// A pane that edits the active unit's binding beside the unit: the form
// list owns one per mode and shows its spin button at the unit. The panes
// themselves are dialogs, built above the grid; the program that wants them
// installs their factory.
#pragma once

#include "platform/core/Types.h"

class CFormList;
class CUnitField;
class CWnd;

class IInputPanel {
public:
    virtual ~IInputPanel() = default;
    // The window the spin button sends its command 289 to.
    virtual CWnd* GetPanelWnd() = 0;
    // The button the pane opens beside.
    virtual void SetAnchor(CWnd* anchor) = 0;
    // Told while the pane is hidden: the active unit's binding slot, node and
    // whether the unit is empty.
    virtual void SetUnit(CUnitField** slot, int node, BOOL unitEmpty) = 0;
    virtual BOOL IsPanelVisible() = 0;
    // 1 when applied or not shown, 0 when a value was refused (the pane stays).
    virtual int ApplyAndHide() = 0;
    virtual void HidePanel() = 0;
};

// The pane of a mode (1 unit binding, 2 field definition) for the forms of
// a list, created hidden as a child of `parent`; null when none is built.
using InputPanelFactory = IInputPanel* (*)(int mode, CFormList* list, CWnd* parent);
