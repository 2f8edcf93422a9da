// User texts for the exceptions of the class library. The shell owns these
// texts, but units, forms, the document and the database report through
// them, so they live in the lowest layer, where every layer reaches them.
#pragma once

#include "platform/core/String.h"

class CArchiveException;
class CFileException;
class CDaoException;

// The string-table text for the cause of a file exception; "%" becomes the
// file name for the causes that name a file and vanishes for the others.
CString GetFileExceptionText(const CFileException* e);

// The text for the cause of an archive exception (causes 1 to 7); empty for
// any other cause. `show` also shows a non-empty text.
CString GetArchiveExceptionText(const CArchiveException* e, BOOL show);

// The description of a DAO error; with `withCode` followed by " [提示码：n]";
// for error 3146 followed by a line break and the explanation of string 668.
// Empty when the exception carries no error. `show` also shows the text.
CString GetDaoExceptionText(const CDaoException* e, BOOL show, BOOL withCode);
