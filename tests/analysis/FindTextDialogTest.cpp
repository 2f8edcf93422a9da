// The text-find dialog answered as a person would: its values, and the
// history of texts it keeps for the run of the program.
#include "analysis/DlgFindText.h"
#include "tests/ModalAnswers.h"
#include "tests/calc/MessageRecorder.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

// One find of `text`, typed into the box; the texts its list offered.
QStringList Find(const char* text, bool up = false)
{
    // Filled before the new text is typed, so the result is the history as it stood before this
    // find.
    QStringList offered;
    // The braces matter: with round brackets this line would declare a function.
    CDlgFindText dlg{CString()};
    ModalAnswers answers([&](QDialog* dialog) {
        auto* box = ChildById<QComboBox>(dialog, CDlgFindText::IDC_TEXT);
        for (int i = 0; i < box->count(); ++i)
            offered << box->itemText(i);
        box->lineEdit()->setText(QString::fromUtf8(text));
        // Down is never clicked, so the direction check below also proves that it is the default.
        if (up)
            ChildById<QAbstractButton>(dialog, CDlgFindText::IDC_UP)->click();
        ChildById<QAbstractButton>(dialog, IDOK)->click();
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(U(dlg.m_strText), text);
    EXPECT_EQ(dlg.m_nDirection, up ? CDlgFindText::kUp : CDlgFindText::kDown);
    return offered;
}

// Index 0 of the history is the newest text, hence front and back in the tests.
std::vector<std::string> History()
{
    std::vector<std::string> texts;
    for (int i = 0; i < CDlgFindText::History().GetSize(); ++i)
        texts.push_back(U(CDlgFindText::History()[i]));
    return texts;
}

} // namespace

TEST(FindTextDialog, TheHistoryKeepsTheLastTwentyDistinctTextsNewestFirst)
{
    // The history is shared by all dialogs of the run, so it is emptied here and again at the end
    // to keep tests apart.
    CDlgFindText::ClearHistory();
    // One find more than the history holds: 第1 is pushed out. The last one searches upwards to
    // cover that direction too.
    for (int i = 1; i <= 21; ++i)
        Find(("第" + std::to_string(i)).c_str(), i == 21);
    std::vector<std::string> history = History();
    ASSERT_EQ(history.size(), 20u);
    EXPECT_EQ(history.front(), "第21");
    EXPECT_EQ(history.back(), "第2") << "the oldest went";

    const QStringList offered = Find("第5");
    EXPECT_EQ(offered.size(), 20) << "the box offers the history";
    EXPECT_TRUE(offered.contains(QString::fromUtf8("第5")));
    history = History();
    ASSERT_EQ(history.size(), 20u);
    EXPECT_EQ(history.front(), "第5");
    EXPECT_EQ(std::count(history.begin(), history.end(), "第5"), 1) << "moved, not copied";
    EXPECT_EQ(history.back(), "第2");
    CDlgFindText::ClearHistory();
}
