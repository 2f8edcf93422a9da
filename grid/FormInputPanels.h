// The input panes of a form list and their spin button. The document sets
// the mode when it opens its forms (0 none, 1 unit binding, 2 field
// definition); nothing shows unless a program installed the panes' factory.
#pragma once

#include <memory>

#include "grid/InputPanel.h"
#include "platform/core/Rect.h"
#include "platform/core/Types.h"

class CSpinButton;

constexpr UINT kInputSpinId = 288;

class CFormInputPanels {
public:
    CFormInputPanels();
    ~CFormInputPanels();
    CFormInputPanels(const CFormInputPanels&) = delete;
    CFormInputPanels& operator=(const CFormInputPanels&) = delete;

    static void SetFactory(InputPanelFactory factory);
    static InputPanelFactory GetFactory();

    int GetMode() const { return m_nMode; }
    // A new mode hides what the old one showed.
    void SetMode(int mode);
    BOOL IsEnabled() const;

    // The spin button at a device point of the view (right edge and top),
    // the pane told the unit while it is hidden.
    void ShowFor(CFormList* list, CWnd* view, POINT corner, CUnitField** slot, int node, BOOL unitEmpty);
    // Hides the spin button when its pane is closed; whether it did.
    int HideSpin();
    // Hides both panes and their buttons.
    void HideAll();
    // Drops the panes and buttons (they belong to a view that goes).
    void Release();
    // A press into the form: an open pane applies and hides; TRUE when one
    // was open (the press does nothing else).
    BOOL ApplyOpenPane();
    // The pane and button of the current mode; null until first shown.
    IInputPanel* CurrentPanel() const;
    CSpinButton* CurrentSpin() const;

private:
    int m_nMode = 0;
    std::unique_ptr<CSpinButton> m_spins[2];
    std::unique_ptr<IInputPanel> m_panels[2];
};
