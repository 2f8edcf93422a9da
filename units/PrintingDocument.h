// The document whose pages a print job lays out or prints, while the job
// does so. Units shown in a browse form have no host view to give them the
// printer's scale; they print with this document's instead of screen sizes.
#pragma once

class CFormDocument;

class CPrintingDocument {
public:
    explicit CPrintingDocument(CFormDocument* doc);
    ~CPrintingDocument();
    CPrintingDocument(const CPrintingDocument&) = delete;
    CPrintingDocument& operator=(const CPrintingDocument&) = delete;

    // The document of the innermost scope alive; null outside any.
    static CFormDocument* Get();

private:
    CFormDocument* m_previous;
};
