// A record hint set in the designer as a person sets it: a click on the
// unit bound to the field, its context menu's 单元 > 记录提示..., and in the
// dialog the hint allowed, a related table picked and all its fields taken.
#pragma once

#include "view/ZarnView.h"
#include "grid/TableForm.h"
#include "tests/ModalAnswers.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/DesignTreeScreen.h"
#include "tests/app/ScreenUser.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace Screen {

constexpr int kHintAllowed = 1472;
constexpr int kHintTable = 1543;
constexpr int kHintAllFields = 1474;

// The field's unit of the open design form hints from `table` with all its fields.
inline ::testing::AssertionResult SetRecordHint(CZarnView* design, CTableForm* form, const char* field,
                                                const char* table)
{
    const int node = BoundNode(form, field);
    CRect cell;
    int corners[4];
    if (node < 0 || !form->GetCellRectFromTopLeft(node, &cell, corners))
        return ::testing::AssertionFailure() << "no unit for " << field;
    design->LogicalToClient(&cell);
    const QPoint centre(cell.CenterPoint().x, cell.CenterPoint().y);
    Click(design, centre);
    Settle();
    bool offered = false;
    ModalAnswers answers([&](QDialog* d) {
        AppTest::DialogControl<QCheckBox>(d, kHintAllowed)->setChecked(true);
        auto* tables = AppTest::DialogControl<QComboBox>(d, kHintTable);
        const int at = tables->findText(QString::fromUtf8(table));
        offered = at >= 0;
        tables->setCurrentIndex(at);
        emit tables->activated(at);
        AppTest::DialogControl<QRadioButton>(d, kHintAllFields)->setChecked(true);
        Press(d, "确定");
    });
    const QString missed = ChooseInContextMenu(design, centre, {"单元", "记录提示..."});
    if (!missed.isEmpty())
        return ::testing::AssertionFailure() << missed.toStdString();
    if (answers.seen != 1 || !offered)
        return ::testing::AssertionFailure() << "dialogs " << answers.seen << ", " << table << " offered " << offered;
    return ::testing::AssertionSuccess();
}

} // namespace Screen
