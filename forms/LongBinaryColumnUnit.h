// The unit of a column of pictures, metafiles, OLE objects or files, until
// units of those kinds exist: a plain unit that shows the cell's text and is
// kept read-only by the factory, so that typing never replaces stored bytes.
#pragma once

class CUnit;
class CWnd;

CUnit* MakeLongBinaryColumnUnit(CWnd* owner, int fieldKind);
