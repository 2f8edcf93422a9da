// Dialog layouts read without QUiLoader: every layout of the programs and of
// the tests gives the same widgets, properties, items, buddies and tab order
// as QUiLoader gives, and a layout the reader does not know is left to it. The
// program's own layouts, read when it was built, give what their XML gives.
#include "tests/SourceDir.h"
#include "UiTestSupport.h"

#include "platform/ui/UiFileReader_p.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QComboBox>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMetaProperty>
#include <QUiLoader>

#include <algorithm>
#include <memory>

namespace {

// What a person can tell apart of a form: each widget's class, name, the values
// of its properties (those that can be compared), buddy and items, and the tab order.
QStringList Describe(QWidget* form)
{
    QStringList lines;
    // The form itself comes first, then its descendants at every depth. Two forms are compared
    // line by line, so both have to list their widgets in the same order.
    QList<QWidget*> widgets{form};
    widgets += form->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        const QMetaObject* meta = w->metaObject();
        QString line = QStringLiteral("%1 %2").arg(QLatin1StringView(meta->className()), w->objectName());
        for (int i = 0; i < meta->propertyCount(); ++i) {
            const QMetaProperty p = meta->property(i);
            const QVariant v = p.read(w);
            // A property whose type has no equality comparison is left out of the line altogether;
            // the others are compared later by their debug text.
            if (!v.metaType().isEqualityComparable())
                continue;
            QString text;
            // The QDebug object is a temporary, so it is gone at the end of this statement and its
            // output is complete in text before the next line reads it.
            QDebug(&text).nospace() << v;
            line += QStringLiteral(" %1=%2").arg(QLatin1StringView(p.name()), text);
        }
        // Dynamic properties are not in the meta-object and need their own loop. They are written
        // with := so that one cannot pass for a declared property of the same name.
        for (const QByteArray& name : w->dynamicPropertyNames())
            line += QStringLiteral(" %1:=%2").arg(QString::fromUtf8(name), w->property(name).toString());
        // The buddy is noted by object name, since the two forms hold different label objects and
        // their pointers could never match.
        if (auto* label = qobject_cast<QLabel*>(w); label && label->buddy())
            line += QStringLiteral(" buddy=") + label->buddy()->objectName();
        if (auto* combo = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < combo->count(); ++i)
                line += QStringLiteral(" item=") + combo->itemText(i);
        if (auto* list = qobject_cast<QListWidget*>(w))
            for (int i = 0; i < list->count(); ++i)
                line += QStringLiteral(" item=") + list->item(i)->text();
        lines << line;
    }
    // The focus chain is a ring, so one step more than the number of widgets shows it closing: a
    // form f with children a and b gives "f a b f". The count bounds the loop, so a chain that
    // leads elsewhere still ends and shows up as a different line.
    QString chain = QStringLiteral("tab order:");
    QWidget* w = form;
    for (int i = 0; i <= widgets.size(); ++i, w = w->nextInFocusChain())
        chain += u' ' + w->objectName();
    lines << chain;
    return lines;
}

// Each form gives one line per widget and a last one for the tab order. A differing number of
// lines is reported without stopping, and the lines both have are still compared, so a failure
// also shows where the forms part.
void ExpectSameForms(QWidget* a, QWidget* b)
{
    const QStringList x = Describe(a), y = Describe(b);
    EXPECT_EQ(x.size(), y.size());
    for (qsizetype i = 0; i < std::min(x.size(), y.size()); ++i)
        EXPECT_EQ(x[i].toStdString(), y[i].toStdString());
}

// Gives the paths of the program's layouts, then those of the tests, sorted by name within each
// folder so that runs go in the same order.
QStringList LayoutFiles()
{
    QStringList files;
    for (const char* folder : {"/res/dialogs", "/tests/ui/dialogs"}) {
        const QDir dir(QString::fromUtf8(TestSourceDir()) + QLatin1StringView(folder));
        for (const QString& name : dir.entryList({QStringLiteral("*.ui")}, QDir::Files, QDir::Name))
            files << dir.filePath(name);
    }
    return files;
}

TEST(UiFileReader, EveryLayoutReadsAsQUiLoaderReadsIt)
{
    const QStringList files = LayoutFiles();
    // With a wrong source folder the list would be empty and the loop below would pass without
    // comparing anything; this bound makes that a failure.
    ASSERT_GT(files.size(), 100);
    QUiLoader loader;
    for (const QString& path : files) {
        SCOPED_TRACE(path.toStdString());
        // Each reader gets its own file object, because reading moves the position and the second
        // reader would otherwise start where the first one stopped.
        QFile mine(path), theirs(path);
        ASSERT_TRUE(mine.open(QIODevice::ReadOnly) && theirs.open(QIODevice::ReadOnly));
        std::unique_ptr<QWidget> read(UiFileReader::Read(&mine));
        // A null result means the reader declined the layout. It is recorded as a failure, but the
        // loop goes on, so one run names every layout that was declined.
        if (!read) {
            ADD_FAILURE() << "the layout needs QUiLoader";
            continue;
        }
        std::unique_ptr<QWidget> loaded(loader.load(&theirs));
        ASSERT_NE(loaded, nullptr);
        ExpectSameForms(read.get(), loaded.get());
    }
}

TEST(UiFileReader, EveryProgramLayoutReadAtBuildTimeGivesWhatItsXmlGives)
{
    const QDir dir(QString::fromUtf8(TestSourceDir()) + QLatin1StringView("/res/dialogs"));
    const QStringList names = dir.entryList({QStringLiteral("*.ui")}, QDir::Files, QDir::Name);
    ASSERT_GT(names.size(), 100);
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(UiFileReader::PreRead(name).has_value());
        // The same file name is opened twice: as a resource under :/dialogs/ and as XML in the
        // source tree. Both go through Read, and the two forms must then match.
        QFile built(QStringLiteral(":/dialogs/") + name), xml(dir.filePath(name));
        ASSERT_TRUE(built.open(QIODevice::ReadOnly) && xml.open(QIODevice::ReadOnly));
        std::unique_ptr<QWidget> fromBuild(UiFileReader::Read(&built)), fromXml(UiFileReader::Read(&xml));
        ASSERT_NE(fromBuild, nullptr);
        ASSERT_NE(fromXml, nullptr);
        // Reading XML from the device would have moved its position, so a position still at 0
        // tells that the form came from the layout read at build time.
        EXPECT_EQ(built.pos(), 0) << "the built layout was read, not the XML";
        ExpectSameForms(fromBuild.get(), fromXml.get());
    }
    // A name that is not among the built layouts, the empty one included, gives an empty optional.
    EXPECT_FALSE(UiFileReader::PreRead(u"0.ui").has_value());
    EXPECT_FALSE(UiFileReader::PreRead(u"").has_value());
}

// A value's text is all the text of its element: entities, character
// references and CDATA sections included, white space kept.
TEST(UiFileReader, ATextIsReadWhole)
{
    // The second case mixes three sources of text: the character reference gives the bytes e4 b8
    // ad, then comes a plain 1, then the CDATA section gives <x/> as literal characters. Its
    // expected literal is split in two because a hex escape takes every hex digit after it, and
    // \xad followed by 1 would be read as one escape.
    const struct {
        const char* string;
        const char* text;
    } cases[] = {
        {"<string>a &amp; b</string>", "a & b"},
        {"<string>&#x4e2d;1<![CDATA[<x/>]]></string>", "\xe4\xb8\xad" "1<x/>"},
        {"<string> a\n b </string>", " a\n b "},
        {"<string><!-- note -->a</string>", "a"},
        {"<string/>", ""},
    };
    for (const auto& c : cases) {
        const QByteArray layout = QByteArray(R"(<ui version="4.0"><widget class="QLabel" name="l"><property name="text">)")
                                  + c.string + "</property></widget></ui>";
        // QBuffer works on the array it is given and needs it writable, hence this copy of the
        // const layout. The array is declared before the buffer and so outlives it.
        QByteArray bytes(layout);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        std::unique_ptr<QWidget> read(UiFileReader::Read(&buffer));
        ASSERT_NE(read, nullptr) << c.string;
        // The cast relies on the root widget of the layout above being a QLabel.
        EXPECT_EQ(static_cast<QLabel*>(read.get())->text(), QString::fromUtf8(c.text)) << c.string;
    }
}

// Each layout has one thing the reader does not take, among them an unknown class, an unknown
// enumerator, a missing end tag, an element inside a string and a second top-level widget. The
// answer must be null for the whole layout: in the first one the dialog itself is known, yet no
// dialog without its calendar may come back.
TEST(UiFileReader, AnUnknownWidgetPropertyOrValueIsLeftToQUiLoader)
{
    const char* const layouts[] = {
        R"(<ui version="4.0"><widget class="QDialog" name="d"><widget class="QCalendarWidget" name="c"/></widget></ui>)",
        R"(<ui version="4.0"><widget class="QDialog" name="d"><layout class="QVBoxLayout" name="l"/></widget></ui>)",
        R"(<ui version="4.0"><widget class="QLabel" name="l"><property name="pixmap"><pixmap>a.png</pixmap></property></widget></ui>)",
        R"(<ui version="4.0"><widget class="QLabel" name="l"><property name="frameShape"><enum>QFrame::Nothing</enum></property></widget></ui>)",
        R"(<ui version="4.0"><widget class="QLabel" name="l"><property name="text"><string>a</string></widget></ui>)",
        R"(<ui version="4.0"><widget class="QTreeWidget" name="t"><item><property name="text"><string>a</string></property></item></widget></ui>)",
        R"(<ui version="4.0"><widget class="QLabel" name="l"><property name="palette"><palette><active><colorrole role="Window"><brush brushstyle="Dense4Pattern"><color><red>1</red></color></brush></colorrole></active></palette></property></widget></ui>)",
        R"(<ui version="4.0"><widget class="QLabel" name="l"><property name="text"><string>a<b/></string></property></widget></ui>)",
        R"(<ui version="4.0"><widget class="QLabel" name="l"><property name="text"><string>a</string><string>b</string></property></widget></ui>)",
        R"(<ui version="4.0"><widget class="QDialog" name="d"><widget class="QLabel" name="l"></widget>)",
        R"(<ui version="4.0"><widget class="QDialog" name="d"></widget><widget class="QDialog" name="e"></widget></ui>)",
    };
    for (const char* layout : layouts) {
        QByteArray bytes(layout);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        std::unique_ptr<QWidget> read(UiFileReader::Read(&buffer));
        EXPECT_EQ(read, nullptr) << layout;
    }
}

} // namespace
