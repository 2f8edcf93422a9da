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

// The lines of a record set shown with a field as its current column: the
// source kind before the record set's type, the item, whether it can be
// updated, then 字段 and the field.
inline void ExpectFieldProperties(const ShownProperties& shown, const std::string& kind, const char* item,
                                  const char* updatable, const char* field)
{
    ASSERT_EQ(shown.lines.size(), 8u);
    EXPECT_EQ(shown.lines[0].rfind(kind + "，", 0), 0u) << shown.lines[0];
    EXPECT_EQ(shown.lines[1], item);
    EXPECT_EQ(shown.lines[2], updatable);
    EXPECT_EQ(shown.lines[3], "字段");
    EXPECT_EQ(shown.lines[4], field);
}
