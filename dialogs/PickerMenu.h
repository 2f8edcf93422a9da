// CPickerMenu: the popup of colour entries under the text-colour and text
// background buttons: each owner-drawn item is a colour's name (its data)
// drawn with a swatch, and the highlighted one is named in the status bar.
#pragma once

#include "platform/core/String.h"
#include "platform/ui/Menu.h"

class CPickerMenu : public CMenu {
public:
    enum Kind { kTextColours = 0, kWithAutomatic = 1 };

    explicit CPickerMenu(int kind);
    ~CPickerMenu() override;

    // Shown before the highlighted item's name (kind 1 only).
    void SetPrompt(const CString& prompt) { m_strPrompt = prompt; }
    int GetKind() const { return m_nKind; }

    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

private:
    int m_nKind;
    CString m_strPrompt;
};
