// Judging a printed job as a person does: every word read back from the PDF
// at the size in points its unit shows, inside the printable area, and the
// preview's page showing the same ink in the same places as the paper.
// The print dialog's printer button is answered with Qt's own PDF writer
// (打印到文件(PDF)) and a file name.
#pragma once

#include "forms/CombinedForm.h"
#include "forms/DataViewForm.h"
#include "forms/RegularForm.h"
#include "forms/SubStructForm.h"
#include "grid/FormList.h"
#include "grid/TableForm.h"
#include "platform/core/StringList.h"
#include "platform/ui/PrintSetup.h"
#include "tests/ModalAnswers.h"
#include "tests/PrintPages.h"
#include "tests/app/ScreenUser.h"
#include "units/LayoutLine.h"
#include "units/MyPtrList.h"
#include "units/RunFormat.h"
#include "units/Unit.h"

#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPrinter>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace PrintFidelity {

// A printed word is within this share of its unit's size.
constexpr double kSizeTolerance = 0.15;

// The height of a line of text in ems as the PDF's fonts give it: poppler
// frames a word from its font's ascent to its descent. Every font the
// program embeds frames its em alike (the CJK faces); 0 without fonts.
inline double FontEm(const std::string& pdf)
{
    QFile file(QString::fromStdString(pdf));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QString bytes = QString::fromLatin1(file.readAll());
    static const QRegularExpression ascent(R"(/Ascent\s+(-?\d+(?:\.\d+)?))");
    static const QRegularExpression descent(R"(/Descent\s+(-?\d+(?:\.\d+)?))");
    std::vector<double> ems;
    auto a = ascent.globalMatch(bytes);
    auto d = descent.globalMatch(bytes);
    while (a.hasNext() && d.hasNext())
        ems.push_back((a.next().captured(1).toDouble() - d.next().captured(1).toDouble()) / 1000);
    if (ems.empty())
        return 0;
    const auto [low, high] = std::minmax_element(ems.begin(), ems.end());
    EXPECT_LT(*high / *low, 1.05) << "the embedded fonts frame their ems differently";
    return ems.front();
}

// A text a unit prints and its size in points; empty text for a unit that
// prints the values of records.
struct UnitText {
    QString text;
    double points = 0;
};

inline void AddUnit(const CUnit* unit, std::vector<UnitText>* out)
{
    if (!unit || !unit->GetLineList())
        return;
    const CStringList* texts = unit->GetTextList();
    POSITION t = texts ? texts->GetHeadPosition() : nullptr;
    for (POSITION l = unit->GetLineList()->GetHeadPosition(); l;) {
        const auto* line = static_cast<const LayoutLine*>(unit->GetLineList()->GetNext(l));
        const QString text = t ? texts->GetNext(t).ToQString() : QString();
        for (POSITION r = line->runs->GetHeadPosition(); r;) {
            const auto* run = static_cast<const RunFormat*>(line->runs->GetNext(r));
            out->push_back(UnitText{text.simplified(), run->pointSize});
        }
    }
}

// Every unit of a form and of the forms inside it: template forms, details,
// a view's sub-view, the columns of record forms.
inline void AddForm(CTableForm* form, std::vector<UnitText>* out)
{
    if (!form)
        return;
    form->ForEachNode([out](int, CGridNode& node) {
        if (node.holdsUnit) {
            AddUnit(node.unit, out);
            AddUnit(node.companionUnit, out);
        }
    });
    if (auto* records = dynamic_cast<CRegularForm*>(form))
        for (int c = 0; c < records->GetColumnCount(); ++c)
            AddUnit(records->GetColumnUnit(c), out);
    if (auto* combined = dynamic_cast<CCombinedForm*>(form)) {
        for (int i = 0; i < combined->GetTemplateFormCount(); ++i)
            AddForm(combined->GetTemplateForm(i), out);
        for (int i = 0; i < combined->GetDetailCount(); ++i)
            AddForm(combined->GetDetail(i), out);
    }
    if (auto* view = dynamic_cast<CDataViewForm*>(form))
        AddForm(view->GetSubViewForm(), out);
}

inline std::vector<UnitText> FormListTexts(CFormList& list)
{
    std::vector<UnitText> out;
    for (POSITION p = list.GetHeadPosition(); p;)
        AddForm(list.GetNext(p), &out);
    return out;
}

// The sizes a word may print at: those of the units whose text holds it;
// a word no unit holds is a record's value and may have any unit's size.
inline std::vector<double> SizesFor(const std::vector<UnitText>& units, const std::string& word)
{
    const QString wanted = QString::fromStdString(word);
    std::vector<double> own, any;
    for (const UnitText& u : units) {
        any.push_back(u.points);
        if (!u.text.isEmpty() && u.text.contains(wanted))
            own.push_back(u.points);
    }
    return own.empty() ? any : own;
}

// The size in points a word printed at, by the fonts' em across its line:
// its height, or its width for a word of three characters or more that runs
// down the page.
inline double PrintedPoints(const PdfWord& w, double em)
{
    constexpr int kTurnedLeast = 3;
    const double width = w.right - w.x, height = w.bottom - w.y;
    const bool turned = QString::fromStdString(w.text).toUcs4().size() >= kTurnedLeast && height > width;
    return em > 0 ? (turned ? width : height) / em : 0;
}

// The words not at a size their units have, each with its size; empty when
// all are. `pageRect` is the printable area in points: a word outside it is
// named too.
inline std::string WrongWords(const PdfPages& pages, double em, const std::vector<UnitText>& units,
                              const QRectF& pageRect)
{
    std::ostringstream wrong;
    for (const PdfWord& w : pages.words) {
        const double printed = PrintedPoints(w, em);
        const std::vector<double> sizes = SizesFor(units, w.text);
        const bool sized = std::any_of(sizes.begin(), sizes.end(), [printed](double s) {
            return s > 0 && std::fabs(printed / s - 1) <= kSizeTolerance;
        });
        if (!sized) {
            wrong << " " << w.text << "@" << printed << "pt(p" << w.page << ", units:";
            for (double s : sizes)
                wrong << " " << s;
            wrong << ")";
        }
        constexpr double kSlack = 0.5;
        if (w.x < pageRect.left() - kSlack || w.right > pageRect.right() + kSlack || w.y < pageRect.top() - kSlack
            || w.bottom > pageRect.bottom() + kSlack)
            wrong << " " << w.text << " outside the printable area (p" << w.page << " " << w.x << "," << w.y << ")";
    }
    return wrong.str();
}

// Qt's print dialog answered with its PDF writer (打印到文件(PDF)) into `file`.
inline void ChoosePdfWriter(QDialog* d, const QString& file)
{
    auto* names = qobject_cast<QComboBox*>(Screen::Field(d, "名称"));
    const int pdf = names ? names->findText(Screen::Text("打印到文件(PDF)")) : -1;
    if (pdf < 0) {
        ADD_FAILURE() << "the printers offer no 打印到文件(PDF)";
        d->reject();
        return;
    }
    names->setFocus();
    QTest::keyClick(names, Qt::Key_Home);
    while (names->currentIndex() < pdf)
        QTest::keyClick(names, Qt::Key_Down);
    Screen::TypeInto(d, "输出文件", file.toUtf8().constData());
    if (!Screen::Press(d, "确定") && !Screen::Press(d, "打印")) {
        ADD_FAILURE() << "the printers dialog has no button to go on";
        d->reject();
    }
}

// A print job's dialog answered so that the pages go to `file`: Qt's own
// print dialog directly; the program's through its 打印机... button, then its
// 确定, a form of records printing them all.
inline void PrintToPdfFile(QDialog* printDialog, const QString& file)
{
    if (printDialog->inherits("QPrintDialog")) {
        ChoosePdfWriter(printDialog, file);
        return;
    }
    Screen::Press(printDialog, "全部");
    {
        ModalAnswers printers([&file](QDialog* d) { ChoosePdfWriter(d, file); });
        EXPECT_TRUE(Screen::Press(printDialog, "打印机..."));
        EXPECT_EQ(printers.seen, 1) << "the printers";
    }
    auto* current = qobject_cast<QLineEdit*>(Screen::Field(printDialog, "当前打印机"));
    EXPECT_TRUE(current && current->text() == Screen::Text("PDF 文件")) << "当前打印机 names the PDF writer chosen";
    EXPECT_TRUE(Screen::Press(printDialog, "确定"));
}

// 文件 > 打印... with the program's printer at `dpi`, the print dialog
// sending the pages to `pdf` through Qt's PDF writer; the pages read back.
inline PdfPages PrintThroughTheDialog(CWnd* frame, const QString& pdf, int dpi)
{
    CPrintSetup* setup = CPrintSetup::GetCurrent();
    if (!setup || !setup->GetPrinter()) {
        ADD_FAILURE() << "no printer";
        return PdfPages();
    }
    setup->GetPrinter()->setResolution(dpi);
    QFile::remove(pdf);
    ModalAnswers answers([&pdf](QDialog* d) { PrintToPdfFile(d, pdf); });
    EXPECT_TRUE(Screen::Choose(frame, {"文件", "打印..."}));
    Screen::Settle();
    EXPECT_EQ(answers.seen, 1) << "the print dialog";
    return ReadPdf(pdf.toStdString());
}

// Pixels darker than `level`: ink at 128, any mark at all near white.
inline std::vector<bool> Darker(const QImage& page, int level)
{
    std::vector<bool> ink(size_t(page.width()) * size_t(page.height()));
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            ink[size_t(y) * size_t(page.width()) + size_t(x)] = qGray(page.pixel(x, y)) < level;
    return ink;
}

inline int DarkerIn(const QImage& page, const QRect& r, int level)
{
    int n = 0;
    const QRect in = r.intersected(page.rect());
    for (int y = in.top(); y <= in.bottom(); ++y)
        for (int x = in.left(); x <= in.right(); ++x)
            n += qGray(page.pixel(x, y)) < level;
    return n;
}

constexpr int kInk = 128;
constexpr int kMark = 230;
// Small glyphs come out grey, darker or lighter by the renderer.
constexpr int kGlyphInk = 210;

// A page picture without its table lines: runs of marks across or down
// at least `length` pixels long turn white. Lines print thinner than a
// coarse preview can draw them; glyphs are shorter.
inline QImage WithoutLines(const QImage& page, int length)
{
    QImage out = page.copy();
    const std::vector<bool> marks = Darker(page, kMark);
    const int w = page.width(), h = page.height();
    // Along each of `lines` lines of `along` pixels; at(line, i) is the pixel.
    auto whitenRuns = [&](int lines, int along, auto at) {
        for (int line = 0; line < lines; ++line)
            for (int i = 0; i < along;) {
                int end = i;
                while (end < along && marks[size_t(at(line, end).y()) * size_t(w) + size_t(at(line, end).x())])
                    ++end;
                for (int k = i; end - i >= length && k < end; ++k)
                    out.setPixel(at(line, k), qRgb(255, 255, 255));
                i = std::max(end, i + 1);
            }
    };
    whitenRuns(h, w, [](int y, int x) { return QPoint(x, y); });
    whitenRuns(w, h, [](int x, int y) { return QPoint(x, y); });
    return out;
}

// The pixels of `shown`'s ink that have no mark of `paper` within `reach`
// pixels, and all of its ink: what the preview draws that does not print.
struct StrayInk {
    int stray = 0;
    int ink = 0;
};

inline StrayInk InkNotOnPaper(const QImage& shown, const QImage& paper, int reach)
{
    const std::vector<bool> ink = Darker(shown, kGlyphInk), marks = Darker(paper, kMark);
    const int w = std::min(shown.width(), paper.width()), h = std::min(shown.height(), paper.height());
    StrayInk out;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!ink[size_t(y) * size_t(shown.width()) + size_t(x)])
                continue;
            ++out.ink;
            bool near = false;
            for (int dy = -reach; dy <= reach && !near; ++dy)
                for (int dx = -reach; dx <= reach && !near; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    near = nx >= 0 && ny >= 0 && nx < paper.width() && ny < paper.height()
                           && marks[size_t(ny) * size_t(paper.width()) + size_t(nx)];
                }
            out.stray += near ? 0 : 1;
        }
    return out;
}

// The printed words of a page that the preview's picture does not show
// where the paper has them, about as dark: each word's ink on both pictures
// (at `dpi`) in its box.
inline std::string WordsNotShown(const PdfPages& pages, int page, const QImage& paper, const QImage& shown, int dpi)
{
    constexpr double kLeast = 0.5, kMost = 2.0;
    std::ostringstream out;
    const double scale = dpi / 72.0;
    for (const PdfWord& w : pages.words) {
        if (w.page != page)
            continue;
        const QRect box =
            QRectF(QPointF(w.x * scale, w.y * scale), QPointF(w.right * scale, w.bottom * scale)).toAlignedRect();
        const int onPaper = DarkerIn(paper, box, kGlyphInk), onScreen = DarkerIn(shown, box, kGlyphInk);
        constexpr int kFewPixels = 4;
        if (onScreen + kFewPixels < kLeast * onPaper || onScreen > kMost * onPaper + kFewPixels)
            out << " " << w.text << "(" << onPaper << " printed, " << onScreen << " shown)";
    }
    return out.str();
}

// Page `page` (1-based) of a PDF as a picture at `dpi`.
inline QImage PdfPagePicture(const std::string& pdf, int page, int dpi)
{
    const std::string prefix = pdf + "-page";
    RunCommand("pdftoppm -r " + std::to_string(dpi) + " -f " + std::to_string(page) + " -l " + std::to_string(page)
               + " -singlefile -thinlinemode solid -png '" + pdf + "' '" + prefix + "'");
    QImage picture(QString::fromStdString(prefix + ".png"));
    return picture.convertToFormat(QImage::Format_RGB32);
}

} // namespace PrintFidelity
