// The font dialog on a run it is given: what it opens on, how each edit goes
// into the run and into the change record at once, and what OK refuses.
#include "dialogs/DlgFont.h"
#include "platform/core/MessageBox.h"
#include "tests/ModalAnswers.h"
#include "units/RunFormat.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QTabBar>
#include <QWidget>

#include <cstring>
#include <vector>

namespace {

// Opens the font dialog on a run and a change record that the test owns, edits it through its Qt
// controls, and compares both records with what was chosen. Edits are checked straight after they
// are made, without OK, since the dialog writes through the pointers it was given. OpenFontDialog
// keeps the records, the font list and the dialog together and hands the first three over before
// Create, as the controls are filled from them at opening.
RunFormat PlainRun(float points)
{
    RunFormat run{};
    std::strcpy(run.font.lfFaceName, "DejaVu Sans");
    // Differs from the 400 of the listed fonts, so a face change that also copied the list's
    // weight would show.
    run.font.lfWeight = 200;
    run.pointSize = points;
    run.backColor = 0xFFFFFFFF;
    return run;
}

// Builds one entry of the font list, with the weight 400 that a run must not take over when its
// face changes.
ENUMLOGFONTEXA Face(const char* name)
{
    ENUMLOGFONTEXA f{};
    std::strcpy(f.elfLogFont.lfFaceName, name);
    f.elfLogFont.lfWeight = 400;
    f.elfLogFont.lfCharSet = 134;
    return f;
}

// A dialog open on its own run and change record.
struct OpenFontDialog {
    // The start run is copied, and the dialog gets the addresses of this object's own members. The
    // object must therefore stay where it is while the dialog is open.
    explicit OpenFontDialog(const RunFormat& start) : run(start)
    {
        dlg.SetFontList(&fonts);
        dlg.SetFormat(&run, &change);
        // A fatal gtest assertion cannot be used in a constructor, so the result is kept for the
        // test to assert.
        created = dlg.Create(CDlgFont::IDD);
    }
    ~OpenFontDialog() { dlg.DestroyWindow(); }

    // The activated signal is emitted by hand because setCurrentIndex alone does not send it, and
    // the edit would not reach the run.
    void Choose(int comboId, int index)
    {
        QComboBox* box = ChildById<QComboBox>(dlg.GetWidget(), comboId);
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    void Click(int id) { ChildById<QAbstractButton>(dlg.GetWidget(), id)->click(); }
    void Type(int id, const char* text) { ChildById<QLineEdit>(dlg.GetWidget(), id)->setText(QString::fromUtf8(text)); }
    QString Text(int id) { return ChildById<QComboBox>(dlg.GetWidget(), id)->currentText(); }

    // The change record may hold a pointer into this vector, so it must not grow or be reassigned
    // while the dialog is in use. Position 2 is the serif face chosen below.
    std::vector<ENUMLOGFONTEXA> fonts{Face("AR PL UMing"), Face("DejaVu Sans"), Face("DejaVu Serif")};
    RunFormat run;
    CharFormatChange change;
    CDlgFont dlg;
    BOOL created = FALSE;
};

} // namespace

// With italic set, a weight of 650 still reads as 斜体 and 700 as 斜黑体, so 650 does not yet count as
// bold. Sizes show a decimal only when they have one: 12.0 gives "12", 7.5 gives "7.5".
TEST(FontDialog, OpensOnTheStyleAndSizeOfTheRun)
{
    struct Case {
        int weight;
        BYTE italic;
        float points;
        const char* style;
        const char* size;
    } cases[] = {
        {700, 0, 12.0f, "黑体", "12"},   {650, 1, 7.5f, "斜体", "7.5"}, {700, 1, 10.5f, "斜黑体", "10.5"},
        {600, 1, 9.0f, "斜体", "9"},     {400, 0, 72.0f, "常规", "72"},
    };
    for (const Case& c : cases) {
        RunFormat run = PlainRun(c.points);
        run.font.lfWeight = c.weight;
        run.font.lfItalic = c.italic;
        OpenFontDialog d(run);
        ASSERT_TRUE(d.created);
        EXPECT_EQ(d.Text(CDlgFont::IDC_STYLE), QString::fromUtf8(c.style)) << c.weight;
        EXPECT_EQ(d.Text(CDlgFont::IDC_SIZE), QString(c.size)) << c.points;
        EXPECT_EQ(d.Text(CDlgFont::IDC_FACE), QString("DejaVu Sans"));
    }
}

TEST(FontDialog, TheExtendedTabIsHiddenUntilChosen)
{
    OpenFontDialog d(PlainRun(12));
    QWidget* offset = ChildById<QWidget>(d.dlg.GetWidget(), CDlgFont::IDC_OFFSET_X);
    QWidget* face = ChildById<QWidget>(d.dlg.GetWidget(), CDlgFont::IDC_FACE);
    // isVisible is true in Qt only when the parents are shown too, so without this the checks on
    // both tabs would read false.
    d.dlg.GetWidget()->show();
    EXPECT_FALSE(offset->isVisible());
    EXPECT_TRUE(face->isVisible());
    EXPECT_FALSE(offset->isEnabled()) << "normal text has no offsets";
    EXPECT_EQ(ChildById<QLineEdit>(d.dlg.GetWidget(), CDlgFont::IDC_OFFSET_X)->text(), QString("1"));
    auto* tabs = d.dlg.GetWidget()->findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(1), QString::fromUtf8("扩展"));
    // Changing the current tab in code emits currentChanged, unlike a combo box's activated, so
    // nothing has to be emitted by hand.
    tabs->setCurrentIndex(1);
    EXPECT_TRUE(offset->isVisible());
    EXPECT_FALSE(face->isVisible());
}

TEST(FontDialog, EachEditGoesIntoTheRunAndTheChange)
{
    OpenFontDialog d(PlainRun(12));
    d.Choose(CDlgFont::IDC_STYLE, 1); // 黑体
    EXPECT_EQ(d.run.font.lfWeight, 700);
    // styleValues holds the state of the style bits and styleMask says which of them count. 黑体
    // gives the value 1 under the mask 3, so the second bit is handed back as off rather than left
    // alone.
    EXPECT_EQ(d.change.styleValues & 3, 1);
    EXPECT_EQ(d.change.styleMask & 3, 3);
    d.Choose(CDlgFont::IDC_STYLE, 0); // 常规
    EXPECT_EQ(d.run.font.lfWeight, 200) << "not 400";
    EXPECT_EQ(d.change.styleValues & 3, 0);

    // Typing into the editable combo is enough to store a size. The sign is dropped: "-14.5"
    // becomes 14.5 in both records.
    ChildById<QComboBox>(d.dlg.GetWidget(), CDlgFont::IDC_SIZE)->setEditText("-14.5");
    EXPECT_FLOAT_EQ(d.run.pointSize, 14.5f);
    EXPECT_FLOAT_EQ(d.change.pointSize, 14.5f);

    d.Click(CDlgFont::IDC_UNDERLINE);
    EXPECT_EQ(d.run.font.lfUnderline, 1);
    EXPECT_EQ(d.change.styleMask & 4, 4);

    // The second click must undo the first: subscript is unchecked and the superscript's position
    // 1 is what remains.
    d.Click(CDlgFont::IDC_SUBSCRIPT);
    d.Click(CDlgFont::IDC_SUPERSCRIPT);
    EXPECT_EQ(d.dlg.IsDlgButtonChecked(CDlgFont::IDC_SUBSCRIPT), BST_UNCHECKED);
    EXPECT_EQ(d.run.vertPos, 1);
    EXPECT_EQ(d.change.vertPos, 1);

    // A face keeps the run's weight; the change points at the list's font.
    d.Choose(CDlgFont::IDC_FACE, ChildById<QComboBox>(d.dlg.GetWidget(), CDlgFont::IDC_FACE)->findText("DejaVu Serif"));
    EXPECT_STREQ(d.run.font.lfFaceName, "DejaVu Serif");
    EXPECT_EQ(d.run.font.lfWeight, 200);
    EXPECT_EQ(d.change.face, &d.fonts[2].elfLogFont);

    // A plain colour replaces a text fill.
    d.run.textFill.style = 3;
    d.Choose(CDlgFont::IDC_COLOUR, 1);
    EXPECT_EQ(d.run.textColor, RGB(255, 0, 0));
    EXPECT_EQ(d.run.textFill.style, -1);
    EXPECT_EQ(d.change.setTextColour, 1);
    EXPECT_EQ(d.change.textColour, RGB(255, 0, 0));
}

// The offset counts by its size, not its sign: 4 + 1 = 5 for relief, and -3 with 2 also gives 5
// for shadow. With plain text the offset is left out and the spacing 2 is stored as it is.
TEST(FontDialog, ShadowAndReliefAddTheHorizontalOffsetToTheSpacing)
{
    struct Case {
        int radio;
        const char* x;
        const char* spacing;
        int stored;
    } cases[] = {
        {CDlgFont::IDC_RELIEF, "4", "1", 5},
        {CDlgFont::IDC_SHADOW, "-3", "2", 5},
        {CDlgFont::IDC_PLAIN, "4", "2", 2},
    };
    for (const Case& c : cases) {
        OpenFontDialog d(PlainRun(12));
        // The effect is chosen before the numbers are typed, so both are read under it.
        d.Click(c.radio);
        d.Type(CDlgFont::IDC_OFFSET_X, c.x);
        d.Type(CDlgFont::IDC_SPACING, c.spacing);
        EXPECT_EQ(d.run.extraPoints, c.stored) << c.radio;
        EXPECT_EQ(d.change.characterSpacing, c.stored) << c.radio;
        // The stored effect is the radio button's distance from IDC_PLAIN, so the ids of these
        // buttons must keep their order and spacing.
        EXPECT_EQ(d.run.effect, c.radio - CDlgFont::IDC_PLAIN);
        EXPECT_EQ(d.change.clearEffect, c.radio == CDlgFont::IDC_PLAIN ? 1 : 0);
    }
}

// The run stores offset and spacing as one sum, so opening takes them apart again: 5 - 2 = 3.
// Typing -40 stores the limit -24 at once, yet OK still refuses and keeps the dialog open.
TEST(FontDialog, AnOffsetOutOfRangeIsStoredClampedAndRefusedOnOk)
{
    RunFormat run = PlainRun(12);
    run.effect = kEffectShadow;
    run.effectXPoints = 2;
    run.effectYPoints = 2;
    run.extraPoints = 5;
    OpenFontDialog d(run);
    EXPECT_EQ(ChildById<QLineEdit>(d.dlg.GetWidget(), CDlgFont::IDC_SPACING)->text(), QString("3")) << "spacing less the offset";
    d.Type(CDlgFont::IDC_OFFSET_X, "-40");
    EXPECT_EQ(d.run.effectXPoints, -24);
    EXPECT_EQ(d.change.effectPoints[0], -24);
    EXPECT_EQ(d.change.setEffect, 1);
    // Shown first, so that being visible after OnOK means the dialog was not closed.
    d.dlg.GetWidget()->show();
    ClearRecordedMessages();
    d.dlg.OnOK();
    ASSERT_FALSE(RecordedMessages().empty());
    // Find returns -1 when the text is absent, so this asks that the message names the limit.
    EXPECT_NE(RecordedMessages().back().text.Find("-24"), -1);
    EXPECT_TRUE(d.dlg.GetWidget()->isVisible());
}

TEST(FontDialog, ThePreviewShowsTheSampleInTheRunsColour)
{
    RunFormat run = PlainRun(20);
    run.font.lfCharSet = 134;
    OpenFontDialog d(run);
    d.Choose(CDlgFont::IDC_COLOUR, 1);
    CWnd* preview = d.dlg.GetDlgItem(CDlgFont::IDC_PREVIEW);
    ASSERT_NE(preview, nullptr);
    // Invalidate marks the preview and UpdateWindow paints it at once, so the surface is current
    // when it is copied.
    preview->Invalidate(FALSE);
    preview->UpdateWindow();
    const QImage image = preview->GetSurface()->copy();
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // Adds 1 for a clearly red pixel. One blended half with white, about (255, 128, 128),
            // is not counted.
            red += qRed(p) > 200 && qGreen(p) < 80 && qBlue(p) < 80;
        }
    // A loose lower bound, since the exact number of pixels depends on how the font is drawn.
    EXPECT_GT(red, 30);
}
