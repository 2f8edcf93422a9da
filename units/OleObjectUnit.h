// COleObjectUnit: the unit of a long-binary field keeping an object. No OLE
// server runs on this system: an object made here is an embedded file (kept
// as a stored file, marker + ".ext", NUL, the file's bytes) that opens with
// the desktop's program for its type; an OLE object stored elsewhere keeps
// its bytes and is shown by its stored class's name. Either is named as the
// unit's text in description mode, drawn over the window colour in content
// mode. Nothing can be typed into it.
#pragma once

#include "units/Unit.h"

#include <memory>

class COleStoredItem;

class COleObjectUnit : public CUnit {
public:
    enum DisplayMode { kDescription = 0, kContent = 1 };

    COleObjectUnit(const RECT& cell, CWnd* owner, const LOGFONTA* font, BYTE alignment);
    ~COleObjectUnit() override;

    int CanEdit(int = 0) override { return 0; }
    int IsFieldTypeSupported(short daoType) override;
    int GetDisplayMode() override { return m_nDisplayMode; }
    void SetDisplayMode(int mode) override { m_nDisplayMode = mode; }
    int IsOleUnit() override { return 1; }
    int CanPaste() override { return 0; }
    int CanCut() override { return 0; }
    int Paste(CDC*, COleDataObject*, int, const char*) override { return 0; }
    int Cut(CDC*, BOOL) override { return 0; }
    int OnPageUp(CDC*) override { return 0; }
    int OnPageDown(CDC*) override { return 0; }
    int OnChar(UINT, CDC*, int = 0) override { return 0; }
    int OnKeyDown(UINT, CDC*, int = 1, const int* = nullptr, int = 0) override { return 1; }
    int Refresh(CDC* dc, const RECT* clip) override;
    int Redraw(CDC* dc, const RECT* clip = nullptr, int useTextRect = 0, int unused = 0) override;
    // On paper as on the screen: the item over the window colour in the text
    // rectangle, or its type name printed as the unit's text.
    int DrawObjects(CDC* target, CDC* reference, int left, int top, int right, int bottom, int unused,
                    const RECT* backgroundRect, int firstLine, int lineCount, BOOL background) override;
    // Leaving is always allowed; an item that never runs has nothing to close.
    int OnLeave(CDC** dc) override { (void)dc; return 1; }
    // 1 when the cell's item reports changes; stored items never change.
    virtual int IsOleItemModified();

    // 1 when the attached cell holds an OLE value.
    int HasOleValue() const;
    // 1 when the attached cell holds an embedded file.
    int HasEmbeddedFile() const;
    // 打开对象: an embedded file goes to its program through a temporary
    // file; an empty cell or any other object is said not to open here.
    void OpenObject();
    // The full user type of the cell's item; empty without one.
    CString GetItemUserType();

private:
    // The name the object shows by: the item's user type, or the kind of an
    // embedded file; empty without either.
    CString ShownName();
    // The item of the cell's OLE value, made on first use for these bytes.
    const COleStoredItem* Item();

    int m_nDisplayMode = kDescription;
    std::unique_ptr<COleStoredItem> m_pItem;
    std::vector<BYTE> m_itemBytes;
};
