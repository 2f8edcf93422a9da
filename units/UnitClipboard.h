// CUnitClipboard: formatted text copied out of a unit, as line texts, line
// records and runs, mirrored on the system's clipboard in the private format
// (string 259), as plain text and as Unicode text. Pasting reads the private
// format back, or builds formatted text from plain text in the format of the
// place where it goes. One object serves the whole program.
//
// The private format's bytes (little-endian):
//   4      N, the number of lines
//          N line texts, each as an archive string
//          N line blocks:
//   4        total height      4  text height
//   4        spacing, pixels   4  spacing, points
//   1        alignment         4  hard break
//   4        R, the number of runs, then R run blocks:
//   208        the run record (units/TextRecords.h); its object slot
//              non-zero when an inline object follows
//   var        the inline object (only with characters), written by itself
//   4          1 when the run's text fill is a picture or texture
//   var        then the fill picture's path as an archive string
// Another program may have put the bytes: a reader checks every count and
// length against what remains and pastes nothing from a damaged block.
#pragma once

#include "platform/core/StringList.h"
#include "units/MyPtrList.h"

#include <vector>

class CArchive;
class COleDataObject;
class CPtrArray;
class CWnd;
struct LayoutLine;
struct RunFormat;

class CUnitClipboard {
public:
    // What putting the copy on the system's clipboard came to.
    enum PutResult { kPutFailed = -1, kPutNothing = 0, kPut = 1 };

    CUnitClipboard();
    ~CUnitClipboard();
    CUnitClipboard(const CUnitClipboard&) = delete;
    CUnitClipboard& operator=(const CUnitClipboard&) = delete;

    void Clear();
    int IsEmpty() const { return m_bEmpty; }
    // A copy of the line record, unselected and with its text height 0, and
    // no runs; it takes the runs added next.
    void AddLine(const LayoutLine& line);
    // A copy of the run with `count` characters; the current line grows to
    // its font.
    void AddRun(const RunFormat& run, int count);
    void AddText(const CString& text);
    void ClearLastBreak();
    void KeepFirstLine();
    // Drops empty lines at the front and at the end; the empty flag.
    int TrimEmptyLines();
    int GetLineCount() const { return m_lines.GetCount(); }
    // -1 when empty.
    int GetTotalHeight() const;
    int GetFirstLineHeight() const;
    int GetLastLineHeight() const;
    int GetLastTextLength() const;
    int GetTextLength() const;
    const CStringList& Texts() const { return m_texts; }
    const myCPtrList& Lines() const { return m_lines; }

    // Puts the copy on the system's clipboard in all three formats; nothing
    // while an undo record is replayed. kPutFailed when the clipboard is
    // held by another window or the copy could not be written.
    int PutOnClipboard(CWnd* owner);
    // The private format's bytes; empty after a message (235 or 251).
    std::vector<BYTE> WriteStream();
    // The lines as CF_TEXT and CF_UNICODETEXT onto the open clipboard.
    int PutPlainText();
    // Stores the lines, or loads them into an empty clipboard (inline
    // objects read are appended to `objects` when given). Loading throws
    // CArchiveException* for a damaged block and leaves the clipboard empty.
    void Serialize(CArchive& ar, CPtrArray* objects);
    // Fills the clipboard from the data offered (the system's clipboard
    // when data is null): plain text for kind CF_TEXT, else the private
    // format. 0 when the private data could not be had.
    int GetFromDataObject(COleDataObject* data, CPtrArray* objects, int kind, const RunFormat& run,
                          const LayoutLine& line, int maxLength);
    // Lines from plain text split at its line breaks, each in the given
    // format; a maximum length of 0 or more keeps the first line only, cut
    // to that many bytes on a character boundary.
    void SetFromText(const char* text, const RunFormat& run, const LayoutLine& line, int maxLength);

    // The private format's id.
    static UINT PrivateFormat();
    // The result of the last PutOnClipboard.
    int GetLastPutResult() const { return m_nLastPut; }

private:
    void LoadLines(CArchive& ar, CPtrArray* objects);
    LayoutLine* LineAt(int index) const;

    int m_bEmpty = 1;
    LayoutLine* m_pCurrentLine = nullptr;
    CStringList m_texts;
    myCPtrList m_lines;
    int m_nLastPut = kPutNothing;
};

// The program's unit clipboard: the one the application installed, or one of
// this module's own until it does.
CUnitClipboard* GetUnitClipboard();
void SetUnitClipboard(CUnitClipboard* clipboard);

// Plain text onto the system's clipboard as CF_TEXT and CF_UNICODETEXT; 0 for
// an empty text or a clipboard another window holds.
int PutTextOnClipboard(const CString& text);
