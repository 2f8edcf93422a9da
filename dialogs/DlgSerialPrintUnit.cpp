/*
 * Loads a cell's serial settings from the document, lets the user edit them and previews the first
 * and last number. The constructor fills the members, the data exchange moves them to the fields
 * and back with their limits, and each change of a field rebuilds the preview from the texts on
 * screen.
 */
#include "dialogs/DlgSerialPrintUnit.h"

#include "project/ZarnDoc.h"
#include "grid/PrintRepeatItem.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

enum : int { IDC_PREFIX = 1165, IDC_START = 1168, IDC_STEP = 1169, IDC_RANGE = 1170, IDC_COUNT = 1171 };
constexpr int kStartChars = 9;
constexpr int kPrefixChars = 100;
constexpr UINT kStepMin = 1, kStepMax = 100, kCountMin = 2, kCountMax = 5000;

// Fills up with zeros on the left, so 7 at width 3 becomes 007; a longer number is left whole.
std::string Padded(long long number, size_t width)
{
    std::string text = std::to_string(number);
    if (text.size() < width)
        text.insert(0, width - text.size(), '0');
    return text;
}

} // namespace

CDlgSerialPrintUnit::CDlgSerialPrintUnit(CTableForm* form, int node, CZarnDoc* doc, CWnd* pParent)
    : CDialog(IDD, pParent)
{
    if (doc) {
        // The count belongs to the document and is taken even when this cell has no entry; the
        // other members then keep their defaults.
        m_nCount = UINT(doc->GetSerialCount());
        if (const PrintRepeatItem* entry = doc->FindSerialUnit(form, node)) {
            m_strStart = entry->start;
            m_strPrefix = entry->prefix;
            m_nStep = UINT(entry->step);
        }
    }
    for (int id : {IDC_PREFIX, IDC_START, IDC_STEP, IDC_COUNT})
        MapNotify(EN_CHANGE, id, &CDlgSerialPrintUnit::OnFieldChange);
}

BOOL CDlgSerialPrintUnit::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Builds the first preview from the fields the base class has just loaded.
    OnFieldChange();
    return TRUE;
}

void CDlgSerialPrintUnit::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_START, m_strStart);
    DDV_MaxChars(pDX, m_strStart, kStartChars);
    DDX_Text(pDX, IDC_PREFIX, m_strPrefix);
    DDV_MaxChars(pDX, m_strPrefix, kPrefixChars);
    DDX_Text(pDX, IDC_STEP, m_nStep);
    DDV_MinMaxUInt(pDX, m_nStep, kStepMin, kStepMax);
    DDX_Text(pDX, IDC_COUNT, m_nCount);
    DDV_MinMaxUInt(pDX, m_nCount, kCountMin, kCountMax);
}

CString CDlgSerialPrintUnit::RangeText(const CString& prefix, const CString& start, const CString& step,
                                       const CString& count)
{
    if (start.IsEmpty() || step.IsEmpty() || count.IsEmpty())
        return CString();
    const long long stepValue = std::atoll(step.GetString());
    const long long countValue = std::atoll(count.GetString());
    const long long span = stepValue * (countValue - 1);
    // Text that doesn't begin with a number reads as 0, so such a step or count ends here with an
    // empty result.
    if (stepValue <= 0 || countValue <= 1 || span == 0)
        return CString();
    const long long first = std::atoll(start.GetString());
    const long long last = first + span;
    // The count's length takes part too. Start 0, step 1 and count 10 end at 0 + 9 = 9, yet the
    // width is 2, giving 00 to 09.
    const size_t width = std::max({size_t(start.GetLength()), size_t(count.GetLength()),
                                   std::to_string(first).size(), std::to_string(last).size()});
    return prefix + Padded(first, width).c_str() + CString::FromUtf8("到") + prefix + Padded(last, width).c_str();
}

// Reads the controls and not the members, so half-typed input can be previewed without running the
// limits and their messages.
void CDlgSerialPrintUnit::OnFieldChange()
{
    CString prefix, start, step, count;
    GetDlgItemText(IDC_PREFIX, prefix);
    GetDlgItemText(IDC_START, start);
    GetDlgItemText(IDC_STEP, step);
    GetDlgItemText(IDC_COUNT, count);
    SetDlgItemText(IDC_RANGE, RangeText(prefix, start, step, count));
}
