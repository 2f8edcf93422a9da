#include "platform/gdi/Font.h"

#include "platform/gdi/GdiHandles_p.h"

#include "platform/core/String.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/DeviceCoords.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QFontMetricsF>
#include <QRawFont>
#include <cmath>
#include <cstring>

using gdi_detail::RoundToDevice;

namespace {

const QString kSerif = QStringLiteral("Noto Serif CJK SC");
const QString kSans = QStringLiteral("Noto Sans CJK SC");
constexpr int kDefaultEm = 12;
constexpr int kMaxStretch = 4000; // percent, Qt's own bound
constexpr int kNormalStretch = 100;
// Qt draws text under 64 pixels from its glyph cache, which crashes on some
// glyphs stretched past about 1,700 pixels; such fonts are held to 1,024.
constexpr int kCachedGlyphEm = 64;
constexpr int kMaxCachedGlyphWidth = 1024;
constexpr unsigned kFirstPrintable = 0x20;


int BigEndian16(const QByteArray& t, int at)
{
    if (at + 2 > t.size())
        return 0;
    return int(int16_t(uint16_t((uint8_t(t[at]) << 8) | uint8_t(t[at + 1]))));
}

// Ascender and descender (font units, descender negative) the metrics use:
// the typographic ones, which frame the ideographic em box of CJK faces the
// way the platform's Chinese fonts frame their cells.
struct VerticalMetrics {
    double ascender = 0.88;
    double descender = -0.12;
};

// The font the face's table is read through: the table does not depend on
// the size, so the program's own font when it is this face (its engine is
// loaded already), else the font itself (its engine is the one the text uses).
QFont TableReader(const QFont& font)
{
    const QFontInfo program(QGuiApplication::font());
    if (program.family() != font.family() || program.weight() != font.weight() || program.italic() != font.italic()
        || program.pixelSize() <= 0)
        return font;
    QFont reader = font;
    reader.setPixelSize(program.pixelSize());
    reader.setStretch(QGuiApplication::font().stretch());
    return reader;
}

bool TableMetrics(const QFont& font, VerticalMetrics& m)
{
    const QRawFont raw = QRawFont::fromFont(TableReader(font));
    const QByteArray os2 = raw.isValid() ? raw.fontTable("OS/2") : QByteArray();
    const double upem = raw.isValid() ? raw.unitsPerEm() : 0;
    if (os2.size() < 74 || upem <= 0)
        return false;
    const int asc = BigEndian16(os2, 68);
    const int desc = BigEndian16(os2, 70);
    if (asc <= 0 || desc > 0)
        return false;
    m.ascender = asc / upem;
    m.descender = desc / upem;
    return true;
}

// Per family and style: every size of a face shares them.
VerticalMetrics MetricsOf(const QFont& font)
{
    static QHash<QString, VerticalMetrics> known;
    const QString key = font.family() + QChar(u'/') + QString::number(font.weight()) + QChar(u'/')
                        + QString::number(int(font.italic()));
    auto it = known.constFind(key);
    if (it != known.constEnd())
        return *it;
    VerticalMetrics m;
    if (!TableMetrics(font, m)) {
        QFont standard = font;
        standard.setPixelSize(kDefaultEm);
        const QFontMetricsF fm(standard);
        m.ascender = fm.ascent() / kDefaultEm;
        m.descender = -fm.descent() / kDefaultEm;
    }
    known.insert(key, m);
    return m;
}

QHash<unsigned, QChar>& CharCache()
{
    static QHash<unsigned, QChar> cache;
    return cache;
}

bool OneOf(const QString& face, const QStringList& names)
{
    for (const QString& s : names)
        if (face.compare(s, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool IsSansFace(const QString& face)
{
    static const QStringList sans = {QStringLiteral("黑体"), QStringLiteral("SimHei"), QStringLiteral("微软雅黑"),
                                     QStringLiteral("Microsoft YaHei")};
    return OneOf(face, sans);
}

bool IsSerifFace(const QString& face)
{
    static const QStringList serif = {QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("新宋体"),
                                      QStringLiteral("NSimSun"), QStringLiteral("仿宋"), QStringLiteral("楷体")};
    return OneOf(face, serif);
}

// The family that stands for a face: the CJK faces for the Chinese names,
// else the face itself when the database has it (`listed`: taken from the
// database's list, so not asked again), else the serif face.
QString FamilyOfFace(const QString& face, bool listed)
{
    if (IsSansFace(face))
        return kSans;
    if (!face.isEmpty() && !IsSerifFace(face) && (listed || QFontDatabase::hasFamily(face)))
        return face;
    return kSerif;
}

// The em a device height most likely comes to (a CJK face's cell is its em):
// the size the face's metrics are first read at.
int LikelyEm(int deviceHeight)
{
    return deviceHeight == 0 ? kDefaultEm : std::max(1, gdi_detail::ClampToDevice(std::abs(int64_t(deviceHeight))));
}

int NormalAverage(int em) { return std::max(1, (em + 1) / 2); }

// The stretch that makes a face's average character `deviceWidth` wide.
int StretchOf(int deviceWidth, int em)
{
    const int most = em < kCachedGlyphEm ? std::min(kMaxStretch, kMaxCachedGlyphWidth * 100 / em) : kMaxStretch;
    return std::clamp(RoundToDevice(100.0 * std::abs(deviceWidth) / NormalAverage(em)), 1, most);
}

} // namespace

QChar RealizedFont::CharOf(unsigned code)
{
    if (code < 0x80)
        return QChar(char16_t(code));
    auto& cache = CharCache();
    auto it = cache.find(code);
    if (it != cache.end())
        return *it;
    char bytes[2];
    int n = 0;
    if (code > 0xFF)
        bytes[n++] = char(code >> 8);
    bytes[n++] = char(code & 0xFF);
    const QString s = CString(bytes, n).ToQString();
    const QChar ch = s.size() == 1 ? s[0] : QChar(u'?');
    cache.insert(code, ch);
    return ch;
}

int RealizedFont::Advance(unsigned code) const
{
    auto it = m_advances.find(code);
    if (it != m_advances.end())
        return *it;
    const QFontMetricsF fm(font);
    // A character's own advance needs no shaping (no text layout, no shaper
    // set up per face); control characters keep the layout's measure (a tab
    // reaches its stop, a line break has none).
    const QChar ch = CharOf(code);
    const int w = RoundToDevice(code < kFirstPrintable ? fm.horizontalAdvance(QString(ch)) : fm.horizontalAdvance(ch));
    m_advances.insert(code, w);
    return w;
}

quint32 RealizedFont::Glyph(unsigned code) const
{
    auto it = m_glyphs.find(code);
    if (it != m_glyphs.end())
        return *it;
    quint32 g = 0;
    if (Raw().isValid()) {
        const QList<quint32> glyphs = Raw().glyphIndexesForString(QString(CharOf(code)));
        g = glyphs.size() == 1 ? glyphs[0] : 0;
    }
    m_glyphs.insert(code, g);
    return g;
}

void RealizedFont::LoadSized() const
{
    if (m_sizedLoaded)
        return;
    m_sizedLoaded = true;
    const QFontMetricsF fm(font);
    m_underlinePos = std::max(1, RoundToDevice(fm.underlinePos()));
    m_lineWidth = std::max(1, RoundToDevice(fm.lineWidth()));
    if (fromFace)
        m_raw = QRawFont::fromFont(font);
}

const QRawFont& RealizedFont::Raw() const
{
    LoadSized();
    return m_raw;
}

int RealizedFont::UnderlinePos() const
{
    LoadSized();
    return m_underlinePos;
}

int RealizedFont::LineWidth() const
{
    LoadSized();
    return m_lineWidth;
}

const RealizedFont& FontHandle::Realize(int deviceHeight, int deviceWidth) const
{
    for (const Sized& s : m_cache)
        if (s.height == deviceHeight && s.width == deviceWidth)
            return *s.font;
    auto rf = std::make_unique<RealizedFont>();
    QFont f(CFont::FamilyFor(lf.lfFaceName));
    f.setKerning(false);
    f.setItalic(lf.lfItalic != 0);
    f.setUnderline(lf.lfUnderline != 0);
    f.setStrikeOut(lf.lfStrikeOut != 0);
    f.setWeight(lf.lfWeight >= 600 ? QFont::Bold : QFont::Normal);
    f.setPixelSize(LikelyEm(deviceHeight));
    // A width that is the normal average at the likely em asks the normal
    // stretch already: the face's table is then read through the engine the
    // text uses, not one of its own.
    if (deviceWidth > 0 && StretchOf(deviceWidth, f.pixelSize()) == kNormalStretch)
        f.setStretch(kNormalStretch);
    const VerticalMetrics vm = MetricsOf(f);
    const double cellPerEm = vm.ascender - vm.descender;
    int em = kDefaultEm;
    if (deviceHeight < 0)
        em = gdi_detail::ClampToDevice(-int64_t(deviceHeight));
    else if (deviceHeight > 0)
        em = std::max(1, RoundToDevice(deviceHeight / cellPerEm));
    f.setPixelSize(std::max(1, em));
    const int normalAverage = NormalAverage(em);
    if (deviceWidth > 0)
        f.setStretch(StretchOf(deviceWidth, em));

    rf->font = f;
    rf->em = em;
    const int cell = deviceHeight > 0 ? gdi_detail::ClampToDevice(deviceHeight) : std::max(em, RoundToDevice(cellPerEm * em));
    rf->ascent = RoundToDevice(vm.ascender * em);
    rf->descent = cell - rf->ascent;
    rf->internalLeading = cell - em;
    const double stretch = deviceWidth > 0 ? f.stretch() / 100.0 : 1.0;
    rf->aveCharWidth = deviceWidth > 0 ? std::abs(deviceWidth) : normalAverage;
    rf->maxCharWidth = RoundToDevice(em * stretch);
    rf->strikeOutPos = RoundToDevice(em * 0.3);
    // A width that comes out at the normal average stretches nothing.
    const bool stretched = deviceWidth > 0 && f.stretch() != kNormalStretch;
    rf->fromFace = !lf.lfItalic && !stretched;
    if (m_cache.size() >= 4)
        m_cache.erase(m_cache.begin());
    m_cache.push_back(Sized{deviceHeight, deviceWidth, std::move(rf)});
    return *m_cache.back().font;
}

bool FontHandle::IsSans() const
{
    if (m_sans < 0)
        m_sans = CFont::FamilyFor(lf.lfFaceName).contains(QStringLiteral("Sans")) ? 1 : 0;
    return m_sans != 0;
}

QString CFont::FamilyFor(const char* faceName)
{
    return FamilyOfFace(CString(faceName ? faceName : "").ToQString().trimmed(), false);
}

QFont CFont::ToQFont(const LOGFONTA& lf)
{
    FontHandle h;
    h.lf = lf;
    return h.Realize(lf.lfHeight, lf.lfWidth).font;
}

BOOL CFont::CreateFontIndirect(const LOGFONTA* lf)
{
    if (!lf)
        return FALSE;
    auto h = std::make_shared<FontHandle>();
    h->lf = *lf;
    h->lf.lfFaceName[LF_FACESIZE - 1] = 0;
    SetHandle(h);
    return TRUE;
}

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                       BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                       BYTE quality, BYTE pitchAndFamily, const char* faceName)
{
    LOGFONTA lf;
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfUnderline = underline;
    lf.lfStrikeOut = strikeOut;
    lf.lfCharSet = charSet;
    lf.lfOutPrecision = outPrecision;
    lf.lfClipPrecision = clipPrecision;
    lf.lfQuality = quality;
    lf.lfPitchAndFamily = pitchAndFamily;
    SetLogFontFaceName(lf, faceName ? faceName : "");
    return CreateFontIndirect(&lf);
}

BOOL CFont::CreatePointFont(int pointSize, const char* faceName, CDC* dc)
{
    LOGFONTA lf;
    lf.lfHeight = pointSize;
    lf.lfCharSet = DEFAULT_CHARSET;
    SetLogFontFaceName(lf, faceName ? faceName : "");
    return CreatePointFontIndirect(&lf, dc);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONTA* lf, CDC* dc)
{
    if (!lf)
        return FALSE;
    LOGFONTA copy = *lf;
    const int dpi = dc ? dc->GetDeviceCaps(LOGPIXELSY) : 96;
    // Tenths of a point to device pixels, then to the DC's logical units.
    POINT pt{0, RoundToDevice(std::abs(lf->lfHeight) * dpi / 720.0)};
    POINT org{0, 0};
    if (dc) {
        dc->DPtoLP(&pt);
        dc->DPtoLP(&org);
    }
    copy.lfHeight = -std::abs(pt.y - org.y);
    return CreateFontIndirect(&copy);
}

int CFont::GetLogFont(LOGFONTA* lf) const
{
    return GetObject(int(sizeof(LOGFONTA)), lf);
}

int EnumFontFamiliesEx(HDC, const LOGFONTA* filter, FONTENUMPROCA proc, LPARAM data, DWORD)
{
    if (!proc)
        return 0;
    const QString wanted = filter ? CString(filter->lfFaceName).ToQString() : QString();
    QStringList faces = {QStringLiteral("宋体"), QStringLiteral("黑体")};
    for (const QString& family : QFontDatabase::families())
        if (!QFontDatabase::isPrivateFamily(family) && !faces.contains(family))
            faces << family;
    int result = 1;
    for (const QString& face : faces) {
        if (!wanted.isEmpty() && face.compare(wanted, Qt::CaseInsensitive) != 0)
            continue;
        bool lossy = false;
        const CString name = CString::FromQString(face, &lossy);
        if (lossy || name.GetLength() >= LF_FACESIZE)
            continue;
        const bool chinese = face == QStringLiteral("宋体") || face == QStringLiteral("黑体") ||
                             QFontDatabase::writingSystems(face).contains(QFontDatabase::SimplifiedChinese);
        ENUMLOGFONTEXA elf;
        elf.elfLogFont.lfHeight = 16;
        elf.elfLogFont.lfWeight = FW_NORMAL;
        elf.elfLogFont.lfCharSet = chinese ? GB2312_CHARSET : ANSI_CHARSET;
        elf.elfLogFont.lfOutPrecision = OUT_TT_PRECIS;
        elf.elfLogFont.lfQuality = PROOF_QUALITY;
        // Listed: the database is not asked again (it resolves aliases at some cost per family).
        const bool sans = FamilyOfFace(face, true).contains(QStringLiteral("Sans"));
        elf.elfLogFont.lfPitchAndFamily = VARIABLE_PITCH | (sans ? FF_SWISS : FF_ROMAN);
        SetLogFontFaceName(elf.elfLogFont, name);
        std::memcpy(elf.elfFullName, name.GetString(), size_t(name.GetLength()));
        std::memcpy(elf.elfStyle, "Regular", 7);
        TEXTMETRICA tm;
        tm.tmHeight = 16;
        tm.tmAscent = 14;
        tm.tmDescent = 2;
        tm.tmAveCharWidth = 8;
        tm.tmMaxCharWidth = 16;
        tm.tmWeight = FW_NORMAL;
        tm.tmCharSet = elf.elfLogFont.lfCharSet;
        tm.tmPitchAndFamily = BYTE(0x07 | (elf.elfLogFont.lfPitchAndFamily & 0xF0));
        result = proc(&elf.elfLogFont, &tm, TRUETYPE_FONTTYPE, data);
        if (!result)
            break;
    }
    return result;
}
