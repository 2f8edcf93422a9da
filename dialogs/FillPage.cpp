/*
 * Keeps a private copy of the unit's background, when given one, and reports the page's number to
 * the opener on activation.
 */
#include "dialogs/FillPage.h"

CFillPage::CFillPage(UINT nIDTemplate, const UnitBackground* background, int* pageIndex, int number)
    : CPropertyPage(nIDTemplate), m_pPageIndex(pageIndex), m_nNumber(number)
{
    if (background)
        m_background = *background;
}

BOOL CFillPage::OnSetActive()
{
    if (m_pPageIndex)
        *m_pPageIndex = m_nNumber;
    return CPropertyPage::OnSetActive();
}
