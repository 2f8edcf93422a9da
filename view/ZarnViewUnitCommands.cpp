// The form view's commands that set how the current form's units are shown
// and bound: option buttons, vertical text, unions and record hints. Each
// shows its dialog, then hands the result to the form, which records the
// undo step.
// The cell's context menu offers them.
#include "view/ZarnView.h"
#include "view/ZarnView_p.h"

#include "app/ZarnApp.h"
#include "forms/RegularForm.h"

#include "dialogs/DlgRecPrompt.h"
#include "forms/RecordHintRequest.h"
#include "dialogs/DlgSetCheckEdit.h"
#include "dialogs/DlgSetUnion.h"
#include "dialogs/DlgUserNameFill.h"
#include "dialogs/DlgVertEdit.h"
#include "forms/CaretGuard.h"
#include "calc/MsgBatch.h"
#include "project/ZarnDoc.h"
#include "grid/TableForm.h"
#include "grid/VerticalTextSettings.h"
#include "platform/gdi/DC.h"
#include "platform/core/StringTable.h"
#include "platform/ui/CmdUI.h"
#include "dialogs/DlgOpenPic.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/WaitCursor.h"
#include "platform/ui/WinApp.h"
#include "res/ResourceIds.h"
#include "units/OptionButtonUnit.h"
#include "units/PictureUnit.h"
#include "units/Unit.h"
#include "units/UnitField.h"

#include <algorithm>

namespace {

constexpr UINT kSetUnion = 33002;
constexpr UINT kCmdInsertCellPictureForView = 33136; // 插入图像 of a record cell
constexpr UINT kDeleteUnion = 33003;
constexpr UINT kDeleteAllUnions = 33004;
constexpr UINT kVerticalText = 33069;
constexpr UINT kOptionButton = 33131;
constexpr UINT kAutoUserName = 33067;
constexpr UINT kRecordHintSettings = 33068;
constexpr UINT kSetSubStructure = 33129;
constexpr UINT kDeleteSubStructure = 33133;
constexpr UINT kPictureFilter = 698;
constexpr UINT kUnitMetafile = 33071;
constexpr char kMetafileFilter[] = "图元(*.emf)|*.emf||";
constexpr DWORD kPlainView = 0x1100;
constexpr DWORD kSingleQueryStatistics = 0x2100;
constexpr int kPageHeaderOrFooter = 17;
constexpr DWORD kTableItem = 0x0000;
constexpr DWORD kViewItem = 0x1000;
constexpr DWORD kEventItem = 0x3000;
constexpr DWORD kStatisticsItem = 0x2000;
constexpr DWORD kSingleQueryStat = 0x2100;
constexpr DWORD kMultiQueryStat = 0x2200;
constexpr DWORD kClassifiedStat = 0x2300;
constexpr UINT kSetUnitNumbers = 32966;
constexpr UINT kSetFieldNames = 32967;
constexpr UINT kSetFieldType = 32968;
constexpr UINT kSetDictionary = 32992;

bool IsPlainForm(const CTableForm& f) { return f.GetKind() >= 16 && f.GetKind() <= 31; }

// A grid unit's background picture from 图像 is tiled (组合模式).
constexpr int kTiledBackground = 2;

DWORD ItemKind(const CTableForm& f)
{
    const CFormDocument* doc = f.GetDocument();
    return doc ? doc->GetItemKindFlags() : CFormDocument::KIND_NONE;
}

bool IsProjectOpen(const CTableForm& f)
{
    const auto* doc = dynamic_cast<const CZarnDoc*>(f.GetDocument());
    return doc && doc->IsProjectOpen();
}

// A named text field of the table.
bool HasTableTextField(const CTableForm& f)
{
    const CUnit* unit = f.GetActiveUnit();
    const CUnitField* b = unit ? unit->GetBinding() : nullptr;
    return b && b->IsDefinition() && b->Definition().sourceKind == 0 && b->Definition().fieldKind == 0
        && !b->Definition().fieldName.IsEmpty();
}

// Field types and names are the table's own design: units are selected on a
// form of a table item that is no page header or footer.
bool CanSetTableFields(CTableForm& f)
{
    return IsProjectOpen(f) && f.GetKind() != kPageHeaderOrFooter && !f.GetSelectedNodes().empty()
        && (ItemKind(f) & CFormDocument::KIND_MASK) == kTableItem;
}

// Which items let units be numbered: tables and events always, single- and
// multi-query statistics always, a classified one on its plain forms only,
// a view on its plain forms (its record forms number their columns).
bool ItemNumbersUnits(CTableForm& f)
{
    const DWORD kind = ItemKind(f);
    switch (kind & CFormDocument::KIND_MASK) {
    case kTableItem:
    case kEventItem: return true;
    case kViewItem: return IsPlainForm(f);
    case kStatisticsItem:
        return kind == kSingleQueryStat || kind == kMultiQueryStat || (kind == kClassifiedStat && IsPlainForm(f));
    default: return false;
    }
}

// A named field of the table that is no union member.
bool CanSetDictionary(CTableForm& f)
{
    const CUnit* unit = f.GetActiveUnit();
    const CUnitField* b = unit ? unit->GetBinding() : nullptr;
    return IsProjectOpen(f) && b && !unit->IsInUnion() && b->IsDefinition() && b->Definition().sourceKind == 0
        && !b->Definition().fieldName.IsEmpty();
}

struct UnitCommand {
    UINT id;
    bool (*enabled)(CTableForm& form);
};

const UnitCommand kUnitCommands[] = {
    {kSetFieldType, CanSetTableFields},
    {kSetFieldNames, CanSetTableFields},
    {kSetUnitNumbers,
     [](CTableForm& f) {
         return IsProjectOpen(f) && f.GetKind() != kPageHeaderOrFooter && !f.GetSelectedNodes().empty()
             && ItemNumbersUnits(f);
     }},
    {kSetDictionary, CanSetDictionary},
    {kOptionButton,
     [](CTableForm& f) { return IsPlainForm(f) && f.GetKind() != kPageHeaderOrFooter && f.GetActiveUnit() != nullptr; }},
    {kSetUnion, [](CTableForm& f) { return f.CanCreateUnion() != 0; }},
    {kDeleteUnion, [](CTableForm& f) { return f.IsActiveUnitInUnion() != 0; }},
    {kDeleteAllUnions, [](CTableForm& f) { return f.HasUnions() != 0; }},
    {kAutoUserName, [](CTableForm& f) { return IsProjectOpen(f) && HasTableTextField(f); }},
    {kRecordHintSettings, [](CTableForm& f) { return IsProjectOpen(f) && f.GetActiveUnit() && f.CanSetRecordHint(); }},
    {kSetSubStructure,
     [](CTableForm& f) {
         return (ItemKind(f) == kPlainView || ItemKind(f) == kSingleQueryStatistics) && f.CanSetSubStructure() != 0;
     }},
    {kDeleteSubStructure,
     [](CTableForm& f) { return f.GetActiveUnit() && f.GetActiveUnit()->GetSubStructMark(nullptr) != 0; }},
    {kVerticalText,
     [](CTableForm& f) { return IsPlainForm(f) && f.GetActiveUnit() && !f.GetActiveUnit()->IsOptionButton(); }},
    // Into a formatted text at the caret, as a grid unit's background, or as
    // a bound picture cell's value.
    {Cmd::kInsertPicture,
     [](CTableForm& f) {
         auto* record = dynamic_cast<CRegularForm*>(&f);
         CUnit* unit = f.GetActiveUnit();
         return unit
                && (unit->IsFormattedText() || (IsPlainForm(f) && !unit->GetBackgroundProtected())
                    || (record && record->CanSetPicture()));
     }},
    {kUnitMetafile, [](CTableForm& f) { return IsPlainForm(f) && f.GetActiveUnit() != nullptr; }},
};

const UnitCommand* FindUnitCommand(UINT id)
{
    const auto it = std::find_if(std::begin(kUnitCommands), std::end(kUnitCommands),
                                 [id](const UnitCommand& c) { return c.id == id; });
    return it == std::end(kUnitCommands) ? nullptr : it;
}

} // namespace

void CZarnView::MapUnitCommands()
{
    for (const UnitCommand& c : kUnitCommands) {
        MapCommandRange(c.id, c.id, &CZarnView::OnUnitCommand);
        MapUpdateUI(c.id, &CZarnView::OnUpdateUnitCommand);
    }
}

void CZarnView::OnUpdateUnitCommand(CCmdUI* pCmdUI)
{
    CTableForm* form = GetCurrentForm();
    const UnitCommand* command = FindUnitCommand(pCmdUI->m_nID);
    pCmdUI->Enable(form && command && command->enabled(*form));
}

void CZarnView::OnUnitCommand(UINT nID)
{
    CTableForm* form = GetCurrentForm();
    const UnitCommand* command = FindUnitCommand(nID);
    // A command sent while its menu entry was grey does nothing.
    if (!form || !command || !command->enabled(*form))
        return;
    switch (nID) {
    case kOptionButton: OnOptionButton(*form); break;
    case kSetFieldType:
    case kSetFieldNames:
    case kSetUnitNumbers: OnFieldSetting(nID); break;
    case kSetDictionary: OnSetDictionary(*form); break;
    case kSetUnion: OnSetUnion(*form); break;
    case kDeleteUnion:
        RunOnCurrentForm([](CTableForm& f) { return f.DeleteActiveUnion(1); });
        break;
    case kDeleteAllUnions:
        RunOnCurrentForm([](CTableForm& f) { return f.DeleteAllUnions(1); });
        break;
    case kVerticalText: OnVerticalText(*form); break;
    case kRecordHintSettings: OnRecordHintSettings(*form); break;
    case Cmd::kInsertPicture: OnInsertPicture(); break;
    case kUnitMetafile: OnUnitMetafile(); break;
    case kAutoUserName: {
        CDlgUserNameFill dlg(form->GetActiveUnit()->GetBinding()->Definition().autoUser ? 1 : 0, this);
        if (dlg.DoModal() != IDOK)
            return;
        const int fill = dlg.m_nFill;
        RunOnCurrentForm([fill](CTableForm& f) { return f.SetActiveUnitAutoUserName(fill); });
        break;
    }
    case kSetSubStructure: {
        // Its messages (a block already there) show when the command ends.
        CMsgBatch batch;
        const int kind = ItemKind(*form) == kPlainView ? 1 : 2;
        RunOnCurrentForm([kind](CTableForm& f) { return f.SetSubStructure(kind, 0); });
        break;
    }
    case kDeleteSubStructure:
        RunOnCurrentForm([](CTableForm& f) { return f.DeleteActiveSubStructure(1); });
        break;
    default: break;
    }
}

// 选项按钮...: an option button of the four texts, or a plain unit again
// when the checked value is emptied.
void CZarnView::OnOptionButton(CTableForm& form)
{
    CUnit* unit = form.GetActiveUnit();
    CDlgSetCheckEdit dlg(this);
    if (unit->IsOptionButton())
        dlg.SetTexts(static_cast<COptionButtonUnit*>(unit)->GetTexts());
    if (dlg.DoModal() != IDOK)
        return;
    if (!unit->IsOptionButton() && dlg.m_strCheckedValue.IsEmpty())
        return;
    const OptionButtonTexts texts = dlg.GetTexts();
    RunOnCurrentForm([&texts](CTableForm& f) {
        f.SetActiveUnitOptionButton(texts);
        return 1;
    });
}

// 设置联合...: option buttons become one radio group, a text field's units
// one character each, and other fields one digit each.
void CZarnView::OnSetUnion(CTableForm& form)
{
    int place = 0, style = 0;
    CUnit* first = form.GetSelectedNodes().empty() ? nullptr : form.GetGridNodes()[form.GetSelectedNodes()[0]].unit;
    if (first && first->IsOptionButton()) {
        CDlgUnionOption dlg(this);
        if (dlg.DoModal() != IDOK)
            return;
    } else if (form.CanCreateCharUnion()) {
        CDlgUnionChar dlg(this);
        if (dlg.DoModal() != IDOK)
            return;
    } else {
        CDlgSetUnion dlg(this);
        if (dlg.DoModal() != IDOK)
            return;
        place = dlg.m_nHighestPlace;
        style = dlg.m_nDigitType;
    }
    RunOnCurrentForm([place, style](CTableForm& f) { return f.CreateUnion(place, style); });
}

namespace {

// The design object whose relations offer the hint's tables: the table
// itself, or for views and events the source kept in the binding.
CString HintObjectName(const CZarnDoc& doc, const FieldDefinition& d)
{
    switch (doc.GetItemKindFlags() & CFormDocument::KIND_MASK) {
    case kTableItem: return doc.GetCurrentItemName();
    case kViewItem:
    case kEventItem: return d.tableName;
    default: return CString();
    }
}

// The dialog's table and field as the binding last chose them; the first
// table when the binding names none of them or no field.
void PresetHintSource(CDlgRecPrompt& dlg, const FieldDefinition& d)
{
    const CString& chosen = d.textsJtoO[0];
    const CString& field = d.textsJtoO[1];
    if (IsRecordHintStatement(chosen)) {
        dlg.m_nSqlMode = 1;
        dlg.m_strSql = chosen;
    }
    for (int i = 0; i < dlg.m_tables.GetSize() && dlg.m_nSource < 0; ++i)
        if (dlg.m_tables[i] == chosen)
            dlg.m_nSource = i;
    dlg.m_strField = field;
    if (dlg.m_tables.GetSize() > 0 && (dlg.m_nSource < 0 || field.IsEmpty())) {
        dlg.m_nSource = 0;
        dlg.m_strField = dlg.m_fields.GetSize() > 0 ? dlg.m_fields[0] : CString();
    }
}

} // namespace

// 记录提示...: the tables related to the unit's field offer their records
// while it is edited; the form keeps the choice in the binding.
void CZarnView::OnRecordHintSettings(CTableForm& form)
{
    const auto* doc = dynamic_cast<const CZarnDoc*>(form.GetDocument());
    const CUnitField* binding = form.GetActiveUnit()->GetBinding();
    if (!doc || !binding)
        return;
    const FieldDefinition& d = binding->Definition();
    CDlgRecPrompt dlg(d.recordHintSource, 0, this);
    doc->GetRecordTipRelations(HintObjectName(*doc, d), d.fieldName, dlg.m_tables, dlg.m_fields);
    PresetHintSource(dlg, d);
    dlg.m_nFlag = d.flag6 ? 1 : 0;
    dlg.m_nKind = d.intP;
    if (dlg.DoModal() != IDOK)
        return;
    const CString source = dlg.GetChosenSource();
    if (source.IsEmpty())
        return;
    const CString field = dlg.m_nSqlMode ? CString() : dlg.m_strField;
    RunOnCurrentForm([&dlg, &source, &field](CTableForm& f) {
        return f.SetRecordHint(&dlg.m_strFilter, dlg.m_nFlag, &source, &field, dlg.m_nKind);
    });
}

// 竖排显示...: the unit's first paragraph in its first run's font.
void CZarnView::OnVerticalText(CTableForm& form)
{
    CUnit* unit = form.GetActiveUnit();
    const CString* first = unit->GetFirstParagraph();
    const RunFormat* run = unit->GetFirstRunFont();
    CDlgVertEdit dlg(first ? *first : CString(), run->font, run->textColor, this);
    dlg.m_nArrangement = unit->IsVertical() ? 1 : 0;
    dlg.m_nDirection = unit->GetTextDirection() ? 1 : 0;
    if (dlg.DoModal() != IDOK)
        return;
    const VerticalTextSettings settings{dlg.m_strContent, dlg.m_nDirection, dlg.m_nArrangement};
    RunOnCurrentForm([&settings](CTableForm& f) {
        f.SetActiveUnitVertical(settings);
        return 1;
    });
}

// 图像: a picture file placed in a formatted text at the caret, or tiled
// over a grid unit's background.
void CZarnView::OnInsertPicture()
{
    // A bound form's picture cell takes the file as its value.
    CTableForm* form = GetCurrentForm();
    auto* record = dynamic_cast<CRegularForm*>(form);
    if (record && record->CanSetPicture()) {
        OnCellPictureCommand(kCmdInsertCellPictureForView);
        return;
    }
    CUnit* unit = form ? form->GetActiveUnit() : nullptr;
    if (!unit || (!unit->IsFormattedText() && !IsPlainForm(*form)))
        return;
    CDlgOpenPic dlg(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LoadStringById(kPictureFilter), CString::FromUtf8("插入"),
                    this);
    if (CZarnApp* app = CZarnApp::Get())
        dlg.SetPreview(CDlgOpenPic::kPreviewPicture, &app->m_bPreviewPicInCustomDlg);
    if (RunPictureBox(dlg) != IDOK)
        return;
    const CString path = dlg.GetPathName();
    CWaitCursor wait;
    RunOnCurrentForm([&path](CTableForm& f) {
        CUnit* active = f.GetActiveUnit();
        if (!active)
            return 0;
        f.RecordActivePositionUndo();
        if (active->IsFormattedText())
            return active->InsertPictureFile(f.GetDC(), path);
        return IsPlainForm(f) ? active->SetBackgroundPicture(f.GetDC(), path, kTiledBackground) : 0;
    });
}

// 图元...: a metafile drawn as a grid unit's own background, in place of
// its background picture; the box opens where the last metafile was found.
void CZarnView::OnUnitMetafile()
{
    CDlgOpenPic dlg(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, CString::FromUtf8(kMetafileFilter), nullptr, this);
    if (RunMetafileBox(dlg) != IDOK)
        return;
    const CString path = dlg.GetPathName();
    CWaitCursor wait;
    RunOnCurrentForm([&path](CTableForm& f) {
        CUnit* active = f.GetActiveUnit();
        if (!active || !IsPlainForm(f))
            return 0;
        f.RecordActivePositionUndo();
        active->SetBackgroundMetafileFromFile(f.GetDC(), path);
        return 1;
    });
}

CScrollBar* CZarnView::GetPictureScrollBar(BOOL vertical) const
{
    return const_cast<CScrollBar*>(vertical ? &m_wndUnitVBar : &m_wndUnitHBar);
}

BOOL CZarnView::ScrollActivePicture(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (!pScrollBar || (pScrollBar != &m_wndUnitHBar && pScrollBar != &m_wndUnitVBar))
        return FALSE;
    const bool vertical = pScrollBar == &m_wndUnitVBar;
    RunOnCurrentForm([&](CTableForm& f) {
        auto* picture = dynamic_cast<CPictureUnit*>(f.GetActiveUnit());
        if (!picture || !picture->IsPictureBound())
            return 0;
        if (vertical)
            picture->OnVScrollBar(pScrollBar, f.GetDC(), nSBCode, int(nPos));
        else
            picture->OnHScrollBar(pScrollBar, f.GetDC(), nSBCode, int(nPos));
        return 1;
    });
    return TRUE;
}

void CZarnView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (ScrollActivePicture(nSBCode, nPos, pScrollBar))
        return;
    HideRecordScrollBars();
    CScrollView::OnHScroll(nSBCode, nPos, pScrollBar);
}
