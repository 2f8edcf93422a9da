// A Tables file with stored calculations, their records written word by word
// as the format lays them out. Two forms: A of 2 x 3 cells and B of 1 x 3;
// node r * 4 + c is the cell in row r, column c. A's cell 2 is the one-form
// sum of A's cells 0 and 1; B's cell 2 sums A's cells 2 and 4 and B's cells
// 0 and 1, so a change in A runs on through A's sum into B's. A's cell 1 is
// empty and active.
#pragma once

#include "tests/grid/TablesFileSupport.h"

#include <initializer_list>

struct CalcSample {
    Bytes bytes;
    size_t calcAt = 0; // A's calculation count; offsets below are from here
    // Words of the records, from calcAt.
    static constexpr size_t kCountA = 0;
    static constexpr size_t kSingleTarget = 12;
    static constexpr size_t kSingleSourceCount = 16;
    static constexpr size_t kSingleFirstSource = 20;
    static constexpr size_t kCountB = 28;
    static constexpr size_t kEntryCount = 40;
    static constexpr size_t kFirstEntryForm = 44;
    static constexpr size_t kFirstEntryNumberCount = 56;
    static constexpr size_t kSecondEntryForm = 68;
    static constexpr size_t kTargetForm = 96;
    static constexpr size_t kTargetInBlock = 100;
    static constexpr size_t kTargetCell = 104;
    static constexpr size_t kHasCase = 112;
    static constexpr size_t kCaseRefCount = 117;
};

inline void Append32(Bytes& bytes, std::initializer_list<int32_t> words)
{
    for (int32_t w : words) {
        bytes.resize(bytes.size() + 4);
        Put32(bytes, bytes.size() - 4, w);
    }
}

inline void SetCellText(CTableForm* form, int node, const char* text)
{
    const CString value(text);
    form->GetGridNodes()[node].unit->SetText(&value);
}

inline CString CellText(CTableForm* form, int node)
{
    return form->GetGridNodes()[node].unit->GetText();
}

inline CalcSample WriteCalcSample(const std::string& path)
{
    Bytes bytes;
    {
        TestDocument d;
        CTableForm* a = d.AddForm(2, 3);
        CTableForm* b = d.AddForm(1, 3);
        SetCellText(a, 0, "1.5");
        SetCellText(a, 2, "1.50");
        SetCellText(a, 4, "10");
        SetCellText(b, 0, "3");
        SetCellText(b, 1, "0.5");
        SetCellText(b, 2, "15.00");
        a->SetActive(1, 1);
        EXPECT_TRUE(SaveTablesFile(d.list, path.c_str(), 0));
        bytes = ReadBytes(path);
    }
    // Without calculations the file ends with the two forms' empty lists.
    EXPECT_EQ(Get32(bytes, bytes.size() - 8), 0);
    EXPECT_EQ(Get32(bytes, bytes.size() - 4), 0);
    bytes.resize(bytes.size() - 8);
    CalcSample sample;
    sample.calcAt = bytes.size();
    const int32_t kSum = 5;
    // A: one calculation, of one form: target 2, sources 0 and 1.
    Append32(bytes, {1, 0, kSum, 2, 2, 0, 1});
    // B: one over two forms: entries {form, block, list, count, cells}, then
    // the target {ignored, form, in block, cell, kept}, no CASE formula, an
    // empty formula text and no cell references.
    Append32(bytes, {1, 1, kSum, 2, 0, 0, 0, 2, 2, 4, 1, 0, 0, 2, 0, 1, 0, 1, 0, 2, 0, 0});
    bytes.push_back(0);
    Append32(bytes, {0});
    WriteBytes(path, bytes);
    sample.bytes = bytes;
    return sample;
}
