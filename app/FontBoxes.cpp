/*
 * Keeps the boxes' values and reports only real changes.
 */
#include "app/FontBoxes.h"

BOOL CFontBoxes::ShowText(UINT box, const CString& text)
{
    // Every id but kWidthBox means the size box.
    CString& shown = box == kWidthBox ? m_width : m_size;
    if (shown == text)
        return FALSE;
    shown = text;
    return TRUE;
}

BOOL CFontBoxes::SelectFace(const char* face)
{
    if (!face || m_face == face)
        return FALSE;
    m_face = face;
    return TRUE;
}
