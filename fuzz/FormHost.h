// A window, a document and its form list, as the form view holds them: the
// readers of forms fill the list, then every form is laid out and drawn.
#pragma once

#include "doc/ZarnDoc.h"
#include "grid/FormList.h"
#include "grid/LineStyle.h"
#include "grid/TableForm.h"
#include "platform/core/UIntArray.h"
#include "tests/grid/FormTestSupport.h"

#include <iterator>

class FormHost {
public:
    FormHost()
    {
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
        static const DWORD styles[] = {LINE_SOLID, LINE_DASH, LINE_DASH_OPEN, LINE_DASH_LONG_SHORT, LINE_DASH_DOT_DOT,
                                       LINE_DOT, LINE_DOT_SPARSE, LINE_DASH_DOT, LINE_DOUBLE, LINE_TRIPLE,
                                       LINE_ZIGZAG, LINE_DOUBLE_ZIGZAG, LINE_SHADED};
        int k = 0;
        const CString text = CString::FromUtf8(utf8Text);
        form->ForEachNode([&](int, CGridNode& n) {
            for (CLineStyle* s : {&n.rightStyle, &n.downStyle}) {
                const DWORD code = styles[size_t(k) % std::size(styles)];
                s->styleCode = code;
                s->width = float(1 + k % 3);
                s->drawnWidth = GetStyledLineWidth(1 + k % 3, code);
                s->lineColour = RGB(10 * k % 256, 0, 200);
                s->gapColour = RGB(255, 255, 250);
                s->hidden = k % 11 == 5;
                ++k;
            }
            if (n.holdsUnit && n.unit)
                n.unit->SetText(&text);
        });
        int first = -1;
        form->ForEachNode([&](int i, CGridNode& n) {
            if (first < 0 && n.holdsUnit && n.unit) {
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

    FormWindow wnd{240, 160};
    CDC* dc = nullptr;
    CZarnDoc doc;
    CFormList list;
};
