// COleDataObject: data offered by the clipboard or a drop, read by format.
#pragma once

#include "platform/ui/Clipboard.h"

#include <memory>

class COleDataObject {
public:
    // Out of line: the data's type is known only there.
    COleDataObject();
    ~COleDataObject();
    COleDataObject(const COleDataObject&) = delete;
    COleDataObject& operator=(const COleDataObject&) = delete;

    // Reads the clipboard as it is now (a snapshot); FALSE when it is empty.
    BOOL AttachClipboard();
    // Reads the data of a drop (not owned; must outlive this object's use).
    void Attach(const QMimeData* mime);
    void Release();
    BOOL IsDataAvailable(UINT format) const;
    BOOL GetData(UINT format, std::vector<BYTE>& data) const;

private:
    std::unique_ptr<QMimeData> m_owned;
    const QMimeData* m_mime = nullptr;
};
