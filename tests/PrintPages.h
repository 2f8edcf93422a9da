// Printing forms onto real pages: a PDF file read back with the poppler
// tools (page count and size, words and where they stand), and page images
// drawn through a DC that reports a printer, for pixels.
#pragma once

#include "platform/gdi/DC.h"
#include "platform/ui/PdfTextMap.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

struct PdfWord {
    int page = 0; // 1-based
    double x = 0, y = 0, right = 0, bottom = 0;
    std::string text;
};

struct PdfPages {
    int count = 0;
    double width = 0, height = 0; // points, of the first page
    std::vector<PdfWord> words;

    // The word as it reads back from the file, character for character.
    const PdfWord* Find(const std::string& text) const
    {
        for (const PdfWord& w : words)
            if (w.text == text)
                return &w;
        return nullptr;
    }
    std::vector<std::string> WordsOn(int page) const
    {
        std::vector<std::string> out;
        for (const PdfWord& w : words)
            if (w.page == page)
                out.push_back(w.text);
        return out;
    }
};

inline std::string RunCommand(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n = 0;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

// Reads a PDF back with pdftotext -bbox (poppler-utils).
inline PdfPages ReadPdf(const std::string& path)
{
    PdfPages pages;
    const QString html = QString::fromStdString(RunCommand("pdftotext -bbox '" + path + "' - 2>/dev/null"));
    static const QRegularExpression pageRe(R"re(<page width="([\d.]+)" height="([\d.]+)">)re");
    static const QRegularExpression wordRe(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    int page = 0;
    qsizetype at = 0;
    for (;;) {
        const auto p = pageRe.match(html, at);
        const auto w = wordRe.match(html, at);
        if (!p.hasMatch() && !w.hasMatch())
            break;
        if (p.hasMatch() && (!w.hasMatch() || p.capturedStart() < w.capturedStart())) {
            if (++page == 1) {
                pages.width = p.captured(1).toDouble();
                pages.height = p.captured(2).toDouble();
            }
            at = p.capturedEnd();
            continue;
        }
        pages.words.push_back(PdfWord{page, w.captured(1).toDouble(), w.captured(2).toDouble(),
                                      w.captured(3).toDouble(), w.captured(4).toDouble(),
                                      w.captured(5).toStdString()});
        at = w.capturedEnd();
    }
    pages.count = page;
    return pages;
}

// A PDF printer of a given page size in points, at 72 printer pixels per
// inch (a printer pixel is a point), without margins.
class PdfPrinter {
public:
    PdfPrinter(double widthPt, double heightPt) : printer(QPrinter::HighResolution)
    {
        path = dir.filePath("out.pdf").toStdString();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(path));
        printer.setResolution(72);
        printer.setFullPage(true);
        printer.setPageSize(QPageSize(QSizeF(widthPt, heightPt), QPageSize::Point, QString(), QPageSize::ExactMatch));
        printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    }
    // Opens the job, lets print draw pages 1..count (a new page before
    // each after the first), closes it and reads the file back.
    PdfPages Print(int count, const std::function<void(CDC&, int page)>& print)
    {
        QPainter painter;
        EXPECT_TRUE(painter.begin(&printer));
        CDC dc;
        dc.AttachPainter(&painter, DeviceInfo::Of(printer, true));
        dc.SetNewPageHandler([this] { printer.newPage(); });
        for (int page = 1; page <= count; ++page) {
            dc.StartPage();
            print(dc, page);
            dc.EndPage();
        }
        dc.DetachTarget();
        painter.end();
        // As the programs' print job ends a PDF.
        EXPECT_TRUE(CPdfTextMap::MendFile(path));
        return ReadPdf(path);
    }

    QTemporaryDir dir;
    std::string path;
    QPrinter printer;
};

// A white page image drawn through a DC that says it prints at dpi.
class PaperImage {
public:
    PaperImage(int width, int height, int dpi = 72) : image(width, height, QImage::Format_RGB32)
    {
        image.fill(Qt::white);
        painter.begin(&image);
        DeviceInfo info;
        info.logPixelsX = info.logPixelsY = dpi;
        info.horzRes = info.physicalWidth = width;
        info.vertRes = info.physicalHeight = height;
        info.printer = true;
        dc.AttachPainter(&painter, info);
    }
    ~PaperImage() { Finish(); }
    const QImage& Finish()
    {
        if (painter.isActive()) {
            dc.DetachTarget();
            painter.end();
        }
        return image;
    }
    // Pixels in a rectangle that are not white.
    int InkIn(const QRect& r)
    {
        Finish();
        int n = 0;
        for (int y = std::max(0, r.top()); y <= std::min(image.height() - 1, r.bottom()); ++y)
            for (int x = std::max(0, r.left()); x <= std::min(image.width() - 1, r.right()); ++x)
                n += (image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
        return n;
    }

    QImage image;
    QPainter painter;
    CDC dc;
};
