// Keeps the selection frame off the screen while an operation changes what a
// form shows: the frame is erased when the guard is made and drawn again
// around the selection as it then stands when the guard ends. Guards nest;
// only the outermost one erases and redraws.
#pragma once

class CDC;
class CFormList;
class CTableForm;

class CUpdateGuard {
public:
    explicit CUpdateGuard(CTableForm* form);
    // The end goes to the list's current form at the time the guard ends.
    CUpdateGuard(CFormList* list, CDC* dc);
    virtual ~CUpdateGuard();
    CUpdateGuard(const CUpdateGuard&) = delete;
    CUpdateGuard& operator=(const CUpdateGuard&) = delete;

private:
    CTableForm* m_pForm = nullptr;
    CFormList* m_pList = nullptr;
    CDC* m_pDC = nullptr;
};
