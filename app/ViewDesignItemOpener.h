// The programs open design items through the document's form view, so that
// the forms are laid out and the property page follows; a document without a
// form view, and the definition lists, are left to the opener in place before.
#pragma once

#include "explorer/DesignItemOpener.h"

class CViewDesignItemOpener : public IDesignItemOpener {
public:
    explicit CViewDesignItemOpener(IDesignItemOpener& fallback) : m_fallback(fallback) {}
    BOOL OpenDesignItem(CZarnDoc* doc, const CString& name, DWORD kind) override;
    BOOL OpenDefinitionList(CZarnDoc* doc, int listKind, const CString& text) override
    {
        return m_fallback.OpenDefinitionList(doc, listKind, text);
    }

private:
    IDesignItemOpener& m_fallback;
};

// Installs the programs' opener once.
void InstallViewDesignItemOpener();
