// What a record form keeps of one print job: the records it prints, its
// titles and row spacing, and the record it showed before.
#pragma once

#include "platform/core/OleVariant.h"

class CTableForm;

struct RecordPrintJob {
    int active = 0;          // a layout of the job has started
    int first = 0;           // records first .. end-1 are printed
    int end = 0;
    int titlesOnTop = 0;
    int titlesEveryRow = 0;
    int spacing = 0;         // printer pixels after every record
    int overlay = 0;
    int marked = 0;          // bookmark holds the record shown before
    COleVariant bookmark;
};
