#include "platform/core/Profile.h"

#include "platform/core/StringTable.h"

#include <QByteArray>
#include <QSettings>
#include <QString>

#include <memory>
#include <mutex>

namespace {

constexpr UINT kAppTitleId = 57344;

struct ProfileNames {
    std::mutex mutex;
    CString company;
    CString application;
    bool applicationSet = false;
};

ProfileNames& Names()
{
    static ProfileNames names;
    return names;
}

QString Utf8(const char* gbk)
{
    return QString::fromStdString(CString(gbk).ToUtf8());
}

// Null until a company is set: without it there is nowhere to keep settings.
std::unique_ptr<QSettings> OpenSettings()
{
    CString company = GetRegistryKey();
    if (company.IsEmpty())
        return nullptr;
    auto settings = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                                Utf8(company), Utf8(GetProfileName()));
    return settings;
}

QString Key(const char* section, const char* entry)
{
    return Utf8(section) + QLatin1Char('/') + Utf8(entry);
}

BOOL Finish(QSettings& settings)
{
    settings.sync();
    return settings.status() == QSettings::NoError ? TRUE : FALSE;
}

} // namespace

void SetRegistryKey(const char* company)
{
    std::lock_guard<std::mutex> lock(Names().mutex);
    Names().company = company;
}

void SetProfileName(const char* application)
{
    std::lock_guard<std::mutex> lock(Names().mutex);
    Names().application = application;
    Names().applicationSet = true;
}

CString GetRegistryKey()
{
    std::lock_guard<std::mutex> lock(Names().mutex);
    return Names().company;
}

CString GetProfileName()
{
    {
        std::lock_guard<std::mutex> lock(Names().mutex);
        if (Names().applicationSet)
            return Names().application;
    }
    // The application's title names its settings unless set otherwise.
    return LoadStringById(kAppTitleId);
}

UINT GetProfileInt(const char* section, const char* entry, int defaultValue)
{
    auto settings = OpenSettings();
    if (!settings || !section || !entry)
        return UINT(defaultValue);
    const QVariant value = settings->value(Key(section, entry));
    if (!value.isValid())
        return UINT(defaultValue);
    bool ok = false;
    const long long number = value.toString().trimmed().toLongLong(&ok);
    if (!ok || number < INT32_MIN || number > UINT32_MAX)
        return UINT(defaultValue);
    return UINT(number);
}

CString GetProfileString(const char* section, const char* entry, const char* defaultValue)
{
    auto settings = OpenSettings();
    const QVariant value = settings && section && entry ? settings->value(Key(section, entry)) : QVariant();
    if (!value.isValid() || value.typeId() == QMetaType::QByteArray)
        return CString(defaultValue);
    // An unquoted text with commas, edited by hand, reads back as a list.
    if (value.typeId() == QMetaType::QStringList)
        return CString::FromUtf8(value.toStringList().join(QLatin1Char(',')).toStdString());
    return CString::FromUtf8(value.toString().toStdString());
}

BOOL WriteProfileInt(const char* section, const char* entry, int value)
{
    auto settings = OpenSettings();
    if (!settings || !section || !entry)
        return FALSE;
    settings->setValue(Key(section, entry), value);
    return Finish(*settings);
}

BOOL WriteProfileString(const char* section, const char* entry, const char* value)
{
    auto settings = OpenSettings();
    if (!settings || !section)
        return FALSE;
    if (!entry)
        settings->remove(Utf8(section));
    else if (!value)
        settings->remove(Key(section, entry));
    else
        settings->setValue(Key(section, entry), Utf8(value));
    return Finish(*settings);
}

BOOL GetProfileBinary(const char* section, const char* entry, BYTE** data, UINT* bytes)
{
    if (data)
        *data = nullptr;
    if (bytes)
        *bytes = 0;
    auto settings = OpenSettings();
    if (!settings || !section || !entry || !data || !bytes)
        return FALSE;
    const QVariant value = settings->value(Key(section, entry));
    if (value.typeId() != QMetaType::QByteArray)
        return FALSE;
    const QByteArray stored = value.toByteArray();
    *data = new BYTE[size_t(stored.size()) + 1];
    std::copy(stored.begin(), stored.end(), *data);
    *bytes = UINT(stored.size());
    return TRUE;
}

BOOL WriteProfileBinary(const char* section, const char* entry, const BYTE* data, UINT bytes)
{
    auto settings = OpenSettings();
    if (!settings || !section || !entry || (!data && bytes))
        return FALSE;
    settings->setValue(Key(section, entry), QByteArray(reinterpret_cast<const char*>(data), qsizetype(bytes)));
    return Finish(*settings);
}
