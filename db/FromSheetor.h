// Rows saved as a spreadsheet file: one sheet "sheet1" whose first row (the
// titles) stays in sight. Rows of texts are written as they are given, so no
// text can make a row fail; typed rows start with their sequence number and
// keep numbers and dates as values. The file is written when the object goes
// and takes its name only when it is whole.
#pragma once

#include "platform/core/Object.h"
#include "platform/core/String.h"
#include "platform/core/StringArray.h"
#include "platform/shell/XlsxSheetWriter.h"

struct SheetRow;

class CFromSheetor : public CObject {
    DECLARE_DYNCREATE(CFromSheetor)

public:
    CFromSheetor() = default;
    ~CFromSheetor() override;
    CFromSheetor(const CFromSheetor&) = delete;
    CFromSheetor& operator=(const CFromSheetor&) = delete;

    // Replaces the file, a read-only one only when the user agrees; non-zero
    // when it can be written. A failure is shown in a message box.
    int Open(CString* fileName, int columns);
    // The first `columns` texts of the row; 0 when closed or when a cell
    // cannot be written (reported through the message batch).
    int AddRow(CStringArray* row);
    // The row's sequence number in the first column (a title row's is the
    // title of that column), then its cells, the first `columns` in all.
    int AddRow(const SheetRow& row);
    int IsOpen() const { return m_bOpen; }
    // Writes the file; 0, with a message box, when it cannot be written.
    int Close();

private:
    // A row whose cells could not all be written goes to the message batch.
    int NoteRowWritten(int sheetRow, int written);

    int m_bOpen = 0;
    CXlsxSheetWriter m_writer;
    int m_nColumns = 0;
    int m_nNextRow = 0;
    CString m_strPath;
};
