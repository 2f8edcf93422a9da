// The state of a CRegularForm, behind the form's `rd`: only the files that
// work on the fields include this, so a change to one recompiles them alone.
#pragma once

#include "forms/AutoFillRule.h"
#include "forms/RecordAreaRows.h"
#include "forms/RegularForm.h"
#include "platform/core/DWordArray.h"
#include "platform/core/PtrArray.h"
#include "platform/core/PtrList.h"
#include "platform/core/Rect.h"
#include "platform/core/StringArray.h"
#include "platform/core/UIntArray.h"
#include "units/ContentBlock.h"
#include "units/LineStyle.h"

#include <memory>
#include <vector>

class CRegularFormPrivate {
public:
    // Out of line: the helpers the state owns are complete only there.
    CRegularFormPrivate();
    ~CRegularFormPrivate();
    CRegularFormPrivate(const CRegularFormPrivate&) = delete;
    CRegularFormPrivate& operator=(const CRegularFormPrivate&) = delete;

    // The columns' bindings in the designer.
    std::vector<int> m_aColumnInSource;
    CStringArray m_aExcludedSourceNames;
    int m_bBindingsPrepared = 0;

    CContentBlock* m_pCurBlock = nullptr;  // the cell whose rows a sub-form shows
    CRecordAreaRows m_rows;                // the row blocks and the positions on them
    int m_nCurCol = 0;
    int m_bSubForm = 0;                    // rows and record set belong to a content block
    CUnitArray* m_pMasterRow = nullptr;    // the master row of a combined form's inner form
    CRegularForm* m_pContainingForm = nullptr; // the form whose cells hold this one's lines
    CDaoRecordset* m_pOwnRecordset = nullptr; // the form's own record set while it shows a cell's
    int m_nRowHeight = 30;
    CLineStyle m_lsDefault;
    CLineStyle m_lsInner;
    int m_bScrollBarShown = 0;
    BYTE m_bSelection = 0;
    int m_nDefColWidth = 60;
    CContentBlock* m_pDefaultBlock = nullptr;
    int m_nAreaHeight = 0;
    int m_nRowLimit = 0x7fff;
    CUnit* m_pPainter = nullptr;
    CDWordArray m_aColWidths;
    CPtrArray m_aEditUnits;
    CPtrArray m_aEditUnits2;
    CPtrArray m_aBindings;
    CPtrArray m_aColLineStyles;
    CLineStyle m_lsBorder[4];              // left, top, right, bottom
    int m_nSelEndRow = 0;
    int m_nSelAnchorRow = 0;
    int m_nSelEndCol = 0;
    int m_nSelAnchorCol = 0;
    CRect m_rcSelection;
    CRect m_rcAnchorCell;
    POSITION m_posMerge = nullptr;
    int m_anCombinedMarks[5] = {};
    CDaoRecordset* m_pRecordset = nullptr;
    int m_nVersionValue = 0;
    int m_bUseTriggers = 1;
    std::vector<ColumnDefaultFormat> m_aColDefaults;
    std::unique_ptr<CRegularFormTip> m_pTip;
    int m_bRecordRows = 0;
    int m_bRecordsOnly = 0;
    int m_bIndexOrder = 0;
    CUIntArray m_aSerialColumns;
    CUnit* m_pSavedUnit = nullptr;
    int m_nShiftOffset = 0;                // the running offset of shifted units

    // The record set and the fields bound to it.
    CProjectDatabase* m_pProjectDb = nullptr;
    CContentBlock* m_pRecordsetBlock = nullptr; // the block owning the record set; null: the form
    CString m_strSort;
    int m_nOpenOptions = 0;
    int m_nOpenType = 2; // dbOpenDynaset
    short m_nUserRight = 0;
    CString m_strRecordSource;
    std::unique_ptr<CRegularFormPrinter> m_pPrinter;
    int m_nRowCount = 1;
    int m_bCountPending = 0; // m_nRowCount holds the records read so far, not all
    // The whole record area waits for the window's paint, which draws the
    // current cell too: the cell is not drawn ahead of it.
    int m_bAreaAwaitsPaint = 0;
    int m_nCurRecord = 0;
    int m_nTopRecord = 0;
    int m_nAppendRows = 1;
    int m_nScrollRecord = -1;
    int m_nVisibleRows = 1;
    int m_nTypeCheck = 0;
    int m_bSuppressEndScroll = 0;
    CStringArray* m_pFieldNames = nullptr;
    std::vector<int> m_aFieldKinds;
    std::vector<int> m_aFieldSizes;
    std::vector<int> m_aFieldColumns;
    std::vector<int> m_aFieldPresent;
    std::vector<int> m_aFieldEditable;
    std::vector<int> m_aFieldToRecordset;
    std::vector<short>* m_pFieldTypes = nullptr;
    CStringArray m_aDefaultValues;
    std::vector<WORD> m_aRequired;
    CStringArray m_aHintSources;
    std::vector<int> m_aFieldAuxNumbers1;
    std::vector<int> m_aFieldAuxNumbers2;
    CStringArray m_aFieldAuxTexts1;
    CStringArray m_aFieldAuxTexts2;
    int m_nUserNameColumn = -1;
    std::vector<BYTE> m_abLookupKey;
    std::vector<int> m_aColumnField;
    CStringArray m_aColumnFormats;
    std::vector<WORD> m_aColumnFormatFlags;
    std::vector<int> m_aColumnValueTypes;
    std::vector<int> m_aColumnEnabled;
    std::vector<int> m_aKeyColumns;
    std::vector<int> m_aAutoFillColumns;
    std::vector<AutoFillRule> m_aAutoFillRules;
    CString m_strImportCondition;
    std::vector<int> m_aColumnOrder;
    std::vector<void*> m_aColumnPointers;
    std::vector<int> m_aMissingKeys;
    CStringArray m_aMissingKeyNames;
    int m_bSingleTable = 1;
    std::vector<std::unique_ptr<CLookupRule>> m_aLookupRules;
    std::unique_ptr<CRegularForm::PageScratch> m_pPageScratch;
    std::vector<std::unique_ptr<CUIntArray>> m_aColumnUnions;
    CStringArray m_aCheckedValues;
    std::vector<int> m_aLinkValueIndexes;
    CRegularForm::LinkValueSource m_linkValues;
    CRegularForm::LinkValueSource m_masterKeyValues;
    std::vector<std::vector<CRegularForm::ChoiceEntry>> m_aChoiceConditions;
    std::vector<int> m_aHintKeyColumns;
    int m_bBuiltByOwner = 0;
    CRegularForm::TriggerWriteListener m_triggerWrite;
    int m_bLookupRulesEnabled = 1;
    int m_nReplayLength = 0; // length of the undo record being replayed
    CUIntArray m_aCalcCells;               // targets changed by the running recalculation
    CUnitArray* m_pCalcBlock = nullptr;    // the block a recalculation of row -1 works on
    CString m_strCellOnEntry;              // the current cell's text when it became current
    std::unique_ptr<CRegularFormStatistics> m_pStatistics;
    // Writing records.
    CString m_strSourceTable;
    CString m_strImportSql;
    CStringArray m_aImportNames;
    CStringArray m_aImportFields;
    std::vector<int> m_aImportColumns;
    std::vector<int> m_aImportTargets;

    int m_nHitKind = CRegularForm::kHitNone;
    int m_bSelectionDragging = 0;
    std::unique_ptr<CRegularFormLineDrag> m_pLineDrag;
};
