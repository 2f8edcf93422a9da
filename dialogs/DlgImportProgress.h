// The import of the chosen files as records (dialog 304 in its least form:
// no window). Each file becomes one record through the form; the report of
// the run goes to the message batch of the command.
#pragma once

#include "forms/RegularForm.h"

class CDlgImportProgress {
public:
    CDlgImportProgress(const CStringArray& paths, CRegularForm* form, const CRegularForm::FileImportSettings& settings);

    // The count of files imported.
    int RunImport();
    const CString& GetReport() const { return m_strReport; }

private:
    const CStringArray& m_paths;
    CRegularForm* m_pForm;
    CRegularForm::FileImportSettings m_settings;
    CString m_strReport;
};
