// Unit backgrounds: pattern and gradient fills on the surface, the fill and
// picture setters with their undo records, fill pictures found where they
// moved, diagonal lines on the rendered pixels, and backgrounds through
// form storage.
#include "tests/units/UnitTestSupport.h"

#include "platform/core/AppPaths.h"
#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/MemFile.h"
#include "platform/core/StringTable.h"
#include "platform/gdi/StockObjects.h"
#include "res/PatternBitmaps.h"
#include "tests/gdi/EmfBuilder.h"
#include "tests/units/PictureTestSupport.h"
#include "units/FillPicture.h"
#include "units/PicturePathList.h"
#include "units/UndoReplaying.h"
#include "units/UnitUndo.h"
#include "units/ZarnMetaFile.h"

#include <QDir>

#include <bit>
#include <cmath>

namespace {

// The cell is 80 by 64 pixels, so an 8 by 8 pattern fits ten times across and eight times down.
// Right and bottom lie outside it: the last pixel is at 89, 73.
const CRect kCell(10, 10, 90, 74);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// A COLORREF keeps red in its lowest byte and a QRgb keeps blue there, so the channels are moved
// one by one. qRgb also sets full alpha, which the compared pixels carry too.
QRgb Shown(COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }

std::unique_ptr<CUnit> EmptyUnit(CWnd* owner)
{
    return std::make_unique<CUnit>(kCell, owner, nullptr, kAlignLeft);
}

// The pattern's resource id goes into the style word. The checks below expect the first colour
// where the bitmap has 0 bits and the second where it has 1 bits.
FillBlock PatternFill(UINT id, COLORREF fore, COLORREF back)
{
    FillBlock f;
    f.style = int32_t(id);
    f.color = int32_t(fore);
    f.kind = kFillPattern;
    f.word3 = int32_t(back);
    return f;
}

// The block stores floats as raw bits in integer words: 1.0f becomes 0x3F800000, where a plain
// cast would give 1.
int32_t FloatWord(float v) { return std::bit_cast<int32_t>(v); }

// A value gradient: words 5/8 saturation, 6/9 value.
FillBlock GradientFill(int style, COLORREF a, float v0, float v1)
{
    // The array begins at word 4, so index 1 is word 5, index 2 is word 6 and index 5 is word 9.
    // Word 8 keeps the block's default.
    FillBlock f;
    f.style = style;
    f.color = int32_t(a);
    f.kind = kFillValueGradient;
    f.word3 = int32_t(a);
    f.words4to9[1] = FloatWord(1.0f);
    f.words4to9[2] = FloatWord(v0);
    f.words4to9[5] = FloatWord(v1);
    return f;
}

// Whether the text rectangle shows the pattern's rows at some fixed offset,
// 0 bits in `zero` and 1 bits in `one`.
bool ShowsPattern(const QImage& img, const CRect& r, const BYTE* rows, QRgb zero, QRgb one)
{
    // Where the pattern starts is left open, so each of the 64 possible offsets is tried. One that
    // fits the whole rectangle is enough.
    for (int dy = 0; dy < 8; ++dy)
        for (int dx = 0; dx < 8; ++dx) {
            bool all = true;
            for (int y = r.top; all && y < r.bottom; ++y)
                for (int x = r.left; all && x < r.right; ++x) {
                    // The highest bit of a row is its leftmost pixel, and & 7 repeats the pattern
                    // every eight pixels. At x = 10 with dx = 6 the sum is 16, which wraps to 0
                    // and picks 0x80.
                    const bool bit = rows[(y + dy) & 7] & (0x80 >> ((x + dx) & 7));
                    all = img.pixel(x, y) == (bit ? one : zero);
                }
            if (all)
                return true;
        }
    return false;
}

TEST(UnitBackground, EachPatternFillMatchesItsBitmapRows)
{
    // At zoom 1 the unit's rectangle and the surface's pixels coincide, which the pixel checks
    // rely on.
    ZoomView view(1.0f);
    TestSurface s(100, 80);
    for (UINT id : kPatternBitmapIds) {
        auto u = EmptyUnit(&view);
        const FillBlock fill = PatternFill(id, kRed, kBlue);
        u->SetFillBlockRaw(&fill);
        // The surface is shared by the patterns, so it is wiped to keep the former pattern's
        // pixels out of the next check.
        s.image.fill(Qt::white);
        u->Redraw(&s.dc, nullptr, 1);
        EXPECT_TRUE(ShowsPattern(s.image, kCell, PatternBitmapRows(id), Shown(kRed), Shown(kBlue))) << id;
    }
}

// The pattern moves with the text: a unit three pixels lower shows the same
// pixels three pixels lower, so moved pixels need no repainting.
TEST(UnitBackground, APatternStaysFixedToTheText)
{
    ZoomView view(1.0f);
    const FillBlock fill = PatternFill(186, kRed, kBlue);
    TestSurface first(100, 90), second(100, 90);
    // Three is no multiple of eight: a pattern fixed to the surface would be out of step in the
    // lower unit, while one fixed to the text is not.
    CUnit upper(kCell, &view, nullptr, kAlignLeft), lower(CRect(kCell.left, kCell.top + 3, kCell.right, kCell.bottom + 3),
                                                           &view, nullptr, kAlignLeft);
    upper.SetFillBlockRaw(&fill);
    lower.SetFillBlockRaw(&fill);
    upper.Redraw(&first.dc, nullptr, 1);
    lower.Redraw(&second.dc, nullptr, 1);
    for (int y = kCell.top; y < kCell.bottom; ++y)
        for (int x = kCell.left; x < kCell.right; ++x)
            ASSERT_EQ(second.image.pixel(x, y + 3), first.image.pixel(x, y)) << x << "," << y;
}

TEST(UnitBackground, APatternColourOfMinusOnePaintsTheWindowColour)
{
    ZoomView view(1.0f);
    TestSurface s(100, 80);
    auto u = EmptyUnit(&view);
    // The value -1 is no RGB colour. It is given for the 0 bits here, and blue must still appear
    // for the 1 bits.
    const FillBlock fill = PatternFill(163, COLORREF(-1), kBlue);
    u->SetFillBlockRaw(&fill);
    u->Redraw(&s.dc, nullptr, 1);
    EXPECT_TRUE(ShowsPattern(s.image, kCell, PatternBitmapRows(163), Shown(GetSysColor(COLOR_WINDOW)), Shown(kBlue)));
}

TEST(UnitBackground, OnlyPatternFillsAndPlainUnitsScrollByMovingPixels)
{
    ZoomView view(1.0f);
    // The whole column is the expected answer of NeedsFullBackgroundRedraw. FALSE means that
    // scrolling may move the pixels already drawn.
    struct Case {
        const char* what;
        FillBlock fill;
        bool whole;
    } cases[] = {
        {"no fill", FillBlock{}, false},
        {"pattern", PatternFill(170, kRed, kBlue), false},
        {"gradient", GradientFill(15, kRed, 0.0f, 1.0f), true},
        {"solid", FillBlock{1, int32_t(kRed), kFillSolid, 0, {}, 0}, true},
    };
    for (const Case& c : cases) {
        auto u = EmptyUnit(&view);
        u->SetFillBlockRaw(&c.fill);
        EXPECT_EQ(u->NeedsFullBackgroundRedraw() != 0, c.whole) << c.what;
    }
}

TEST(UnitBackground, AGradientFillSpansTheWholeTextRectangle)
{
    ZoomView view(1.0f);
    TestSurface s(100, 80);
    auto u = EmptyUnit(&view);
    const FillBlock fill = GradientFill(15, RGB(0, 0, 0), 0.0f, 1.0f);
    u->SetFillBlockRaw(&fill);
    u->Redraw(&s.dc, nullptr, 1);
    EXPECT_EQ(s.image.pixel(40, kCell.top), qRgb(0, 0, 0)) << "the first row at the first value";
    EXPECT_GT(qGray(s.image.pixel(40, kCell.bottom - 1)), 240) << "the last row near the second";
    // The brightness may stay level or rise but not fall, which would catch a gradient that starts
    // again partway down the rectangle.
    for (int y = kCell.top + 1; y < kCell.bottom; ++y)
        ASSERT_GE(qGray(s.image.pixel(40, y)), qGray(s.image.pixel(40, y - 1))) << y;
}

TEST(UnitBackground, AnErasedEdgeTakesTheBackgroundOrWithAMarginTheBackgroundColour)
{
    ZoomView view(1.0f);
    TestSurface s(100, 80);
    auto u = EmptyUnit(&view);
    const FillBlock fill = PatternFill(163, kRed, kBlue);
    u->SetFillBlockRaw(&fill);
    u->SetBackColorRaw(RGB(0, 255, 0));
    u->Redraw(&s.dc, nullptr, 1);
    // The copy holds its own pixels, so the white fill and the later erasing cannot change what is
    // compared against.
    const QImage drawn = s.image.copy();
    s.image.fill(Qt::white);
    const int y = kCell.top + 5;
    // Without margins the erased row must get back the pattern pixels it had, in step with the
    // rows around it. The surface was wiped white first, so a call that draws nothing would fail.
    u->EraseHorizontalEdge(&s.dc, {kCell.left, y}, {kCell.right, y});
    for (int x = kCell.left; x < kCell.right; ++x)
        ASSERT_EQ(s.image.pixel(x, y), drawn.pixel(x, y)) << x;
    EXPECT_EQ(s.image.pixel(kCell.left, y + 1), qRgb(255, 255, 255)) << "one pixel high";

    // The left margin of three covers x = 10 to 12. The edge at x = 11 lies inside it and so takes
    // the green back colour instead of the pattern.
    u->SetMargins(CRect(3, 3, 0, 0), 1);
    u->EraseVerticalEdge(&s.dc, {kCell.left + 1, kCell.top}, {kCell.left + 1, kCell.bottom});
    EXPECT_EQ(s.image.pixel(kCell.left + 1, kCell.top + 20), qRgb(0, 255, 0));
}

// ---- setters --------------------------------------------------------------------------

class PictureFolder {
public:
    std::string Bitmap(const char* name, QRgb colour)
    {
        // Both colours given to FlatPicture are the same, so any pixel of the drawn picture can be
        // checked against that one colour.
        return WriteFile(m_dir.Path(name), BmpBytes(FlatPicture(6, 4, colour, colour)));
    }
    // Tests use the folder directly for files other than bitmaps, and for paths that must not
    // exist.
    PrivateTempFolder m_dir;
};

TEST(UnitBackground, TheSamePictureAgainChangesOnlyItsMode)
{
    RecordingView view;
    TestSurface s(100, 80);
    PictureFolder files;
    const CString path = files.Bitmap("back.bmp", qRgb(0, 200, 0)).c_str();
    auto u = EmptyUnit(&view);

    // The return value tells whether anything changed. A new picture gives 1 and a picture record,
    // the same call again gives 0 and no record, and another mode for the same picture gives 1 and
    // only a mode record.
    ASSERT_EQ(u->SetBackgroundPicture(&s.dc, path, kPictureStretched), 1);
    EXPECT_EQ(view.Types(), std::vector<int>{kUnitUndoBackPicture});
    // No Redraw is called here: the setter itself has already painted on the DC it was given.
    EXPECT_EQ(s.image.pixel(40, 40), qRgb(0, 200, 0));
    const FillBlock& f = u->GetFill();
    EXPECT_EQ(f.style, 1);
    EXPECT_EQ(f.kind, kFillPicture);
    EXPECT_EQ(f.word3, kPictureStretched);
    // The fill block holds no path, only the picture's number in the shared path list. FindOrAdd
    // returns that same number for a path already listed.
    EXPECT_EQ(f.word10, CPicturePathList::FindOrAdd(path));

    EXPECT_EQ(u->SetBackgroundPicture(&s.dc, path, kPictureStretched), 0);
    EXPECT_EQ(view.records.size(), 1u) << "no undo builder call";

    EXPECT_EQ(u->SetBackgroundPicture(&s.dc, path, kPictureTiled), 1);
    EXPECT_EQ(view.Types(), (std::vector<int>{kUnitUndoBackPicture, kUnitUndoPictureMode}));
    EXPECT_EQ(u->GetBackgroundPictureMode(), kPictureTiled);
    EXPECT_EQ(u->GetFill().word3, kPictureTiled);
}

TEST(UnitBackground, UndoAndRedoOfAPictureKeepEachPicturesMode)
{
    RecordingView view;
    TestSurface s(100, 80);
    PictureFolder files;
    const CString first = files.Bitmap("first.bmp", qRgb(0, 200, 0)).c_str();
    const CString second = files.Bitmap("second.bmp", qRgb(0, 0, 200)).c_str();
    auto u = EmptyUnit(&view);
    ASSERT_EQ(u->SetBackgroundPicture(&s.dc, first, kPictureStretched), 1);
    ASSERT_EQ(u->SetBackgroundPicture(&s.dc, second, kPictureStretched), 1);
    ASSERT_EQ(view.Types(), (std::vector<int>{kUnitUndoBackPicture, kUnitUndoBackPicture}));
    // The second record describes the step from the first picture to the second. It is copied, so
    // the pointer given to Undo and Redo does not depend on the view's growing list.
    const std::vector<BYTE> record = view.records[1];

    // The scope lasts to the end of the test and so covers the Undo as well as the Redo.
    UndoReplayScope replaying;
    // Undo must bring back the first picture together with its mode, and Redo the second with its
    // own. Both were set stretched, so a mode lost on the way would show in either direction.
    u->Undo(&s.dc, record.data());
    EXPECT_EQ(u->GetBackPicturePath(), first);
    EXPECT_EQ(u->GetBackgroundPictureMode(), kPictureStretched) << "the former fill's mode";
    u->Redo(&s.dc, record.data());
    EXPECT_EQ(u->GetBackPicturePath(), second);
    EXPECT_EQ(u->GetBackgroundPictureMode(), kPictureStretched) << "the record's new mode";
    EXPECT_EQ(u->GetFill().word3, kPictureStretched);
}

TEST(UnitBackground, GetFillBlockWithoutFillWritesOnlyTheFirstWord)
{
    ZoomView view(1.0f);
    auto u = EmptyUnit(&view);
    // A block left at its defaults stands for no fill.
    FillBlock none;
    u->SetFillBlockRaw(&none);
    FillBlock out;
    // These marks show what the call touches: the 5 must become -1, while 77 and 99 must stay. A
    // caller may therefore read only the style after FALSE.
    out.style = 5;
    out.color = 77;
    out.word10 = 99;
    EXPECT_FALSE(u->GetFillBlock(&out));
    EXPECT_EQ(out.style, -1);
    EXPECT_EQ(out.color, 77);
    EXPECT_EQ(out.word10, 99);

    const FillBlock pattern = PatternFill(170, kRed, kBlue);
    u->SetFillBlockRaw(&pattern);
    EXPECT_TRUE(u->GetFillBlock(&out));
    // With a fill present the whole block is written, and the byte compare covers the words that a
    // pattern does not use as well.
    EXPECT_EQ(std::memcmp(&out, &pattern, sizeof out), 0);
}

TEST(UnitBackground, AFillBlockTakesThePlaceOfPictureAndMetafileUnlessProtected)
{
    RecordingView view;
    TestSurface s(100, 80);
    PictureFolder files;
    const CString path = files.Bitmap("pic.bmp", qRgb(9, 9, 200)).c_str();
    const QByteArray emf = EmfBuilder().Add(43, {10, 10, 90, 90}).Finish();
    const FillBlock pattern = PatternFill(165, kRed, kBlue);

    auto u = EmptyUnit(&view);
    ASSERT_EQ(u->SetBackgroundPicture(&s.dc, path, kPictureTiled), 1);
    auto* metafile = new CZarnMetaFile;
    ASSERT_TRUE(metafile->SetBits(reinterpret_cast<const BYTE*>(emf.constData()), int(emf.size()), FALSE));
    // The test does not delete the metafile after handing it to the unit. Picture and metafile do
    // not stand side by side: setting this one drops the picture and turns the fill kind to solid.
    u->SetBackgroundMetafile(&s.dc, metafile);
    EXPECT_EQ(u->GetBackPicture(), nullptr) << "a metafile clears the picture";
    EXPECT_EQ(u->GetFill().kind, kFillSolid);

    u->Protection().background = 1;
    // The earlier setters left their records here. Clearing them makes the list below speak for
    // the protected call alone.
    view.records.clear();
    // A protected background turns the call into a plain 0: no undo record is written and the
    // metafile stays. Once the protection is lifted, the same call succeeds and removes it.
    EXPECT_EQ(u->SetFillBlock(&s.dc, pattern), 0);
    EXPECT_TRUE(view.records.empty());
    EXPECT_NE(u->GetBackMetafile(), nullptr);

    u->Protection().background = 0;
    EXPECT_EQ(u->SetFillBlock(&s.dc, pattern), 1);
    EXPECT_EQ(u->GetBackMetafile(), nullptr);
    EXPECT_TRUE(u->GetBackPicturePath().IsEmpty());
    EXPECT_TRUE(ShowsPattern(s.image, kCell, PatternBitmapRows(165), Shown(kRed), Shown(kBlue)));
}

TEST(UnitBackground, AMetafileFromAFileIsRecordedWithBothMetafilesBits)
{
    RecordingView view;
    TestSurface s(100, 80);
    PictureFolder files;
    const QByteArray emf = EmfBuilder().Add(43, {10, 10, 90, 90}).Finish();
    const std::string file = WriteFile(files.m_dir.Path("back.emf"), emf);
    auto u = EmptyUnit(&view);
    u->SetBackgroundMetafileFromFile(&s.dc, file.c_str());
    ASSERT_NE(u->GetBackMetafile(), nullptr);
    ASSERT_EQ(view.Types(), std::vector<int>{kUnitUndoBackMetafile});
    // The new metafile's length stands 16 bytes into the record. It is copied out because a byte
    // buffer promises no alignment for an int.
    int newLength = 0;
    std::memcpy(&newLength, view.records[0].data() + 16, 4);
    EXPECT_EQ(newLength, emf.size());

    // A failed load must come before any change: the old metafile stays and no second record
    // appears.
    u->SetBackgroundMetafileFromFile(&s.dc, files.m_dir.Path("missing.emf").toStdString().c_str());
    EXPECT_NE(u->GetBackMetafile(), nullptr) << "a file that does not load keeps the metafile";
    EXPECT_EQ(view.records.size(), 1u);
}

// ---- fill pictures -----------------------------------------------------------------------

TEST(FillPicture, AMissingFileIsFoundInTheExampleAndThenTheTextureFolder)
{
    PictureFolder files;
    TestSurface s(10, 10);
    const char* name = "moved-fill-test.bmp";
    // The two files share a name but differ in size, 3 pixels against 5, so the width tells which
    // folder was used.
    const std::string texture = WriteFile(UserDataPath((CString("Texture/") + name)).ToUtf8().c_str(),
                                          BmpBytes(FlatPicture(3, 3, qRgb(1, 2, 3), qRgb(1, 2, 3))));
    // The folder in this path is never created, so only the file name can lead to a picture. The
    // backslash before it means that the name has to be split off in the Windows way.
    const CString gone = CString(files.m_dir.Path("gone").toStdString().c_str()) + "\\" + name;
    CFillPicture fromTexture(&s.dc, gone, kPictureTiled);
    EXPECT_TRUE(fromTexture.IsValid());
    EXPECT_EQ(fromTexture.GetWidth(), 3);

    const std::string example = WriteFile(UserDataPath((CString("Example/Picture/") + name)).ToUtf8().c_str(),
                                          BmpBytes(FlatPicture(5, 5, qRgb(1, 2, 3), qRgb(1, 2, 3))));
    CFillPicture fromExample(&s.dc, gone, kPictureTiled);
    EXPECT_EQ(fromExample.GetWidth(), 5) << "the example folder comes first";
    // Both files lie under the user data path and not in the test's own folder, so they are
    // removed here. An example file left behind would make the first lookup of the next run find
    // width 5 instead of 3.
    QFile::remove(QString::fromStdString(texture));
    QFile::remove(QString::fromStdString(example));
}

TEST(FillPicture, BytesWithoutTheBitmapMarkAreRefusedWithTheirMessage)
{
    ShownMessages shown;
    TestSurface s(10, 10);
    const BYTE notBitmap[] = {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // MFC exceptions are thrown as pointers, so the expected type is a pointer too.
    EXPECT_THROW(CFillPicture(&s.dc, "x.bmp", 1, notBitmap, int(sizeof notBitmap)), CUserException*);
    ASSERT_EQ(shown.texts.size(), 1u);
    EXPECT_EQ(shown.texts[0], LoadStringById(135).ToUtf8());
}

TEST(FillPicture, AFileTheLibraryDoesNotKnowLeavesAnInvalidPictureSilently)
{
    ShownMessages shown;
    PictureFolder files;
    TestSurface s(10, 10);
    // The name ends in .bmp but the content is text, so the content decides. Unlike wrong bytes
    // given in memory, this neither throws nor shows a message; the caller has to ask IsValid.
    const std::string path = WriteFile(files.m_dir.Path("notes.bmp"), QByteArray("just some text"));
    CFillPicture picture(&s.dc, path.c_str(), 1);
    EXPECT_FALSE(picture.IsValid());
    EXPECT_TRUE(shown.texts.empty());
}

TEST(FillPicture, TilesAreCutAtTheRightAndBottomEdges)
{
    TestSurface s(20, 20);
    s.image.fill(Qt::white);
    // The picture is blue with a red pixel in its first corner, which marks where each tile
    // begins.
    const QByteArray bmp = BmpBytes(FlatPicture(4, 4, qRgb(0, 0, 255), qRgb(255, 0, 0)));
    CFillPicture picture(&s.dc, "mem.bmp", kPictureTiled, reinterpret_cast<const BYTE*>(bmp.constData()),
                         int(bmp.size()));
    // The rectangle is ten pixels wide and high, from 1 to 10. Tiles of four start at 1, 5 and 9,
    // so the last one has room for two pixels, and pixel 10 is its blue second one.
    picture.Draw(&s.dc, CRect(1, 1, 11, 11));
    for (int at : {1, 5, 9})
        EXPECT_EQ(s.image.pixel(at, at), qRgb(255, 0, 0)) << "each tile starts with the picture's corner";
    EXPECT_EQ(s.image.pixel(10, 10), qRgb(0, 0, 255));
    EXPECT_EQ(s.image.pixel(11, 11), qRgb(255, 255, 255)) << "nothing beyond the rectangle";
}

// ---- diagonal lines ------------------------------------------------------------------------

DiagonalLineStyle Lines(int count, int corner, float points, int p1, int p2)
{
    // The ends are given in eighths of an edge and the width in points, not pixels. The colour is
    // fixed to red, which RedNear looks for.
    DiagonalLineStyle d;
    d.present = 1;
    d.count = BYTE(count);
    d.startCorner = BYTE(corner);
    d.color = kRed;
    d.penPoints = points;
    d.firstEighths = BYTE(p1);
    d.secondEighths = BYTE(p2);
    return d;
}

bool RedNear(const QImage& img, int x, int y)
{
    // A drawn line may land a pixel beside the computed point, so the eight neighbours count too.
    // The bounds check keeps the search inside the image near its edges.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (img.rect().contains(x + dx, y + dy) && img.pixel(x + dx, y + dy) == qRgb(255, 0, 0))
                return true;
    return false;
}

TEST(UnitDiagonalLines, LinesFromEachCornerLandWhereTheirEighthsSay)
{
    ZoomView view(1.0f);
    const int l = kCell.left, t = kCell.top, r = kCell.right, b = kCell.bottom, w = r - l, h = b - t;
    // The corners are numbered clockwise from the top left. With the cell 80 wide and 64 high,
    // corner 1 starts at 90, 10; its lines end on the left edge at y = 10 + 48 = 58 and on the
    // bottom edge at x = 10 + 20 = 30.
    struct Case {
        int corner, p1, p2;
        POINT start, first, second;
    } cases[] = {
        {0, 4, 4, {l, t}, {r, t + h / 2}, {l + w / 2, b}},
        {1, 2, 6, {r, t}, {l, t + h * 6 / 8}, {l + w * 2 / 8, b}},
        {2, 1, 7, {r, b}, {l, t + h / 8}, {l + w * 7 / 8, t}},
        {3, 3, 5, {l, b}, {r, t + h * 5 / 8}, {l + w * 3 / 8, t}},
    };
    for (const Case& c : cases) {
        // Each corner gets its own surface, so red left by another corner cannot satisfy the
        // check.
        TestSurface s(100, 80);
        auto u = EmptyUnit(&view);
        u->SetDiagonalLines(nullptr, Lines(2, c.corner, 1.0f, c.p1, c.p2));
        u->Redraw(&s.dc, nullptr, 1);
        for (const POINT& to : {c.first, c.second}) {
            // A quarter and three quarters of the way along, inside the cell.
            for (int q : {1, 3}) {
                // For corner 0 the first line runs from 10, 10 to 90, 42, so the points tested are
                // 30, 18 and 70, 34.
                const int x = c.start.x + (to.x - c.start.x) * q / 4;
                const int y = c.start.y + (to.y - c.start.y) * q / 4;
                EXPECT_TRUE(RedNear(s.image, x, y)) << "corner " << c.corner << " at " << x << "," << y;
            }
        }
        // The line to the opposite corner would cross the middle at 50, 42. A count of two must
        // leave it out.
        const int cx = (l + r) / 2, cy = (t + b) / 2;
        EXPECT_FALSE(RedNear(s.image, cx, cy)) << "corner " << c.corner << ": no line to the opposite corner";
    }
}

TEST(UnitDiagonalLines, AHalfPointLineIsAtLeastOnePixelWide)
{
    ZoomView view(1.0f);
    TestSurface s(100, 80);
    auto u = EmptyUnit(&view);
    // A count of one draws just the line to the opposite corner, so here the middle must be red.
    // At 96 dots per inch half a point is 0.67 pixel, which must not shrink to nothing.
    u->SetDiagonalLines(nullptr, Lines(1, 0, 0.5f, 0, 0));
    u->Redraw(&s.dc, nullptr, 1);
    EXPECT_TRUE(RedNear(s.image, (kCell.left + kCell.right) / 2, (kCell.top + kCell.bottom) / 2));
}

TEST(UnitDiagonalLines, TheSameRecordAgainWritesNoUndoRecord)
{
    RecordingView view;
    auto u = EmptyUnit(&view);
    const DiagonalLineStyle three = Lines(3, 1, 1.0f, 2, 6);
    // With no DC the setter still changes the unit and writes its record; nothing is painted.
    EXPECT_EQ(u->SetDiagonalLines(nullptr, three), 1);
    EXPECT_EQ(u->SetDiagonalLines(nullptr, three), 0);
    EXPECT_EQ(view.Types(), std::vector<int>{kUnitUndoDiagonalLines});
    // Only the starting corner differs from the stored record, and that is enough to count as a
    // change.
    EXPECT_EQ(u->SetDiagonalLines(nullptr, Lines(3, 2, 1.0f, 2, 6)), 1);
    EXPECT_EQ(view.records.size(), 2u);
}

// ---- storage --------------------------------------------------------------------------------

TEST(UnitBackground, FillPicturePathAndMetafileSurviveStorage)
{
    ZoomView view(1.0f);
    const QByteArray emf = EmfBuilder().Add(43, {10, 10, 90, 90}).Finish();
    auto u = EmptyUnit(&view);
    auto* metafile = new CZarnMetaFile;
    ASSERT_TRUE(metafile->SetBits(reinterpret_cast<const BYTE*>(emf.constData()), int(emf.size()), FALSE));
    u->SetBackgroundMetafile(nullptr, metafile);
    const FillBlock fill = GradientFill(9, kBlue, 0.25f, 0.75f);
    // The fill is set after the metafile, because setting a metafile changes the fill. The raw
    // setter leaves the metafile in place, so both are there to be stored.
    u->SetFillBlockRaw(&fill);

    CMemFile file;
    {
        // The inner block ends the storing archive before the file is measured and read, so
        // nothing is still waiting in its buffer.
        CArchive ar(&file, CArchive::store);
        u->Serialize(ar, 0, 0, nullptr);
        ar.Close();
    }
    const ULONGLONG length = file.GetLength();
    file.SeekToBegin();
    CArchive in(&file, CArchive::load);
    CUnit back(kCell, &view, nullptr, kAlignLeft);
    back.Serialize(in, 0, 0, nullptr);
    EXPECT_EQ(file.GetPosition(), length);
    // The compare is by bytes, so the floats kept as raw bits must come back exactly and not
    // merely close.
    EXPECT_EQ(std::memcmp(&back.GetFill(), &fill, sizeof fill), 0);
    ASSERT_NE(back.GetBackMetafile(), nullptr);
    int size = 0;
    const std::vector<BYTE> bits = back.GetBackMetafile()->GetBits(&size, FALSE);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(bits.data()), int(bits.size())), emf);

    PictureFolder files;
    // The folder outlives both units, so the picture file is still there when the second unit
    // loads.
    const CString path = files.Bitmap("stored.bmp", qRgb(4, 5, 6)).c_str();
    auto pictured = EmptyUnit(&view);
    ASSERT_EQ(pictured->SetBackgroundPicture(nullptr, path, kPictureStretched), 1);
    CMemFile second;
    {
        CArchive ar(&second, CArchive::store);
        pictured->Serialize(ar, 0, 0, nullptr);
        ar.Close();
    }
    second.SeekToBegin();
    CArchive in2(&second, CArchive::load);
    CUnit back2(kCell, &view, nullptr, kAlignLeft);
    back2.Serialize(in2, 0, 0, nullptr);
    EXPECT_EQ(back2.GetBackPicturePath(), path);
    EXPECT_EQ(back2.GetBackPictureMode(), kPictureStretched);
    EXPECT_EQ(back2.GetFill().kind, kFillPicture);
}

} // namespace

TEST(FillPicture, ACaptureTakesTheDCsBitmapAtTheAskedDepth)
{
    TestSurface screen(20, 20);
    CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(&screen.dc));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen.dc, 5, 3));
    // The former bitmap is kept so that it can be selected again at the end.
    CBitmap* old = memory.SelectObject(&bitmap);
    memory.FillSolidRect(0, 0, 5, 3, RGB(0, 0, 255));
    // One red pixel at the top left makes the picture lopsided, so a capture stored or drawn
    // upside down would show.
    memory.FillSolidRect(0, 0, 1, 1, RGB(255, 0, 0));
    // Asked depth against stored depth: 0 names none, and the capture is then expected at 32 bits.
    struct Case {
        int bits;
        BOOL compress;
        int stored;
    } cases[] = {{24, FALSE, 24}, {8, TRUE, 8}, {1, FALSE, 1}, {0, FALSE, 32}};
    for (const Case& c : cases) {
        CFillPicture capture(&memory, c.bits, c.compress);
        ASSERT_TRUE(capture.IsValid()) << c.bits;
        EXPECT_EQ(capture.GetWidth(), 5);
        EXPECT_EQ(capture.GetHeight(), 3);
        const std::vector<BYTE>& file = capture.GetFileImage();
        // A bitmap file opens with a 14-byte file header and a 40-byte info header, so the header
        // reads below need more than 54 bytes.
        ASSERT_GT(file.size(), 54u);
        EXPECT_EQ(file[0], 'B');
        int total = 0, bitCount = 0, compression = -1;
        std::memcpy(&total, file.data() + 2, 4);
        // The depth field is two bytes wide and is copied into a zeroed int, whose low bytes come
        // first on a little-endian machine.
        std::memcpy(&bitCount, file.data() + 28, 2);
        std::memcpy(&compression, file.data() + 30, 4);
        EXPECT_EQ(total, int(file.size()));
        EXPECT_EQ(bitCount, c.stored);
        EXPECT_EQ(compression, 0) << "plain rows when the device gives no compressed ones";
        // At one bit only the size and the headers are checked, not the colours.
        if (c.bits == 1)
            continue;
        TestSurface out(5, 3);
        const CRect all(0, 0, 5, 3);
        // Drawn at its own size, the capture maps pixel to pixel, so opposite corners can be
        // compared exactly.
        capture.Draw(&out.dc, all);
        EXPECT_EQ(out.image.pixel(0, 0), qRgb(255, 0, 0)) << c.bits;
        EXPECT_EQ(out.image.pixel(4, 2), qRgb(0, 0, 255)) << c.bits;
    }
    // GDI does not delete a bitmap while a DC holds it. The bitmap was declared after the DC and
    // is destroyed before it, so it has to be selected out first.
    memory.SelectObject(old);
    // A null DC gives an invalid picture rather than an exception.
    EXPECT_FALSE(CFillPicture(nullptr, 24, FALSE).IsValid());
}
