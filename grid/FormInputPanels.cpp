/*
 * Shows a pane and its spin button beside the unit being edited, one pair for each of the two
 * working modes. ShowFor builds the pair at its first use through the installed factory, places
 * the button and tells a closed pane its unit. A press into the form then goes through
 * ApplyOpenPane. The factory is shared by the whole program, while mode, panes and buttons belong
 * to one object.
 */
#include "grid/FormInputPanels.h"

#include "units/SpinButton.h"

namespace {
InputPanelFactory g_inputPanelFactory = nullptr;
// Mode 1 uses slot 0 and mode 2 slot 1. Mode 0 would also give slot 0, so callers test the mode
// first.
int PaneSlot(int mode) { return mode == 2 ? 1 : 0; }
} // namespace

CFormInputPanels::CFormInputPanels() = default;

CFormInputPanels::~CFormInputPanels() { Release(); }

// The buttons send to their panes: they go first.
void CFormInputPanels::Release()
{
    for (auto& spin : m_spins)
        spin.reset();
    for (auto& panel : m_panels)
        panel.reset();
}

void CFormInputPanels::SetFactory(InputPanelFactory factory) { g_inputPanelFactory = factory; }

InputPanelFactory CFormInputPanels::GetFactory() { return g_inputPanelFactory; }

void CFormInputPanels::SetMode(int mode)
{
    // Hiding comes before the new mode is stored and covers both slots. Modes other than 1 and 2
    // end as 0.
    if (mode != m_nMode)
        HideAll();
    m_nMode = mode == 1 || mode == 2 ? mode : 0;
}

BOOL CFormInputPanels::IsEnabled() const { return m_nMode != 0 && g_inputPanelFactory != nullptr; }

IInputPanel* CFormInputPanels::CurrentPanel() const
{
    return m_nMode ? m_panels[PaneSlot(m_nMode)].get() : nullptr;
}

CSpinButton* CFormInputPanels::CurrentSpin() const
{
    return m_nMode ? m_spins[PaneSlot(m_nMode)].get() : nullptr;
}

void CFormInputPanels::ShowFor(CFormList* list, CWnd* view, POINT corner, CUnitField** slot, int node,
                               BOOL unitEmpty)
{
    if (!IsEnabled() || !view)
        return;
    const int at = PaneSlot(m_nMode);
    if (!m_spins[at]) {
        // A pane whose button could not be created stays in its slot, and the next call uses it
        // again.
        if (!m_panels[at])
            m_panels[at].reset(g_inputPanelFactory(m_nMode, list, view));
        if (!m_panels[at])
            return;
        auto spin = std::make_unique<CSpinButton>();
        if (!spin->Create(view, kInputSpinId, m_panels[at]->GetPanelWnd()))
            return;
        // The pane keeps no capture: the next click into the form must reach
        // the form, which applies and hides the pane.
        spin->SetRecapture(0);
        m_panels[at]->SetAnchor(spin.get());
        m_spins[at] = std::move(spin);
    }
    m_spins[at]->ShowAt(corner, 0);
    // An open pane keeps the unit it is working on.
    if (!m_panels[at]->IsPanelVisible())
        m_panels[at]->SetUnit(slot, node, unitEmpty);
}

int CFormInputPanels::HideSpin()
{
    CSpinButton* spin = CurrentSpin();
    IInputPanel* panel = CurrentPanel();
    // The button stays while its pane is open.
    if (!spin || !spin->GetSafeHwnd() || !spin->IsWindowVisible() || (panel && panel->IsPanelVisible()))
        return 0;
    spin->Hide();
    return 1;
}

void CFormInputPanels::HideAll()
{
    for (int at = 0; at < 2; ++at) {
        if (m_panels[at])
            m_panels[at]->HidePanel();
        if (m_spins[at] && m_spins[at]->GetSafeHwnd())
            m_spins[at]->Hide();
    }
}

BOOL CFormInputPanels::ApplyOpenPane()
{
    for (auto& panel : m_panels)
        if (panel && panel->IsPanelVisible()) {
            panel->ApplyAndHide();
            return TRUE;
        }
    return FALSE;
}
