/*
 * Sets up the definition's holder, which keeps the document without owning it.
 */
#include "recview/DlgTrendDef.h"

CDlgTrendDef::CDlgTrendDef(CZarnDoc* doc, CWnd* pParent) : CDialog(IDD, pParent), m_pDoc(doc) {}

CDlgTrendDef::~CDlgTrendDef() = default;
