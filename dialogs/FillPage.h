// What the five fill pages share: the unit's background they open on, and
// the opener's page index, which each page sets to its own number when it
// is shown, so that the opener applies the page shown last.
#pragma once

#include "platform/ui/PropertyPage.h"
#include "units/Unit.h"

// The page numbers.
enum FillPageNumber : int {
    kGradientPage = 0,
    kTexturePage = 1,
    kPatternPage = 2,
    kPicturePage = 3,
    kSolidColourPage = 4,
};

// The shared id of every page's preview.
constexpr int IDC_FILL_PREVIEW = 1090;

class CFillPage : public CPropertyPage {
public:
    CFillPage(UINT nIDTemplate, const UnitBackground* background, int* pageIndex, int number);

    BOOL OnSetActive() override;

protected:
    // The fill the page opens on: its kind when the fill is set, else 0.
    int FillKind() const { return m_background.fill.style >= 0 ? m_background.fill.kind : 0; }

    UnitBackground m_background;

private:
    int* m_pPageIndex;
    int m_nNumber;
};
