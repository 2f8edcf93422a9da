// The player of the program's sounds. A library of its own beside the
// programs, loaded at the first sound: the multimedia libraries it brings
// (the sound server's client among them) cost nothing at start.
#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QPointer>
#include <QSoundEffect>
#include <QUrl>

// Starts the wave file `resource` (":/..."), not waiting for it; false when
// there is no such file. Without a sound device nothing is heard.
extern "C" __attribute__((visibility("default"))) bool OrvanePlayWave(const char* resource)
{
    const QString path = QString::fromUtf8(resource);
    if (!QCoreApplication::instance() || !QFile::exists(path))
        return false;
    // One effect per sound, read once; the program's end deletes them.
    static QHash<QString, QPointer<QSoundEffect>> effects;
    QPointer<QSoundEffect>& effect = effects[path];
    if (!effect) {
        effect = new QSoundEffect(QCoreApplication::instance());
        effect->setSource(QUrl(QStringLiteral("qrc") + path));
    }
    // A sound still being read plays once it is.
    effect->play();
    return true;
}
