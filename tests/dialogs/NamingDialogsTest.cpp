// The dialogs that name a saved query (469), record list (386) and trend
// chart (416): OK only with a name, the icon picker opened at a valid icon,
// and the backslashes the navigator reads as folders tidied by the latter two.
#include "dialogs/DlgNameQuery.h"
#include "dialogs/DlgNameReclist.h"
#include "dialogs/DlgNameTrend.h"
#include "dialogs/DlgSelIcon.h"
#include "project/ZarnDoc.h"
#include "tests/ModalAnswers.h"
#include "tests/calc/MessageRecorder.h"
#include "tests/dialogs/ProjectIcons.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// Each test walks a table of these rows, builds a dialog through make, which returns every kind as
// its base CDlgNameQuery, and runs it with DoModal. That call blocks, so a ModalAnswers callback
// set up beforehand plays the user: it finds controls by id, types and clicks. What the dialog
// stored is read from its members after DoModal returns.
struct Dialog {
    const char* what;
    int iconId;
    std::function<std::unique_ptr<CDlgNameQuery>(CZarnDoc*)> make;
    const char* kept; // the name after OK for "\a\\b\"
};

const Dialog kDialogs[] = {
    {"469", CDlgNameQuery::IDC_ICON,
     [](CZarnDoc* doc) { return std::make_unique<CDlgNameQuery>(CString(), CString(), doc); }, "\\a\\\\b\\"},
    {"386", CDlgNameQuery::IDC_ICON,
     [](CZarnDoc* doc) { return std::make_unique<CDlgNameReclist>(CString(), CString(), doc); }, "a\\b"},
    {"416", CDlgNameTrend::IDC_TREND_ICON,
     [](CZarnDoc* doc) { return std::make_unique<CDlgNameTrend>(CString(), CString(), doc); }, "a\\b"},
};


} // namespace

TEST(NamingDialogs, OkWantsANameAndOnlyTheRecordListAndTrendDialogsTidyItsBackslashes)
{
    MessageRecorder messages;
    CZarnDoc doc;
    FillProjectIcons(doc, 50);
    for (const Dialog& d : kDialogs) {
        SCOPED_TRACE(d.what);
        std::unique_ptr<CDlgNameQuery> dialog = d.make(&doc);
        ModalAnswers answers([&](QDialog* shown) {
            auto* ok = ChildById<QPushButton>(shown, IDOK);
            auto* name = ChildById<QLineEdit>(shown, CDlgNameQuery::IDC_NAME);
            EXPECT_FALSE(ok->isEnabled()) << "an empty name";
            name->setText(QString::fromUtf8("\\a\\\\b\\"));
            // Lets work queued by setText run before the state of OK is read.
            QApplication::processEvents();
            EXPECT_TRUE(ok->isEnabled());
            // The icon is typed as text and must come back as the number 7 in m_nIcon; with 50
            // images it is a valid index.
            ChildById<QLineEdit>(shown, d.iconId)->setText("7");
            ok->click();
        });
        ASSERT_EQ(dialog->DoModal(), IDOK);
        EXPECT_EQ(U(dialog->m_strName), d.kept);
        EXPECT_EQ(dialog->m_nIcon, 7);
    }
}

TEST(NamingDialogs, AnIconBeyondTheImagesOpensThePickerAtTheFirst)
{
    MessageRecorder messages;
    CZarnDoc doc;
    FillProjectIcons(doc, 50);
    for (const Dialog& d : kDialogs) {
        SCOPED_TRACE(d.what);
        std::unique_ptr<CDlgNameQuery> dialog = d.make(&doc);
        std::string pickerShowed;
        std::string iconAfter;
        ModalAnswers answers([&](QDialog* shown) {
            // seen tells the nested dialogs apart: 1 is the naming dialog, 2 the picker it opens.
            // Reading answers inside its own callback works because the callback first runs in
            // DoModal, after construction.
            if (answers.seen == 1) {
                ChildById<QLineEdit>(shown, d.iconId)->setText("50");
                // The picker is answered once this answer has returned.
                QTimer::singleShot(0, shown, [&, shown] {
                    // The click returns once the picker has closed, so the next line reads the
                    // number the picker left in the icon edit.
                    ChildById<QPushButton>(shown, CDlgNameQuery::IDC_CHOOSE_ICON)->click();
                    iconAfter = ChildById<QLineEdit>(shown, d.iconId)->text().toStdString();
                    ChildById<QPushButton>(shown, IDCANCEL)->click();
                });
                return;
            }
            // A picker without this edit yields "?", which fails the comparison below instead of
            // dereferencing null.
            pickerShowed = ChildById<QLineEdit>(shown, CDlgSelIcon::IDC_CURRENT)
                               ? ChildById<QLineEdit>(shown, CDlgSelIcon::IDC_CURRENT)->text().toStdString()
                               : std::string("?");
            // OK in the picker takes over the 0 it opened at, which is why the icon edit then
            // shows 0 instead of 50.
            ChildById<QPushButton>(shown, IDOK)->click();
        });
        EXPECT_EQ(dialog->DoModal(), IDCANCEL);
        EXPECT_EQ(answers.seen, 2);
        EXPECT_EQ(pickerShowed, "0") << "50 is not below the 50 images";
        EXPECT_EQ(iconAfter, "0");
    }
}
