/*
 * Measures a text in the default run's font, which is selected for the call only and then
 * replaced.
 */
#include "units/DefaultContentText.h"

#include "platform/gdi/DC.h"
#include "units/ContentBlock.h"
#include "units/RunFontCache.h"

int DefaultContentTextWidth(CDC* dc, const CString& text)
{
    CFont* old = dc->SelectObject(CRunFontCache::Get(DefaultContentRunFormat().font));
    const int width = dc->GetTextExtent(text).cx;
    dc->SelectObject(old);
    return width;
}
