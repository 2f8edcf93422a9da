#include "dialogs/DlgImportProgress.h"

#include "calc/MsgBatch.h"

CDlgImportProgress::CDlgImportProgress(const CStringArray& paths, CRegularForm* form,
                                       const CRegularForm::FileImportSettings& settings)
    : m_paths(paths), m_pForm(form), m_settings(settings)
{
}

int CDlgImportProgress::RunImport()
{
    const int n = m_paths.GetSize();
    int imported = 0;
    CStringArray reasons;
    {
        CMsgBatch collected;
        for (int i = 0; i < n; ++i) {
            m_settings.running = imported;
            const int result = m_pForm->ImportFileAsRecord(m_paths[i], m_settings);
            if (result < 0)
                break;
            if (result == 0)
                ++imported;
        }
        reasons.Append(CMsgBatch::GetTexts());
        CMsgBatch::Clear();
    }
    CString count, done;
    count.Format("%d", n);
    done.Format("%d", imported);
    m_strReport = CString::FromUtf8("导入结果报告:\r\n");
    if (imported == n) {
        m_strReport += CString::FromUtf8("选择的文件全部导入，共") + count + CString::FromUtf8("个。\r\n");
    } else {
        m_strReport += CString::FromUtf8("选择") + count + CString::FromUtf8("个文件，导入") + done
                       + CString::FromUtf8("个文件。\r\n未全部导入的原因如下：\r\n");
        for (int i = 0; i < reasons.GetSize(); ++i)
            m_strReport += reasons[i] + "\r\n";
    }
    CMsgBatch::AddText(m_strReport);
    return imported;
}
