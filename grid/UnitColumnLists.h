// The lists a combined form fills from an inner table form, one element per
// column (one column per numbered unit, in number order). Any list may be
// null; giving valueKinds is what switches the kind conversion on. The
// combined form owns the lists and the objects put into them.
#pragma once

#include <vector>

struct SubStructDesign;

class CPtrArray;
class CStringArray;
class CStringList;
class CUIntArray;
class CWordArray;

struct UnitColumnLists {
    CPtrArray* units = nullptr;        // the unit, after its kind conversion
    CPtrArray* companions = nullptr;   // the companion unit made for the column
    CUIntArray* nodes = nullptr;       // the unit's node index
    CUIntArray* unitRects = nullptr;   // four ints: the unit's own rectangle
    CUIntArray* cellRects = nullptr;   // four ints: the cell's displayed rectangle
    CPtrArray* fonts = nullptr;        // new RunFormat: the first run's, escapement 0
    CPtrArray* formats = nullptr;      // new CUnitFormat of the unit
    CStringList* sources = nullptr;    // the binding's source text, or the node index
    CUIntArray* valueKinds = nullptr;  // the binding's value kind, 0 without binding
    CUIntArray* editable = nullptr;    // whether the column takes input, by mode
    CUIntArray* lengths = nullptr;     // the text length, 50 without binding
    CStringArray* formatTexts = nullptr; // the binding's format text
    CWordArray* placeholders = nullptr;  // the binding's mask placeholder
    CUIntArray* positions = nullptr;   // position of each numbered unit
    CStringArray* optionValues = nullptr; // an option button's checked value, else empty
    // The sub-structure blocks, described for their forms, and each head's
    // place in the form (two ints); only when both are given.
    std::vector<SubStructDesign>* subStructForms = nullptr;
    CUIntArray* subStructOrigins = nullptr;
};

// The sort order of numbered units: the numbers compared as unsigned.
int CompareNumberPairs(const void* a, const void* b);
