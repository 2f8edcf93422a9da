// The fill pages and the sheets that hold them, from their layouts: which
// page a background opens on, what each page shows of a stored fill, and
// the fill each hands back.
#include "../ModalAnswers.h"
#include "../units/PictureTestSupport.h"
#include "dialogs/DlgPaternPage.h"
#include "dialogs/DlgPaternPage1.h"
#include "dialogs/DlgPatternPic.h"
#include "dialogs/DlgPureColorPage.h"
#include "dialogs/DlgTexturePage.h"
#include "dialogs/FillSheets.h"
#include "project/ZarnDoc.h"
#include "platform/core/AppPaths.h"
#include "platform/core/StringTable.h"
#include "platform/gdi/DC.h"
#include "platform/ui/ColorDialog.h"
#include "platform/ui/FileDialog.h"
#include "res/PatternBitmaps.h"
#include "units/PicturePathList.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>

#include <bit>
#include <cstdio>

namespace {

// Builds stored fills, opens the sheets or single pages on them, and compares what is shown and
// what is handed back. Sheets run modally under ModalAnswers, while single pages are created
// directly and read with GetFillBlock. Colour and file dialogs are replaced by handlers that are
// put back afterwards, since they are shared by the process. Previews are checked by pixel. A page
// also receives a pointer to an index, which the gradient page sets to its own number when it
// becomes active.
FillBlock Fill(int style, int kind, int colour = 0, int word3 = 0)
{
    FillBlock f;
    f.style = style;
    f.kind = kind;
    f.color = colour;
    // The meaning depends on the kind: the second colour of a pattern or gradient, but the tiled
    // or stretched mode of a picture.
    f.word3 = word3;
    return f;
}

UnitBackground Background(const FillBlock& fill)
{
    UnitBackground b;
    b.fill = fill;
    // A negative style stands for no fill, so Fill(-1, 0) gives a background whose isFill is
    // false.
    b.isFill = fill.style >= 0;
    return b;
}

// Words 4 to 9 keep floats as raw bits in integer slots, with field 4 in element 0. A plain
// conversion would turn 0.5 into 0; bit_cast keeps it. The field must lie between 4 and 9.
void SetFloat(FillBlock* f, int field, float v) { f->words4to9[field - 4] = std::bit_cast<int32_t>(v); }
float GetFloat(const FillBlock& f, int field) { return std::bit_cast<float>(f.words4to9[field - 4]); }

// Gives null both for a missing control and for one of another widget class, so a wrong id or type
// shows up at once.
template <class T> T* Control(CWnd& page, int id)
{
    CWnd* w = page.GetDlgItem(id);
    return w ? qobject_cast<T*>(w->GetWidget()) : nullptr;
}

void Choose(QComboBox* box, int index)
{
    box->setCurrentIndex(index);
    // Stands for the user's choice, which setCurrentIndex does not signal.
    emit box->activated(index);
}

void MoveSlider(QSlider* slider, int position)
{
    slider->setSliderPosition(position);
    // Setting the position triggers the move action only when the slider tracks and the position
    // changes; triggering it here covers the other cases and also takes the position over as the
    // value.
    slider->triggerAction(QAbstractSlider::SliderMove);
}

// The pixel of a drawn control, painted afresh.
QRgb PixelOf(CWnd& page, int id, int x, int y)
{
    CWnd* control = page.GetDlgItem(id);
    control->Invalidate(FALSE);
    // UpdateWindow paints at once, so the surface read next holds the present state and not an
    // earlier drawing.
    control->UpdateWindow();
    QImage* surface = control->GetSurface();
    return surface->pixel(x, y);
}

// Picture files in a private folder.
class PictureFolder {
public:
    std::string Bitmap(const char* name, QRgb colour)
    {
        // Both colours are the same, so a preview pixel can be compared without working out which
        // part of the picture it shows.
        return WriteFile(m_dir.Path(name), BmpBytes(FlatPicture(6, 4, colour, colour)));
    }
    PrivateTempFolder m_dir;
};

} // namespace

// ---- the sheets ----------------------------------------------------------------------

TEST(FillSheets, ABackgroundOpensOnThePageOfItsFill)
{
    QImage image(10, 10, QImage::Format_RGB32);
    CDC dc;
    dc.AttachSurface(&image);
    PictureFolder files;
    CFillPicture picture(&dc, files.Bitmap("p.bmp", qRgb(1, 2, 3)).c_str(), kPictureTiled);
    // Form kind 16 gets all five pages and opens on the one matching the fill, with a kind it does
    // not know going to 渐变. Kinds 32 and 48 get only 纯色, even when the stored fill is a pattern or
    // gradient.
    struct Case {
        const char* name;
        FillBlock fill;
        bool withPicture;
        int formKind;
        const char* tab;
        int tabs;
    } cases[] = {
        {"no fill", Fill(-1, 0), false, 16, "纯色", 5},
        {"a picture without a fill", Fill(-1, 0), true, 16, "图片", 5},
        {"a picture fill", Fill(1, kFillPicture, 0, kPictureStretched), true, 16, "图片", 5},
        {"a pattern", Fill(165, kFillPattern), false, 16, "图案", 5},
        {"a value gradient", Fill(3, kFillValueGradient), false, 16, "渐变", 5},
        {"a hue gradient", Fill(3, kFillHueGradient), false, 16, "渐变", 5},
        {"a texture fill", Fill(1, kFillTexture), false, 16, "纹理", 5},
        {"a solid fill", Fill(1, kFillSolid, 255), false, 16, "纯色", 5},
        {"an unknown kind", Fill(1, 3), false, 16, "渐变", 5},
        {"a regular form", Fill(165, kFillPattern), false, 32, "纯色", 1},
        {"a combined form", Fill(3, kFillValueGradient), false, 48, "纯色", 1},
    };
    for (const Case& c : cases) {
        UnitBackground b = Background(c.fill);
        // A picture counts even without a fill: the second case has isFill false and still opens
        // on 图片.
        b.picture = c.withPicture ? &picture : nullptr;
        QString shown, title;
        int count = 0;
        ModalAnswers answers([&](QDialog* d) {
            auto* tabs = d->findChild<QTabWidget*>();
            shown = tabs->tabText(tabs->currentIndex());
            count = tabs->count();
            title = d->windowTitle();
            EXPECT_EQ(ChildById<QAbstractButton>(d, 0x3021), nullptr) << "no 应用";
            // Leaving by reject is what makes RunBackgroundSheet return false below.
            d->reject();
        });
        BackgroundChoice choice;
        EXPECT_FALSE(RunBackgroundSheet(b, c.formKind, nullptr, &choice)) << c.name;
        EXPECT_EQ(shown, QString::fromUtf8(c.tab)) << c.name;
        EXPECT_EQ(count, c.tabs) << c.name;
        EXPECT_EQ(title, QString::fromUtf8("背景")) << c.name;
    }
}

TEST(FillSheets, OkGivesTheFillOfThePageShownLast)
{
    // Answers the colour dialog with a fixed colour, so that no second modal window opens inside
    // the sheet.
    auto previous = SetColorDialogHandler([](COLORREF, COLORREF& chosen) {
        chosen = RGB(10, 20, 30);
        return IDOK;
    });
    BackgroundChoice choice;
    {
        // The inner block ends this object before the one for the text-fill sheet is created, so
        // the two answers do not overlap.
        ModalAnswers answers([](QDialog* d) {
            ChildById<QAbstractButton>(d, 1020)->click(); // 其他颜色...
            ChildById<QAbstractButton>(d, IDOK)->click();
        });
        ASSERT_TRUE(RunBackgroundSheet(Background(Fill(-1, 0)), 16, nullptr, &choice));
    }
    EXPECT_EQ(choice.page, kSolidColourPage);
    // The background had style -1; choosing a colour makes it a real fill with style 1.
    EXPECT_EQ(choice.fill.style, 1);
    EXPECT_EQ(choice.fill.kind, kFillSolid);
    EXPECT_EQ(COLORREF(choice.fill.color), RGB(10, 20, 30));

    // The text-fill sheet: no 纯色, and the pattern page shown last wins.
    ModalAnswers text([](QDialog* d) {
        auto* tabs = d->findChild<QTabWidget*>();
        EXPECT_EQ(tabs->count(), 4);
        EXPECT_EQ(d->windowTitle(), QString::fromUtf8("字体纹理"));
        // With 纯色 absent the pages count from the remaining four, and index 2 is the pattern page.
        tabs->setCurrentIndex(2);
        ChildById<QAbstractButton>(d, IDOK)->click();
    });
    // The block is both input and output. Nothing is changed on the page, so the same pattern and
    // both colours have to come back.
    FillBlock fill = Fill(166, kFillPattern, int(RGB(255, 0, 0)), int(RGB(0, 0, 255)));
    ASSERT_TRUE(RunTextFillSheet(&fill, nullptr));
    EXPECT_EQ(fill.style, 166);
    EXPECT_EQ(fill.kind, kFillPattern);
    EXPECT_EQ(COLORREF(fill.color), RGB(255, 0, 0));
    EXPECT_EQ(COLORREF(fill.word3), RGB(0, 0, 255));
    SetColorDialogHandler(previous);
}

// ---- gradient ---------------------------------------------------------------------------

TEST(GradientPage, TheBrightnessTrackbarSetsValuesAndSaturations)
{
    // The rows fit two halves. Up to 50 the first colour stays at value 0 and saturation 1 while
    // the second gets value p/50 and saturation 1 - p/50: 25 gives 0.5 and 0.5. Above 50 the
    // second stays at 1 and 0 while the first gets value (p-50)/50: 75 gives 0.5, with saturation
    // 0.5.
    struct Case {
        int position;
        float v0, s0, v1, s1;
    } cases[] = {
        {0, 0.0f, 1.0f, 0.0f, 1.0f},   // black
        {100, 1.0f, 0.0f, 1.0f, 0.0f}, // white
        {75, 0.5f, 0.5f, 1.0f, 0.0f},
        {25, 0.0f, 1.0f, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        int index = -1;
        UnitBackground none;
        DlgPaternPage1 page(&none, &index);
        ASSERT_TRUE(page.Create(DlgPaternPage1::IDD));
        MoveSlider(Control<QSlider>(page, 1091), c.position);
        EXPECT_FLOAT_EQ(page.GetValues().first, c.v0) << c.position;
        EXPECT_FLOAT_EQ(page.GetSaturations().first, c.s0) << c.position;
        EXPECT_FLOAT_EQ(page.GetValues().second, c.v1) << c.position;
        EXPECT_FLOAT_EQ(page.GetSaturations().second, c.s1) << c.position;
        page.DestroyWindow();
    }
}

TEST(GradientPage, AStoredGradientReopensAsItWasTaken)
{
    // The brightness is worked back from the stored floats. A v0 above 0 means the upper half: 50
    // + 0.5 * 50 = 75. With v0 at 0 it comes from s1: 50 - 0.4 * 50 = 30. With both at 0 it is 50.
    // Two different colours select the two-colour mode, equal ones the single mode.
    struct Case {
        const char* name;
        int kind;
        COLORREF a, b;
        float v0, s1;
        int brightness;
        bool two;
    } cases[] = {
        {"lighter, one colour", kFillValueGradient, RGB(255, 0, 0), RGB(255, 0, 0), 0.5f, 0.0f, 75, false},
        {"darker, two colours", kFillValueGradient, RGB(255, 0, 0), RGB(0, 0, 255), 0.0f, 0.4f, 30, true},
        {"hues", kFillHueGradient, 0, 0, 0.0f, 0.0f, 50, false},
    };
    for (const Case& c : cases) {
        FillBlock f = Fill(7, c.kind, int(c.a), int(c.b));
        SetFloat(&f, 4, 90.0f);
        SetFloat(&f, 5, 1.0f);
        SetFloat(&f, 6, c.v0);
        SetFloat(&f, 7, 270.0f);
        SetFloat(&f, 8, c.s1);
        SetFloat(&f, 9, 1.0f);
        // For a gradient this word is the invert flag; texture and picture fills keep a picture
        // path index in it.
        f.word10 = 1;
        const UnitBackground b = Background(f);
        int index = -1;
        DlgPaternPage1 page(&b, &index);
        ASSERT_TRUE(page.Create(DlgPaternPage1::IDD));
        EXPECT_EQ(page.GetStyle(), 7) << c.name;
        EXPECT_EQ(Control<QSlider>(page, 1091)->value(), c.brightness) << c.name;
        EXPECT_EQ(page.HasTwoColours(), c.two) << c.name;
        EXPECT_EQ(Control<QComboBox>(page, 1089)->isEnabled(), c.two) << c.name;
        EXPECT_EQ(page.IsDlgButtonChecked(1054), BST_CHECKED) << c.name << ": invert";
        const bool hue = c.kind == kFillHueGradient;
        EXPECT_EQ(page.IsHueMode(), hue) << c.name;
        EXPECT_EQ(Control<QSlider>(page, 1096)->isEnabled(), hue) << c.name;
        EXPECT_EQ(Control<QComboBox>(page, 1088)->isEnabled(), !hue) << c.name;
        if (hue) {
            // The stored hues are degrees and the trackbars run in percent of the circle: 90 / 360
            // gives 25 and 270 / 360 gives 75.
            EXPECT_EQ(Control<QSlider>(page, 1096)->value(), 25);
            EXPECT_EQ(Control<QSlider>(page, 1095)->value(), 75);
        }
        page.DestroyWindow();
    }
}

TEST(GradientPage, OkBuildsTheFillFromStyleColoursAndFlags)
{
    int index = -1;
    UnitBackground none;
    DlgPaternPage1 page(&none, &index);
    ASSERT_TRUE(page.Create(DlgPaternPage1::IDD));
    // Called by hand, because no sheet is there to activate the page.
    page.OnSetActive();
    EXPECT_EQ(index, kGradientPage);
    page.ChooseStyle(9);
    Choose(Control<QComboBox>(page, 1088), 1); // red
    // The second colour box is enabled only in two-colour mode, so this click comes before the
    // choice in it.
    Control<QRadioButton>(page, 1087)->click();
    Choose(Control<QComboBox>(page, 1089), 12); // blue
    Control<QCheckBox>(page, 1054)->click();
    page.OnOK();
    FillBlock f;
    page.GetFillBlock(&f);
    EXPECT_EQ(f.style, 9);
    EXPECT_EQ(f.kind, kFillValueGradient);
    EXPECT_EQ(COLORREF(f.color), RGB(255, 0, 0));
    EXPECT_EQ(COLORREF(f.word3), RGB(0, 0, 255));
    EXPECT_EQ(f.word10, 1);
    // The brightness trackbar was not touched. Value 0 for the first colour and 1 for the second
    // are what the middle position, 50, gives.
    EXPECT_FLOAT_EQ(GetFloat(f, 6), 0.0f);
    EXPECT_FLOAT_EQ(GetFloat(f, 9), 1.0f);

    // One colour again: colour two follows colour one.
    Control<QRadioButton>(page, 1086)->click();
    Control<QRadioButton>(page, 1094)->click(); // 溢光流彩
    EXPECT_FALSE(Control<QComboBox>(page, 1088)->isEnabled());
    page.OnOK();
    page.GetFillBlock(&f);
    EXPECT_EQ(f.kind, kFillHueGradient);
    // The blue chosen earlier must not survive the return to one colour, even though the kind has
    // changed to hues as well.
    EXPECT_EQ(f.word3, f.color);
    page.DestroyWindow();
}

// ---- pattern --------------------------------------------------------------------------

TEST(PatternPage, AStoredPatternIsScrolledIntoViewAndPreviewedInItsColours)
{
    const UnitBackground b = Background(Fill(186, kFillPattern, int(RGB(255, 0, 0)), int(RGB(0, 0, 255))));
    int index = -1;
    CDlgPaternPage page(&b, &index);
    ASSERT_TRUE(page.Create(CDlgPaternPage::IDD));
    // Twenty swatches are shown in rows of five. Pattern 22 has index 21, so scrolling by one row
    // is enough: indexes 5 to 24 are then in view.
    EXPECT_EQ(page.GetFirstShown(), 5) << "pattern 22 lies beyond the first twenty";
    CRect preview;
    page.GetDlgItem(1090)->GetClientRect(&preview);
    const BYTE* rows = PatternBitmapRows(186);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // The highest bit is the leftmost pixel. A set bit takes the second colour, here blue,
            // and a clear bit the first, red; a row of 0x80 would be one blue pixel and seven red
            // ones.
            const bool one = rows[y] & (0x80 >> x);
            ASSERT_EQ(PixelOf(page, 1090, x, y), one ? qRgb(0, 0, 255) : qRgb(255, 0, 0)) << x << "," << y;
        }
    // Swatches count from the first one shown, so after the scroll swatch 0 is pattern index 5.
    // The colours stay as stored.
    page.ClickSwatch(0);
    FillBlock f;
    page.GetFillBlock(&f);
    EXPECT_EQ(f.style, int(kPatternBitmapIds[5]));
    EXPECT_EQ(f.kind, kFillPattern);
    EXPECT_EQ(COLORREF(f.color), RGB(255, 0, 0));
    page.DestroyWindow();

    // Without a pattern fill nothing is chosen; OK then removes the fill.
    UnitBackground none;
    CDlgPaternPage fresh(&none, &index);
    ASSERT_TRUE(fresh.Create(CDlgPaternPage::IDD));
    EXPECT_EQ(fresh.GetFirstShown(), 0);
    fresh.GetFillBlock(&f);
    // Style -1 is how a page says "no fill"; the kind and the default black and white are filled
    // in all the same.
    EXPECT_EQ(f.style, -1);
    EXPECT_EQ(f.kind, kFillPattern);
    EXPECT_EQ(COLORREF(f.color), RGB(0, 0, 0));
    EXPECT_EQ(COLORREF(f.word3), RGB(255, 255, 255));
    fresh.DestroyWindow();
}

// ---- texture --------------------------------------------------------------------------

TEST(TexturePage, ThirtyTexturesMakeSixRowsAndTheLastPositionShowsTheSixth)
{
    // The files have to exist before Create, which is when the page collects its textures.
    for (int i = 0; i < 30; ++i) {
        char name[32];
        // Two digits make the order by name the same as the order by number, so t29 is the last.
        std::snprintf(name, sizeof name, "Texture/t%02d.bmp", i);
        // The red part carries the number of the file, so a single preview pixel tells which
        // texture is drawn.
        WriteFile(UserDataPath(name).ToQString(), BmpBytes(FlatPicture(4, 4, qRgb(i, 100, 100), qRgb(i, 100, 100))));
    }
    int index = -1;
    UnitBackground none;
    CDlgTexturePage page(&none, &index);
    ASSERT_TRUE(page.Create(CDlgTexturePage::IDD));
    ASSERT_EQ(page.GetTextureCount(), 30);
    EXPECT_EQ(page.GetRows(), 6);
    // Sent to the page with the scroll bar in LPARAM, as a scroll bar control notifies its parent.
    // One line is one row of five textures.
    page.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0),
                     reinterpret_cast<LPARAM>(page.GetDlgItem(1102)));
    EXPECT_EQ(page.GetFirstShown(), 5);
    page.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), reinterpret_cast<LPARAM>(page.GetDlgItem(1102)));
    // Six rows less the four in view leave two to scroll, which is 10 textures. A further line
    // down stays there instead of showing an empty row.
    EXPECT_EQ(page.GetFirstShown(), 10) << "textures 11 to 30";
    page.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), reinterpret_cast<LPARAM>(page.GetDlgItem(1102)));
    EXPECT_EQ(page.GetFirstShown(), 10);
    page.ClickSwatch(19);
    // First shown 10 plus swatch 19.
    EXPECT_EQ(page.GetSelected(), 29);
    const CString path = page.GetTexturePath();
    EXPECT_EQ(path.Right(7), CString("t29.bmp"));
    EXPECT_EQ(PixelOf(page, 1090, 3, 3), qRgb(29, 100, 100)) << "the preview tiles the chosen texture";
    FillBlock f;
    page.GetFillBlock(&f);
    EXPECT_EQ(f.style, 1);
    EXPECT_EQ(f.kind, kFillTexture);
    // The fill stores an index into the shared path list, not the path. Asking for a path already
    // in the list finds its existing entry, so the two numbers agree.
    EXPECT_EQ(f.word10, CPicturePathList::FindOrAdd(path));
    page.DestroyWindow();
}

// ---- picture --------------------------------------------------------------------------

TEST(PicturePage, AChosenPictureIsPreviewedInTheModeAndItsFolderKept)
{
    PictureFolder files;
    const CString stored = files.Bitmap("stored.bmp", qRgb(0, 200, 0)).c_str();
    FillBlock f = Fill(1, kFillPicture, 0, kPictureStretched);
    // The stored picture is entered in the path list first, since the page can find it only
    // through this index.
    f.word10 = CPicturePathList::FindOrAdd(stored);
    const UnitBackground b = Background(f);
    int index = -1;
    CDlgPatternPic page(&b, &index);
    ASSERT_TRUE(page.Create(CDlgPatternPic::IDD));
    EXPECT_EQ(page.IsDlgButtonChecked(1056), BST_CHECKED) << "扩展模式";
    EXPECT_EQ(PixelOf(page, 1090, 20, 20), qRgb(0, 200, 0));

    const std::string chosen = files.Bitmap("chosen.bmp", qRgb(200, 0, 0));
    FileDialogRequest asked;
    // Stands in for the file dialog: it keeps the request for the checks below and answers with
    // the second picture.
    auto previous = SetFileDialogHandler([&](const FileDialogRequest& r, CString& path) {
        asked = r;
        path = chosen.c_str();
        return IDOK;
    });
    Control<QAbstractButton>(page, 1149)->click();
    SetFileDialogHandler(previous);
    EXPECT_TRUE(asked.open);
    EXPECT_EQ(page.GetPicturePath(), CString(chosen.c_str()));
    EXPECT_EQ(PixelOf(page, 1090, 20, 20), qRgb(200, 0, 0));
    // The folder comes back without a closing separator, which is why one is added before the
    // name.
    EXPECT_EQ(CZarnDoc::GetLastPictureFolder() + "/chosen.bmp", CString(chosen.c_str()));
    // Changing the mode keeps the chosen picture: word3 becomes tiled while word10 still points to
    // chosen.bmp.
    Control<QRadioButton>(page, 1055)->click();
    page.GetFillBlock(&f);
    EXPECT_EQ(f.kind, kFillPicture);
    EXPECT_EQ(f.word3, kPictureTiled);
    EXPECT_EQ(f.word10, CPicturePathList::FindOrAdd(CString(chosen.c_str())));
    page.DestroyWindow();
}

// ---- solid colour ---------------------------------------------------------------------

TEST(SolidColourPage, TheNameCheckBoxAndPreviewFollowTheColour)
{
    int index = -1;
    UnitBackground none;
    CDlgPureColorPage page(&none, &index, TRUE);
    ASSERT_TRUE(page.Create(CDlgPureColorPage::IDD));
    // Reads the label again at each call, so it can be compared after each change of colour.
    auto name = [&] {
        CString text;
        page.GetDlgItemText(1021, text);
        return text;
    };
    EXPECT_EQ(page.GetColor(), kAutomaticColour);
    EXPECT_EQ(name(), CString::FromUtf8("自动"));
    EXPECT_TRUE(Control<QCheckBox>(page, 1023)->isChecked());
    // While the colour is automatic the box is ticked and locked; it is released only by choosing
    // a real colour.
    EXPECT_FALSE(Control<QCheckBox>(page, 1023)->isEnabled());
    EXPECT_EQ(PixelOf(page, 1090, 5, 5), qRgb(255, 255, 255)) << "automatic shows white";

    page.ClickSwatch(2);
    EXPECT_EQ(page.GetColor(), RGB(0, 128, 0));
    EXPECT_EQ(name(), CString::FromUtf8("深绿"));
    EXPECT_TRUE(Control<QCheckBox>(page, 1023)->isEnabled());
    EXPECT_EQ(PixelOf(page, 1090, 5, 5), qRgb(0, 128, 0));

    auto previous = SetColorDialogHandler([](COLORREF initial, COLORREF& chosen) {
        // The colour dialog opens on black, not on the green chosen just before.
        EXPECT_EQ(initial, RGB(0, 0, 0));
        chosen = RGB(1, 2, 3);
        return IDOK;
    });
    Control<QAbstractButton>(page, 1020)->click();
    SetColorDialogHandler(previous);
    // A colour without a name of its own, such as this one, is labelled with string 176.
    EXPECT_EQ(name(), LoadStringById(176));

    // Ticking the box again drops the custom colour and returns to automatic.
    Control<QCheckBox>(page, 1023)->click();
    EXPECT_EQ(page.GetColor(), kAutomaticColour);
    page.DestroyWindow();
}
