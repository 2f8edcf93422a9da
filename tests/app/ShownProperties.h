// 数据 - 属性信息... chosen in a started program: the properties dialog's
// lines and its query, read as shown, then the dialog closed.
#pragma once

#include "analysis/DlgRecordsetInfo.h"
#include "tests/ModalAnswers.h"
#include "tests/app/ScreenUser.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct ShownProperties {
    std::vector<std::string> lines;
    std::string query;
};

inline ShownProperties ShowPropertiesDialog(CWnd* frame)
{
    ShownProperties shown;
    ModalAnswers answers([&shown](QDialog* d) {
        for (int i = 0; i < CDlgRecordsetInfo::kLineCount; ++i)
            if (auto* line = ChildById<QLineEdit>(d, CDlgRecordsetInfo::IDC_FIRST_LINE + i))
                shown.lines.push_back(line->text().toStdString());
        if (auto* query = ChildById<QPlainTextEdit>(d, CDlgRecordsetInfo::IDC_QUERY))
            shown.query = query->toPlainText().toStdString();
        Screen::Press(d, "关闭");
    });
    EXPECT_TRUE(Screen::Choose(frame, {"数据", "属性信息..."}));
    Screen::Settle();
    EXPECT_EQ(answers.seen, 1);
    return shown;
}
