// The settings of one print job that the form view keeps and hands its forms
// as the job's user data: the record range, titles, row spacing, overlay
// printing, picture printing and the margin corrections.
#pragma once

#include "platform/core/Types.h"

class CPictureLabelPrint;

struct PrintSettings {
    int nRange = 0;              // 0 all, 1 current, 2 current and after, 3 current and nCount more
    int nCount = 1;
    int nRecordsPassed = 0;
    int bCurrentSubViewOnly = 0;
    int bTitlesEveryRow = 0;
    int bTitlesOnTop = 1;
    int nRowSpacingPix = 0;
    int nRowSpacingDocPix = 0;
    double dRowSpacingPt = 0;
    int bCurrentTabOnly = 0;
    int bOverlay = 0;            // 套打: only the data
    int bAllSubViews = 1;
    int nPictureFlag = 0;
    void* pLabelPrint = nullptr;
    int nPicturePercentX = 100;
    int nPicturePercentY = 100;
    int nMarginFixX = 0;         // tenths of a millimetre
    int nMarginFixY = 0;
    int nFirstPage = 1;
    // Companion units print in place of the units (record forms' print mode).
    int bPrintCompanions = 0;
};
