// The glyph-to-text maps of a printed PDF as the print job mends them: any
// bytes give back a file, mended once and for all (mending it again changes
// nothing), in bounded time.
#include "fuzz/FuzzSupport.h"

#include "platform/ui/PdfTextMap.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// A page of the toolkit's own writing, with ideographs whose glyphs the
// fonts share with radicals.
std::string PrintedPage()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        QPainter painter(&writer);
        painter.drawText(100, 100, QString::fromUtf8("押金 入库 一二三 小计 总金额12.5"));
    }
    return buffer.data().toStdString();
}

// A map small enough to change byte by byte: single codes and ranges.
std::string SmallMap()
{
    const std::string map = "1 beginbfchar\n<0003> <2FA6>\nendbfchar\n"
                            "2 beginbfrange\n<0001> <0002> <2F00>\n<0004> <0005> [<2FA6> <62BC> ]\nendbfrange\n";
    const std::string before = "%PDF-1.4\n1 0 obj\n<< /Type /Font /ToUnicode 2 0 R >>\nendobj\n";
    const std::string object = "2 0 obj\n<< /Length " + std::to_string(map.size()) + " >>\nstream\n" + map
                               + "\nendstream\nendobj\n";
    const std::string body = before + object;
    char entries[64];
    std::snprintf(entries, sizeof entries, "%010zu 00000 n \n%010zu 00000 n \n", size_t(9), before.size());
    return body + "xref\n0 3\n0000000000 65535 f \n" + entries + "trailer\n<< /Size 3 >>\nstartxref\n"
           + std::to_string(body.size()) + "\n%%EOF\n";
}

void WriteSeeds()
{
    fuzz::WriteSeed("printed-page", PrintedPage());
    fuzz::WriteSeed("small-map", SmallMap());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::Init(argc, argv, true, WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string pdf(reinterpret_cast<const char*>(data), size);
    const std::string mended = CPdfTextMap::Mended(pdf);
    if (mended != pdf && CPdfTextMap::Mended(mended) != mended) {
        std::fprintf(stderr, "property violated: a mended file mended again changes\n");
        std::abort();
    }
    return 0;
}
