// The programs open design items through the document's form view, so that
// the forms are laid out and the property page follows, and the definition
// lists through the window's list view; a document without a document window
// is left to the opener in place before.
#pragma once

#include "explorer/DesignItemOpener.h"

class CViewDesignItemOpener : public IDesignItemOpener {
public:
    explicit CViewDesignItemOpener(IDesignItemOpener& fallback) : m_fallback(fallback) {}
    BOOL OpenDesignItem(CZarnDoc* doc, const CString& name, DWORD kind) override;
    // The document window puts its list view in place of the form view.
    BOOL OpenDefinitionList(CZarnDoc* doc, int listKind, const CString& text) override;

private:
    IDesignItemOpener& m_fallback;
};

// Installs the programs' opener once.
void InstallViewDesignItemOpener();
