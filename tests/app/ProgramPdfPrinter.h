// The program printing to a PDF file: A4 portrait paper with margins of
// 25.4 mm in the program's settings, jobs on a PDF printer of A4 at 72
// pixels per inch, the current printer while it lives.
#pragma once

#include "app/ZarnApp.h"
#include "platform/ui/PrintSetup.h"
#include "tests/PrintPages.h"

#include <memory>

class ProgramPdfPrinter {
public:
    explicit ProgramPdfPrinter(CZarnApp* app)
    {
        app->m_nPaperWidth = 2100;
        app->m_nPaperHeight = 2970;
        app->m_nOrientation = 1;
        for (int& m : app->m_nPrintMargins)
            m = 2540;
        m_setup = std::make_unique<CPrintSetup>(&pdf.printer);
        CPrintSetup::SetCurrent(m_setup.get());
    }
    ~ProgramPdfPrinter() { CPrintSetup::SetCurrent(nullptr); }
    ProgramPdfPrinter(const ProgramPdfPrinter&) = delete;
    ProgramPdfPrinter& operator=(const ProgramPdfPrinter&) = delete;

    PdfPages Read() const { return ReadPdf(pdf.path); }

    PdfPrinter pdf{595.3, 841.9};

private:
    std::unique_ptr<CPrintSetup> m_setup;
};
