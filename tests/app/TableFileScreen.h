// A table file begun in the designer as a person begins one: a right click
// into the empty view of the blank project the designer starts with, and
// 插入表单... answered with a shape; then cells of its form typed into and
// picked out with the mouse, found by their row and column.
#pragma once

#include "grid/FormList.h"
#include "grid/TableForm.h"
#include "tests/app/DesignTreeScreen.h"
#include "tests/app/ScreenUser.h"
#include "units/Unit.h"
#include "view/ZarnView.h"

#include <string>

namespace Screen {

// 插入表单... from the menu of a right click into the middle of the blank
// project's view; the dialog is left to the caller's answer (AnswerNewTable).
// The view of the new table file, or null.
inline CZarnView* BeginTableFile(CMainFrame* frame)
{
    CZarnView* view = ActiveFormView(frame);
    if (!view)
        return nullptr;
    CRect client;
    view->GetClientRect(&client);
    QString missed;
    ChooseInNextPopup({"插入表单..."}, &missed);
    RightClick(view, QPoint(client.CenterPoint().x, client.CenterPoint().y));
    Settle();
    return missed.isEmpty() && view->GetCurrentForm() ? view : nullptr;
}

// The cells of a plain form of equal cells, as the insert dialog made it.
class TableCells {
public:
    TableCells(CZarnView* view, const FormShape& shape) : m_view(view), m_shape(shape) {}

    CTableForm* Form() const { return m_view->GetCurrentForm(); }

    // The middle of the cell, in the view's client coordinates.
    QPoint Middle(int row, int column) const
    {
        return Client(Corner(row, column) + CPoint(m_shape.columnWidth / 2, m_shape.rowHeight / 2));
    }
    // The crossing of lines at the top left of the cell (row, column may be
    // one past the last, for the right and bottom edges).
    QPoint Crossing(int row, int column) const { return Client(Corner(row, column)); }

    // What the cell shows.
    std::string Text(int row, int column) const
    {
        const CPoint at = Corner(row, column) + CPoint(m_shape.columnWidth / 2, m_shape.rowHeight / 2);
        const int node = Form()->FindCellAtPoint(at.x, at.y);
        const CUnit* unit = node >= 0 ? Form()->GetCellUnit(node) : nullptr;
        return unit ? unit->GetText().ToUtf8() : std::string("?");
    }
    // The column's texts top to bottom, joined by blanks.
    std::string Column(int column, int rows) const
    {
        std::string out;
        for (int r = 0; r < rows; ++r)
            out += (r ? " " : "") + Text(r, column);
        return out;
    }

    // A click into the cell and the text typed there; the edit ends with the
    // next click elsewhere.
    void TypeInto(int row, int column, const char* utf8) const
    {
        Hover(m_view, Middle(row, column));
        Click(m_view, Middle(row, column));
        Type(Surface(m_view), utf8);
    }
    // A click into the cell and the text typed after what it holds.
    void Append(int row, int column, const char* utf8) const
    {
        Hover(m_view, Middle(row, column));
        Click(m_view, Middle(row, column));
        Key(m_view, Qt::Key_End);
        Type(Surface(m_view), utf8);
    }
    // The cells pressed at the first and let go at the second: the first is the
    // caret's, the block between them selected.
    void Select(int row, int column, int toRow, int toColumn) const
    {
        Hover(m_view, Middle(row, column));
        Drag(m_view, Middle(row, column), Middle(toRow, toColumn));
    }

private:
    CPoint Corner(int row, int column) const
    {
        RECT form;
        Form()->GetFormRect(&form);
        return CPoint(form.left + column * m_shape.columnWidth, form.top + row * m_shape.rowHeight);
    }
    QPoint Client(CPoint logical) const
    {
        CRect at(logical, CSize(1, 1));
        m_view->LogicalToClient(&at);
        return QPoint(at.left, at.top);
    }

    CZarnView* m_view;
    FormShape m_shape;
};

} // namespace Screen
