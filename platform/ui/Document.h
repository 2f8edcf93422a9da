// CDocument: the data behind views: title, path, the modified flag, the list
// of views and the steps of its life (new, open, save, close) that documents
// override.
#pragma once

#include "platform/core/String.h"
#include "platform/ui/CmdTarget.h"

#include <vector>

class CView;
class CDocTemplate;

class CDocument : public CCmdTarget {
    DECLARE_DYNAMIC(CDocument)
public:
    CDocument();
    ~CDocument() override;

    const CString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(const char* lpszTitle);
    const CString& GetPathName() const { return m_strPathName; }
    // The title becomes the file's name.
    virtual void SetPathName(const char* lpszPathName, BOOL bAddToMRU = TRUE);
    virtual BOOL IsModified() { return m_bModified; }
    virtual void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }

    // Stores the document through Serialize; FALSE when it cannot be written.
    virtual BOOL OnSaveDocument(const char* lpszPathName);
    virtual void DeleteContents() {}
    // Before closing: asks whether to save a modified document (string
    // 61699); FALSE (Cancel, or a failed save) keeps it open.
    virtual BOOL SaveModified();
    // Saves under the path name; a document without one says FALSE (the
    // prompt for a name belongs to the document's own Save As).
    void OnFileSave() { DoFileSave(); }
    // 关闭: after SaveModified, the document's windows close (and with the
    // last of its views a document a template made goes too).
    void OnFileClose();
    virtual void OnCloseDocument();
    virtual BOOL DoFileSave();
    // OnSaveDocument, then with bReplace the path name becomes the path.
    virtual BOOL DoSave(const char* lpszPathName, BOOL bReplace = TRUE);
    // A new, empty document; the default only clears the modified flag.
    virtual BOOL OnNewDocument();
    // Reads the named file; this base reads none.
    virtual BOOL OnOpenDocument(const char* lpszPathName);

    void AddView(CView* pView);
    void RemoveView(CView* pView);
    POSITION GetFirstViewPosition() const;
    CView* GetNextView(POSITION& rPosition) const;
    int GetViewCount() const { return int(m_views.size()); }
    // Calls OnUpdate of every view but pSender.
    void UpdateAllViews(CView* pSender, LPARAM lHint = 0, CObject* pHint = nullptr);
    // The last view going deletes a document that deletes itself.
    virtual void OnChangedViewList();

    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
    // Own handlers first, then the document template's.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;

    CDocTemplate* m_pDocTemplate = nullptr;
    // Set for documents a template made: they live as long as their views.
    BOOL m_bAutoDelete = FALSE;

protected:
    CString m_strTitle;
    CString m_strPathName;
    BOOL m_bModified = FALSE;
    std::vector<CView*> m_views;
};
