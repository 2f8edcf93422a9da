/*
 * Scopes form a stack through saved pointers, so they must end in reverse order of creation.
 */
#include "units/PrintingDocument.h"

namespace {

CFormDocument* g_printing = nullptr;

} // namespace

CPrintingDocument::CPrintingDocument(CFormDocument* doc) : m_previous(g_printing) { g_printing = doc; }

CPrintingDocument::~CPrintingDocument() { g_printing = m_previous; }

CFormDocument* CPrintingDocument::Get() { return g_printing; }
