// A real window that shows forms, as the form view will: it answers the
// form's and the units' questions about the view.
#pragma once

#include "grid/FormHostView.h"
#include "grid/TableForm.h"
#include "platform/core/MessageBox.h"
#include "platform/gdi/DC.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"
#include "units/LineStyle.h"
#include "units/Unit.h"
#include "units/UnitHostView.h"

#include <QImage>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <vector>

class FormWindow : public CWnd, public IFormHostView, public IUnitHostView {
public:
    explicit FormWindow(int width = 640, int height = 480)
    {
        CreateEx(0, nullptr, "form", WS_OVERLAPPED, CRect(0, 0, width, height), nullptr, 0);
        ShowWindow(SW_SHOW);
    }
    CWnd* GetFormWnd() override { return this; }
    CFormDocument* GetFormDocument() override { return doc; }
    void PaintWindowBackground(CDC* dc, const RECT& rect) override { dc->FillSolidRect(&rect, RGB(255, 255, 255)); }
    // As the form view does: the text goes to the main window's second pane.
    void SetStatusPaneText(const char* text) override
    {
        auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
        if (auto* bar = frame ? dynamic_cast<CStatusBar*>(frame->GetMessageBar()) : nullptr)
            bar->SetPaneText(1, text);
    }
    float GetUnitZoom() const override { return zoom; }
    BOOL HasUnitFocus() const override { return TRUE; }

    // The document's undo log, once a test asks for it.
    int PushUndoData(const void* record, int length) override { return push ? push(record, length) : 0; }
    IUndoLogAccess* GetUndoLog() override { return undoLog; }
    CFormList* GetDocumentFormList() override { return forms; }

    COLORREF Pixel(int x, int y)
    {
        const QRgb p = GetSurface()->pixel(x, y);
        return RGB(qRed(p), qGreen(p), qBlue(p));
    }
    QImage Snapshot() { return GetSurface()->copy(); }

    float zoom = 1.0f;
    CFormDocument* doc = nullptr;
    std::function<int(const void*, int)> push;
    IUndoLogAccess* undoLog = nullptr;
    CFormList* forms = nullptr;
};

// A form that keeps the types of the undo records it is asked to make.
class RecordingForm : public CTableForm {
public:
    using CTableForm::CTableForm;
    int RecordUndo(int type, const void* a1, const void* a2, const void* a3, const void* a4, const void* a5) override
    {
        records.push_back(type);
        return CTableForm::RecordUndo(type, a1, a2, a3, a4, a5);
    }
    std::vector<int> records;
};

// A window showing one form that keeps its undo record types: rows x
// columns cells of width x height from (16, 16), drawn and active; node
// r * (columns + 1) + c on row line r and column line c.
class RecordingFormFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        CTableForm::s_nUpdateCounter = 0;
        dc = wnd.GetDC();
    }
    void TearDown() override
    {
        form.reset();
        wnd.ReleaseDC(dc);
    }
    void MakeGrid(int rows, int columns, int width = 60, int height = 30)
    {
        form = std::make_unique<RecordingForm>(&wnd, dc, 1.0f);
        ASSERT_EQ(form->BuildLattice(&rows, &columns, width, height), 1);
        form->DrawForm(dc, nullptr, 1);
        form->Activate(dc, 0);
        form->records.clear();
    }

    FormWindow wnd{640, 480};
    CDC* dc = nullptr;
    std::unique_ptr<RecordingForm> form;
};

// Collects the message boxes the code under test shows.
class MessageLog {
public:
    MessageLog()
    {
        m_previous = SetMessageBoxHandler([this](const MessageBoxRequest& r) {
            requests.push_back(r);
            return MessageBoxDefaultResult(r.type);
        });
    }
    ~MessageLog() { SetMessageBoxHandler(m_previous); }
    std::vector<MessageBoxRequest> requests;

private:
    MessageBoxHandler m_previous;
};

// The n-th unit of the form in node order, and the index of the node that holds it.
inline CUnit* NthUnit(CTableForm* form, int n, int* nodeIndex = nullptr)
{
    int seen = 0;
    CUnit* found = nullptr;
    form->ForEachNode([&](int index, CGridNode& node) {
        if (node.holdsUnit && node.unit && seen++ == n) {
            found = node.unit;
            if (nodeIndex)
                *nodeIndex = index;
        }
    });
    return found;
}

inline void SetNthUnitText(CTableForm* form, int n, const char* utf8)
{
    const CString text = CString::FromUtf8(utf8);
    NthUnit(form, n)->SetText(&text);
}

inline constexpr DWORD kAllLineStyles[] = {LINE_SOLID, LINE_DASH, LINE_DASH_OPEN, LINE_DASH_LONG_SHORT,
                                           LINE_DASH_DOT_DOT, LINE_DOT, LINE_DOT_SPARSE, LINE_DASH_DOT,
                                           LINE_DOUBLE, LINE_TRIPLE, LINE_ZIGZAG, LINE_DOUBLE_ZIGZAG, LINE_SHADED};

// Every segment of the form in one of the styles, in turn, some hidden.
inline void StyleAllLines(CTableForm* form)
{
    int k = 0;
    form->ForEachNode([&](int, CGridNode& n) {
        for (CLineStyle* s : {&n.rightStyle, &n.downStyle}) {
            const DWORD code = kAllLineStyles[size_t(k) % std::size(kAllLineStyles)];
            s->styleCode = code;
            s->width = float(1 + k % 3);
            s->drawnWidth = GetStyledLineWidth(1 + k % 3, code);
            s->lineColour = RGB(10 * k % 256, 0, 200);
            s->gapColour = RGB(255, 255, 255 - k % 7);
            s->hidden = k % 11 == 5;
            ++k;
        }
    });
}
