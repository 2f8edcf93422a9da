/*
 * Runs the dialog and copies its numbers into `settings` only after OK, converting them to int;
 * after a cancel the caller's settings are untouched.
 */
#include "app/NewFormDialog.h"

#include "dialogs/DlgTableIni.h"

BOOL AskNewFormShape(int placementMode, int value, const char* title, NewFormSettings& settings, CWnd* parent)
{
    CDlgTableIni dialog(placementMode, value, title, parent);
    if (dialog.DoModal() != IDOK)
        return FALSE;
    settings.rows = int(dialog.m_nRows);
    settings.columns = int(dialog.m_nColumns);
    settings.rowHeight = int(dialog.m_nRowHeight);
    settings.columnWidth = int(dialog.m_nColumnWidth);
    settings.placement = dialog.m_nPlacement;
    return TRUE;
}
