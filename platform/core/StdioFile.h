// CStdioFile: a CFile read and written as lines of text. A line read ends at
// "\n"; a "\r" before it (files written on other systems) is dropped too.
// Lines are written as given, with no translation of line ends.
#pragma once

#include "platform/core/File.h"

#include <string>

class CStdioFile : public CFile {
    DECLARE_DYNAMIC(CStdioFile)
public:
    CStdioFile() = default;
    CStdioFile(const char* lpszFileName, UINT nOpenFlags);

    // The next line without its line end; FALSE at the end of the file.
    virtual BOOL ReadString(CString& rString);
    // At most nMax - 1 bytes of the next line, keeping its "\n"; null at the end.
    virtual char* ReadString(char* lpsz, UINT nMax);
    virtual void WriteString(const char* lpsz);


private:
    // Reads the next line with its "\n" into `line`; false at the end of the file.
    bool ReadLine(std::string& line, size_t maxBytes);
};
