// What the record list keeps of one print job: the choices of its print
// dialog and the page geometry in printer pixels.
#pragma once

#include "platform/core/OleVariant.h"
#include "platform/core/Rect.h"

#include <vector>

struct RecordListPrint {
    // The dialog's choices.
    int titles = 0;       // 0 none, 1 on top of each page, 2 above every row
    int ranged = 0;
    int fromRow = 1;      // 1-based, ascending
    int toRow = 1;
    int grid = 1;
    int firstPage = 1;
    // The job.
    CRect content;        // the printable area of a page
    CRect margins;
    int rowHeight = 0;
    int titleHeight = 0;
    int rowsPerPage = 1;
    int firstRow = 0;     // rows firstRow .. endRow-1 print
    int endRow = 0;
    int gridWidth = 1;
    // Column slices of a table wider than the page: first and last column,
    // the part of the first already printed, per slice.
    struct Slice {
        int first = 0;
        int last = 0;
        int offset = 0;
    };
    std::vector<Slice> slices;
    std::vector<int> widths; // printed column widths, 0 for hidden columns
    int marked = 0;
    COleVariant bookmark;  // the record before the job
};
