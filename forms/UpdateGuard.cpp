/*
 * The constructor begins an update and the destructor ends it on the same form or list, which must
 * outlive the guard.
 */
#include "forms/UpdateGuard.h"

#include "grid/FormList.h"
#include "grid/TableForm.h"

CUpdateGuard::CUpdateGuard(CTableForm* form) : m_pForm(form)
{
    m_pForm->BeginUpdate();
}

CUpdateGuard::CUpdateGuard(CFormList* list, CDC* dc) : m_pList(list), m_pDC(dc)
{
    m_pList->BeginUpdate(m_pDC);
}

CUpdateGuard::~CUpdateGuard()
{
    if (m_pForm)
        m_pForm->EndUpdate();
    else
        m_pList->EndUpdate(m_pDC);
}
