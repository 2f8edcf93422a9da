/*
 * Keeps settings in a per-user INI file through QSettings, named by a process-wide company and
 * application name. Callers pass GBK text, which is turned into UTF-8 on the way in and back on
 * the way out. Each read or write gets its settings from OpenSettings, which opens them afresh
 * unless the thread is inside a CProfileBatch, where one opening is shared. Writes end in Finish,
 * which syncs even within a batch, so a batch saves the reopening and not the syncs. A company
 * must be set first: until then reads give their defaults and writes fail.
 */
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
    // Kept apart from the text, so that a name set to empty still counts as set and the title is
    // not used.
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

// The settings one call works on: its own opening, or the batch's.
class Settings {
public:
    Settings() = default;
    explicit Settings(std::unique_ptr<QSettings> own) : m_own(std::move(own)), m_use(m_own.get()) {}
    explicit Settings(QSettings* shared) : m_use(shared) {}
    QSettings* operator->() const { return m_use; }
    QSettings& operator*() const { return *m_use; }
    explicit operator bool() const { return m_use != nullptr; }

private:
    // Must stay declared before m_use, which the owning constructor initialises from m_own.get().
    std::unique_ptr<QSettings> m_own;
    QSettings* m_use = nullptr;
};

// The opening a batch of this thread shares, and the names it was made for.
struct Batch {
    int depth = 0;
    std::unique_ptr<QSettings> settings;
    QString company;
    QString application;
};

Batch& ThreadBatch()
{
    // One per thread, so the depth and the shared opening need no lock.
    thread_local Batch batch;
    return batch;
}

// Null until a company is set: without it there is nowhere to keep settings.
Settings OpenSettings()
{
    CString company = GetRegistryKey();
    if (company.IsEmpty())
        return Settings();
    const QString org = Utf8(company), app = Utf8(GetProfileName());
    Batch& batch = ThreadBatch();
    if (batch.depth == 0)
        return Settings(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, org, app));
    // The names can change while a batch is open, so a shared opening made for other names is
    // replaced.
    if (!batch.settings || batch.company != org || batch.application != app) {
        batch.settings = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, org, app);
        batch.company = org;
        batch.application = app;
    }
    return Settings(batch.settings.get());
}

QString Key(const char* section, const char* entry)
{
    // The slash makes the section a QSettings group, which the INI format writes as a bracketed
    // heading.
    return Utf8(section) + QLatin1Char('/') + Utf8(entry);
}

BOOL Finish(QSettings& settings)
{
    settings.sync();
    if (settings.status() == QSettings::NoError)
        return TRUE;
    // A failed write is not held against the batch's later calls.
    Batch& batch = ThreadBatch();
    // QSettings keeps its error status, so the shared opening is dropped and the next call makes a
    // new one. This destroys the object `settings` refers to: neither this function nor its caller
    // may use it afterwards.
    if (batch.settings.get() == &settings)
        batch.settings.reset();
    return FALSE;
}

} // namespace

CProfileBatch::CProfileBatch() { ++ThreadBatch().depth; }

// Must run on the thread that made the batch, since the depth is counted per thread. Batches nest,
// and the outermost one closes the shared opening.
CProfileBatch::~CProfileBatch()
{
    Batch& batch = ThreadBatch();
    if (--batch.depth == 0)
        batch.settings.reset();
}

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
    // Read through text because the INI file gives numbers back as strings. The range spans both
    // int and UINT: -1 is accepted and returned as 4294967295, while 4294967296 gives the default.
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
    // A null entry removes the whole section, and a null value removes just that entry.
    if (!entry)
        settings->remove(Utf8(section));
    else if (!value)
        settings->remove(Key(section, entry));
    else
        settings->setValue(Key(section, entry), Utf8(value));
    return Finish(*settings);
}

// On success the caller owns the array and frees it with delete[]. The one extra byte allocated is
// neither set nor counted in `bytes`.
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
    // Null data is accepted only with a size of zero, which stores an empty value.
    if (!settings || !section || !entry || (!data && bytes))
        return FALSE;
    settings->setValue(Key(section, entry), QByteArray(reinterpret_cast<const char*>(data), qsizetype(bytes)));
    return Finish(*settings);
}
