// Rows of text saved as a spreadsheet file: one sheet "sheet1" whose first
// row names the columns Col0, Col1, ... and every added row below it. The
// cells are written as they are given, so no text can make a row fail; the
// file is written when the object goes.
#pragma once

#include "platform/core/Object.h"
#include "platform/core/String.h"
#include "platform/core/StringArray.h"
#include "platform/shell/XlsxSheetWriter.h"

class CFromSheetor : public CObject {
    DECLARE_DYNCREATE(CFromSheetor)

public:
    CFromSheetor() = default;
    ~CFromSheetor() override;
    CFromSheetor(const CFromSheetor&) = delete;
    CFromSheetor& operator=(const CFromSheetor&) = delete;

    // Replaces the file; non-zero when it can be written. A failure is shown
    // in a message box.
    int Open(CString* fileName, int columns);
    // The first `columns` texts of the row; 0 when closed or when a cell
    // cannot be written (reported through the message batch).
    int AddRow(CStringArray* row);
    int IsOpen() const { return m_bOpen; }
    // Writes the file; 0, with a message box, when it cannot be written.
    int Close();

private:
    int m_bOpen = 0;
    CXlsxSheetWriter m_writer;
    int m_nColumns = 0;
    int m_nNextRow = 0;
    CString m_strPath;
};
