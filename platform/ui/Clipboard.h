// The clipboard, as the system's code uses it: open, empty, put data under a
// format, close; or ask for a format's data. Data is bytes:
//   CF_TEXT          GBK text (a terminating zero is added when read)
//   CF_UNICODETEXT   UTF-16LE text; both text formats are the desktop's plain text
//   CF_DIB           a packed DIB (header, colours, bits), exchanged as an image
//   CF_ENHMETAFILE   enhanced-metafile bytes, kept as they are
//   registered       RegisterClipboardFormat(name): a private MIME type per name,
//                    so the data reaches the system's other program as it was put.
// Pasted data comes from any program: readers must check what they get.
#pragma once

#include "platform/core/String.h"
#include "platform/ui/UiConstants.h"

#include <memory>
#include <vector>

class QMimeData;

constexpr UINT CF_TEXT = 1;
constexpr UINT CF_BITMAP = 2;
constexpr UINT CF_DIB = 8;
constexpr UINT CF_UNICODETEXT = 13;
constexpr UINT CF_ENHMETAFILE = 14;

// The format id of a name (GBK; letters compare without case), from 0xC000 on;
// the same name always gives the same id. 0 for an empty name.
UINT RegisterClipboardFormat(const char* lpszFormat);
// The name of a registered format; 0 when the id is not a registered one.
int GetClipboardFormatName(UINT format, char* lpszFormatName, int cchMaxCount);
// The MIME type that carries a format; empty for formats without one.
CString ClipboardFormatMimeType(UINT format);

// Only one window has the clipboard open at a time; the same window may open it again.
BOOL OpenClipboard(HWND hWndNewOwner = nullptr);
// Puts what was set since opening on the desktop's clipboard.
BOOL CloseClipboard();
BOOL EmptyClipboard();
// Copies `size` bytes under `format`; FALSE when the clipboard is not open, the
// format is unknown or the data is not valid for it (a DIB with a bad header).
BOOL SetClipboardData(UINT format, const void* data, size_t size);
BOOL IsClipboardFormatAvailable(UINT format);
// The data of `format`, as described above; FALSE when there is none.
BOOL GetClipboardData(UINT format, std::vector<BYTE>& data);

// A copy of what the clipboard holds now (what was set, while it is open).
std::unique_ptr<QMimeData> ClipboardSnapshot();

// Format conversions on a mime-data object (the clipboard's or a drop's).
bool MimeHasFormat(const QMimeData* mime, UINT format);
bool MimeGetFormat(const QMimeData* mime, UINT format, std::vector<BYTE>& data);
bool MimeSetFormat(QMimeData* mime, UINT format, const void* data, size_t size);
