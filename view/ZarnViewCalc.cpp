// The form view's calculation commands (the six aggregates, 计算公式, the
// two calculation selections) and its painting, alignment, label and form
// copy commands. Each hands its work to the current form with the caret
// hidden; the form records the undo step.
#include "view/ZarnView.h"

#include "calc/AggregateKinds.h"
#include "dialogs/DlgCalcFormulas.h"
#include "forms/CaretGuard.h"
#include "dialogs/DlgLable.h"
#include "dialogs/DlgNumberFormat.h"
#include "grid/FormList.h"
#include "grid/TableForm.h"
#include "platform/core/Exception.h"
#include "platform/ui/CmdUI.h"
#include "units/CharFormatSummary.h"
#include "units/Unit.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr UINT kSelectTargets = 32812;
constexpr UINT kSelectSources = 32813;
constexpr UINT kLineFormulas = 32814;
constexpr UINT kClearCalculations = 32815;
constexpr UINT kSum = 32818;
constexpr UINT kCount = 32823;
constexpr UINT kNumberFormat = 32802;
constexpr UINT kCmdAlignLeft = 32803;
constexpr UINT kCmdAlignJustified = 32806;
constexpr UINT kCmdAlignTop = 32807;
constexpr UINT kCmdAlignBottom = 32809;
constexpr UINT kCopyForm = 32930;
constexpr UINT kFormatPainter = 32944;
constexpr UINT kFillBottle = 32946;
constexpr UINT kLabel = 33050;
constexpr int kTitleRowForm = 18;
constexpr int kCombinedForm = 48;

int KindOfCommand(UINT id) { return kAggregateCommandKinds[id - kSum]; }

bool WritesFormula(int kind) { return kind == CALC_SUM || kind == CALC_AVERAGE || kind == CALC_PRODUCT; }

bool IsCopyable(const CTableForm& f)
{
    const int family = f.GetKind() & 0xF0;
    return !f.IsPageHeader() && !f.IsPageFooter() && f.GetKind() != kTitleRowForm && family != 0x20
        && (family == 0x10 || family == 0x30);
}

// The brush and the bucket copy the format of the form's own active cell:
// there is none while the caret stands in one of its record forms.
bool TakesPainting(CTableForm& f) { return f.GetActiveUnit() != nullptr && f.GetActiveInnerForm() == nullptr; }

struct FormCommand {
    UINT id;
    bool (*enabled)(CTableForm& form);
    int (*checked)(CTableForm& form); // null: no check mark
    // Calculations of whole blocks belong to forms of their own, not to a design item's.
    bool outsideDesignItems = false;
};

const FormCommand kFormCommands[] = {
    {kSelectTargets, [](CTableForm& f) { return f.GetKind() == FORM_KIND_TABLE && f.GetCalculationCount() > 0; },
     nullptr},
    {kSelectSources,
     [](CTableForm& f) { return f.GetKind() != kCombinedForm && f.GetActiveUnit() && f.GetActiveUnit()->IsCalculated(); },
     nullptr},
    {kLineFormulas, [](CTableForm& f) { return !f.IsCalculationProtected() && f.CanSetFormulas(); }, nullptr, true},
    {kClearCalculations, [](CTableForm& f) { return !f.IsCalculationProtected() && f.GetCalculationCount() > 0; },
     nullptr, true},
    {kFormatPainter, [](CTableForm& f) { return TakesPainting(f); }, [](CTableForm& f) { return f.IsFormatPainterArmed(); }},
    {kFillBottle, [](CTableForm& f) { return TakesPainting(f); }, [](CTableForm& f) { return f.IsFillBottleArmed(); }},
    {kLabel, [](CTableForm&) { return true; }, nullptr},
    {kCopyForm, [](CTableForm& f) { return IsCopyable(f); }, nullptr},
};

// The check of a horizontal alignment (0 left, 1 centre, 2 right, 3
// justified): from the active unit's text selection when its format is
// uniform, else from the caret's line; -1 leaves the check as it is.
int HorizontalAlignmentCheck(CTableForm& form, int alignment)
{
    if (form.ActiveUnitHasSelection()) {
        if (!form.IsActiveSelectionFormatUniform())
            return -1;
        CharFormatSummary summary;
        form.GetActiveSelectionFormat(&summary);
        const BYTE states[] = {summary.alignLeft, summary.alignCenter, summary.alignRight, summary.alignFill};
        return states[alignment] <= kSummaryMixed ? states[alignment] : -1;
    }
    return form.GetActiveUnitParagraphFormat() == alignment ? 1 : 0;
}

const FormCommand* FindFormCommand(UINT id)
{
    const auto it = std::find_if(std::begin(kFormCommands), std::end(kFormCommands),
                                 [id](const FormCommand& c) { return c.id == id; });
    return it == std::end(kFormCommands) ? nullptr : it;
}

} // namespace

void CZarnView::MapCalcCommands()
{
    MapCommandRange(kSum, kCount, &CZarnView::OnAggregate);
    MapUpdateUIRange(kSum, kCount, &CZarnView::OnUpdateAggregate);
    MapCommandRange(kCmdAlignLeft, kCmdAlignBottom, &CZarnView::OnAlignment);
    MapUpdateUIRange(kCmdAlignLeft, kCmdAlignBottom, &CZarnView::OnUpdateAlignment);
    for (const FormCommand& c : kFormCommands) {
        MapCommandRange(c.id, c.id, &CZarnView::OnFormCommand);
        MapUpdateUI(c.id, &CZarnView::OnUpdateFormCommand);
    }
    MapCommand(kNumberFormat, &CZarnView::OnNumberFormat);
    MapUpdateUI(kNumberFormat, &CZarnView::OnUpdateNumberFormat);
}

void CZarnView::OnUpdateNumberFormat(CCmdUI* pCmdUI)
{
    CTableForm* form = GetCurrentForm();
    pCmdUI->Enable(form && form->GetCalculatedState() != 0);
}

// The decimals of calculated units, for the active one or the selection.
void CZarnView::OnNumberFormat()
{
    CTableForm* form = GetCurrentForm();
    if (!form || form->GetCalculatedState() == 0)
        return;
    CDlgNumberFormat dlg(form->HasUnitSelection(), this);
    if (dlg.DoModal() != IDOK)
        return;
    const int scope = dlg.m_nScope, decimals = dlg.m_nDecimals;
    RunOnCurrentForm([scope, decimals](CTableForm& f) {
        f.SetCalculatedDecimals(scope, decimals);
        return 1;
    });
}

// Checked when the active unit (on a record form the current column)
// already has the kind, which the command then removes; a formula-capable
// unit takes a formula text instead. A record form offers the aggregate
// for a selection of several columns of one row. A design item's form
// takes no calculation: only 求和, 均值 and 累积 write a calculated column's
// formula there.
void CZarnView::OnUpdateAggregate(CCmdUI* pCmdUI)
{
    CTableForm* form = GetCurrentForm();
    const int kind = KindOfCommand(pCmdUI->m_nID);
    if (form && ShowsDesignItem()) {
        pCmdUI->Enable(WritesFormula(kind) && form->IsFormulaAggregateTarget());
        pCmdUI->SetCheck(0);
        return;
    }
    if (!form || form->IsCalculationProtected()) {
        pCmdUI->Enable(FALSE);
        pCmdUI->SetCheck(0);
        return;
    }
    const bool own = form->GetActiveAggregateKind() == kind;
    pCmdUI->SetCheck(own ? 1 : 0);
    pCmdUI->Enable(own || form->CanSetAggregate() || (WritesFormula(kind) && form->IsFormulaAggregateTarget()));
}

void CZarnView::OnAggregate(UINT nID)
{
    const int kind = KindOfCommand(nID);
    const bool designItem = ShowsDesignItem();
    RunOnCurrentForm([kind, designItem](CTableForm& f) {
        if (designItem && !(WritesFormula(kind) && f.IsFormulaAggregateTarget()))
            return 0;
        if (WritesFormula(kind) && f.IsFormulaAggregateTarget())
            return f.WriteAggregateFormula(kind);
        if (f.CanSetAggregate())
            return f.SetAggregateCommand(kind, 1);
        return f.GetActiveAggregateKind() == kind ? f.SetAggregateCommand(kind, 0) : 0;
    });
}

void CZarnView::OnUpdateAlignment(CCmdUI* pCmdUI)
{
    CTableForm* form = GetCurrentForm();
    const CUnit* unit = form ? form->GetActiveUnit() : nullptr;
    pCmdUI->Enable(unit != nullptr);
    if (!unit)
        return;
    if (pCmdUI->m_nID >= kCmdAlignTop) {
        pCmdUI->SetCheck(unit->GetVerticalAlignment() == int(pCmdUI->m_nID - kCmdAlignTop));
        return;
    }
    if (const int check = HorizontalAlignmentCheck(*form, int(pCmdUI->m_nID - kCmdAlignLeft)); check >= 0)
        pCmdUI->SetCheck(check);
}

void CZarnView::OnAlignment(UINT nID)
{
    RunOnCurrentForm([nID](CTableForm& f) {
        if (nID <= kCmdAlignJustified)
            f.SetAlignmentOfSelection(int(nID - kCmdAlignLeft));
        else
            f.SetVerticalAlignmentOfSelection(int(nID - kCmdAlignTop));
        return 1;
    });
}

bool CZarnView::CanRunFormCommand(UINT nID)
{
    CTableForm* form = GetCurrentForm();
    const FormCommand* command = FindFormCommand(nID);
    return form && command && command->enabled(*form) && !(command->outsideDesignItems && ShowsDesignItem());
}

void CZarnView::OnUpdateFormCommand(CCmdUI* pCmdUI)
{
    CTableForm* form = GetCurrentForm();
    const FormCommand* command = FindFormCommand(pCmdUI->m_nID);
    const bool enabled = CanRunFormCommand(pCmdUI->m_nID);
    pCmdUI->Enable(enabled);
    if (command && command->checked)
        pCmdUI->SetCheck(enabled && command->checked(*form) ? 1 : 0);
}

void CZarnView::OnFormCommand(UINT nID)
{
    CTableForm* form = GetCurrentForm();
    if (!CanRunFormCommand(nID))
        return;
    switch (nID) {
    case kSelectTargets:
        RunOnCurrentForm([](CTableForm& f) { f.SelectCalculationTargets(); return 1; });
        break;
    case kSelectSources:
        RunOnCurrentForm([](CTableForm& f) { f.SelectCalculationSources(); return 1; });
        break;
    case kClearCalculations:
        if (CFormList* list = GetFormList()) {
            CCaretGuard caret(this);
            FormDC dc(this);
            list->ClearAllCalculations(dc);
        }
        break;
    case kLineFormulas: {
        CDlgCalcFormulas dlg(this);
        if (dlg.DoModal() != IDOK)
            return;
        const int type = dlg.m_nType, output = dlg.m_nOutput;
        RunOnCurrentForm([type, output](CTableForm& f) { return f.SetLineCalculations(type, output); });
        break;
    }
    case kFormatPainter:
        RunOnCurrentForm([](CTableForm& f) { return f.ToggleFormatPainter(); });
        break;
    case kFillBottle:
        RunOnCurrentForm([](CTableForm& f) { return f.ToggleFillBottle(); });
        break;
    case kLabel: {
        CDlgLable dlg(form->GetLabelName(), this);
        if (dlg.DoModal() != IDOK || dlg.m_strName == form->GetLabelName())
            return;
        const CString name = dlg.m_strName;
        RunOnCurrentForm([&name](CTableForm& f) { f.SetLabelName(name); return 1; });
        break;
    }
    case kCopyForm:
        try {
            form->CopyFormToClipboard();
        } catch (CException* e) {
            ReportException(e);
            e->Delete();
        }
        break;
    default: break;
    }
}
