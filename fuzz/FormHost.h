// A window, a document and its form list, as the form view holds them: the
// readers of forms fill the list, then every form is laid out and drawn.
#pragma once

#include "project/ZarnDoc.h"
#include "forms/CombinedForm.h"
#include "forms/FormClasses.h"
#include "forms/RegularForm.h"
#include "grid/FormList.h"
#include "grid/TableForm.h"
#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/MemFile.h"
#include "platform/core/UIntArray.h"
#include "tests/grid/FormTestSupport.h"
#include "units/ContentBlock.h"


class FormHost {
public:
    FormHost()
    {
        // The form kinds the programs read, as they install them at start-up.
        InstallFormClasses();
        dc = wnd.GetDC();
        wnd.doc = &doc;
        list.SetView(&wnd);
        list.SetDocument(&doc);
    }
    ~FormHost()
    {
        list.RemoveAll();
        wnd.ReleaseDC(dc);
    }
    FormHost(const FormHost&) = delete;
    FormHost& operator=(const FormHost&) = delete;

    // Lays out and draws whatever the list holds.
    void Show()
    {
        list.PrepareAllForms(dc);
        list.DrawAll(dc, nullptr);
    }

    // A form of rows x columns cells after the current one, its units
    // holding text, its lines in every style, a union and margins.
    CTableForm* AddSampleForm(int rows, int columns, const char* utf8Text)
    {
        auto* form = new CTableForm(&wnd, dc, 1.0f);
        const POINT at = list.InsertForm(dc, form, FORM_INSERT_AFTER, rows * 30, nullptr, -1, nullptr, 0);
        form->SetOrigin(at.x, at.y);
        form->BuildLattice(&rows, &columns, 60, 30);
        StyleAllLines(form);
        const CString text = CString::FromUtf8(utf8Text);
        int first = -1;
        form->ForEachNode([&](int i, CGridNode& n) {
            if (!n.holdsUnit || !n.unit)
                return;
            n.unit->SetText(&text);
            if (first < 0) {
                first = i;
                RECT margins{3, 2, 4, 1};
                n.unit->SetMargins(margins);
            }
        });
        auto* words = new CUIntArray;
        for (UINT w : {UINT(first), 0xFF00u, 0u}) // one member, the code, the style
            words->Add(w);
        form->AddUnion(words);
        form->SetProtection(1, 0, 1);
        return form;
    }

    // A regular form of rows x columns cells after the current one, a cell of
    // each row holding text, so every row makes a block of its own.
    CRegularForm* AddRegularForm(int rows, int columns, const char* utf8Text)
    {
        auto* form = new CRegularForm(&wnd, dc, 1.0f);
        const POINT at = list.InsertForm(dc, form, FORM_INSERT_AFTER, rows * 30, nullptr, -1, nullptr, 0);
        form->SetOrigin(at.x, at.y);
        form->BuildLattice(&rows, &columns, 60, 30);
        const CString text = CString::FromUtf8(utf8Text);
        for (int row = 0; row < rows; ++row) {
            POSITION pos = nullptr;
            if (CUnitArray* block = form->SplitRowBlockAt(&pos, row))
                if (CContentBlock* cell = block->GetCell(row % columns))
                    cell->SetText(text);
        }
        return form;
    }

    // Writes the list as a Tables file into memory; a failure is dropped.
    void StoreQuietly()
    {
        CMemFile file;
        try {
            CArchive ar(&file, CArchive::store);
            list.Serialize(ar, 0, 0, 0);
            ar.Close();
        } catch (CException* e) {
            e->Delete();
        }
    }

    // The whole Tables file of the list, as a combined form keeps its template.
    std::vector<BYTE> SavedBytes()
    {
        CMemFile file;
        CArchive ar(&file, CArchive::store);
        list.Serialize(ar, 0, 0, 1);
        ar.Close();
        return TakeBytes(file);
    }

    // A combined form over a template after the current form, rows visible
    // and a cell of each of them holding text.
    CCombinedForm* AddCombinedForm(const std::vector<BYTE>& tmpl, int rows, const char* utf8Text)
    {
        auto* form = new CCombinedForm();
        form->TakeTemplate(CCombinedForm::LoadFormListFromMemory(tmpl.data(), int(tmpl.size()), &doc), tmpl.data(),
                           int(tmpl.size()));
        const POINT at = list.InsertForm(dc, form, FORM_INSERT_AFTER, rows * form->GetRecordRowHeight(), nullptr, -1,
                                         nullptr, 0);
        form->SetOrigin(at.x, at.y);
        form->SetVisibleRows(rows, 0);
        const CString text = CString::FromUtf8(utf8Text);
        for (int row = 0; row < rows && form->GetColumnCount() > 0; ++row) {
            POSITION pos = nullptr;
            if (CUnitArray* block = form->SplitRowBlockAt(&pos, row))
                if (CContentBlock* cell = block->GetCell(row % form->GetColumnCount()))
                    cell->SetText(text);
        }
        return form;
    }

    FormWindow wnd{240, 160};
    CDC* dc = nullptr;
    CZarnDoc doc;
    CFormList list;
};
