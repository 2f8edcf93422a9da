#include "platform/ui/UiFileReader_p.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaProperty>
#include <QPalette>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTextEdit>
#include <QTreeWidget>
#include <QXmlStreamReader>

#include <memory>
#include <utility>
#include <vector>

namespace {

template <class W>
QWidget* Make(QWidget* parent)
{
    return new W(parent);
}

QWidget* NewWidget(QStringView className, QWidget* parent)
{
    static const std::pair<const char*, QWidget* (*)(QWidget*)> kinds[] = {
        {"QCheckBox", Make<QCheckBox>},       {"QComboBox", Make<QComboBox>},
        {"QDateEdit", Make<QDateEdit>},       {"QDialog", Make<QDialog>},
        {"QFrame", Make<QFrame>},             {"QGroupBox", Make<QGroupBox>},
        {"QLabel", Make<QLabel>},             {"QLineEdit", Make<QLineEdit>},
        {"QListWidget", Make<QListWidget>},   {"QPlainTextEdit", Make<QPlainTextEdit>},
        {"QProgressBar", Make<QProgressBar>}, {"QPushButton", Make<QPushButton>},
        {"QRadioButton", Make<QRadioButton>}, {"QScrollBar", Make<QScrollBar>},
        {"QSlider", Make<QSlider>},           {"QSpinBox", Make<QSpinBox>},
        {"QTextEdit", Make<QTextEdit>},       {"QTreeWidget", Make<QTreeWidget>},
        {"QWidget", Make<QWidget>},
    };
    for (const auto& [name, make] : kinds)
        if (className == QLatin1StringView(name))
            return make(parent);
    return nullptr;
}

// Reads one layout; any element or value it does not know ends the reading.
class Reader {
public:
    explicit Reader(QIODevice* device) : m_xml(device) {}

    QWidget* Read()
    {
        if (!m_xml.readNextStartElement() || m_xml.name() != u"ui")
            return nullptr;
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == u"class") {
                m_xml.skipCurrentElement();
            } else if (m_xml.name() == u"widget" && !m_root) {
                m_root.reset(ReadWidget(nullptr));
                if (!m_root)
                    return nullptr;
            } else if (m_xml.name() == u"tabstops") {
                if (!ReadTabStops())
                    return nullptr;
            } else if (m_xml.name() == u"resources" || m_xml.name() == u"connections") {
                if (!SkipToEnd()) // only when empty
                    return nullptr;
            } else {
                return nullptr;
            }
        }
        if (m_xml.hasError() || !m_root)
            return nullptr;
        // A buddy may come after its label.
        for (const auto& [label, name] : m_buddies)
            if (auto* buddy = m_root->findChild<QWidget*>(name))
                label->setBuddy(buddy);
        return m_root.release();
    }

private:
    QWidget* ReadWidget(QWidget* parent)
    {
        const QXmlStreamAttributes attributes = m_xml.attributes();
        std::unique_ptr<QWidget> owned(NewWidget(attributes.value(QLatin1StringView("class")), parent));
        QWidget* w = owned.get();
        if (!w)
            return nullptr;
        w->setObjectName(attributes.value(QLatin1StringView("name")).toString());
        while (m_xml.readNextStartElement()) {
            bool read = false;
            if (m_xml.name() == u"property")
                read = ReadProperty(w);
            else if (m_xml.name() == u"widget")
                read = ReadWidget(w) != nullptr;
            else if (m_xml.name() == u"item")
                read = ReadItem(w);
            if (!read)
                return nullptr;
        }
        return owned.release();
    }

    // <property name="..." [stdset="0"]><type>value</type></property>
    bool ReadProperty(QWidget* w)
    {
        const QByteArray name = m_xml.attributes().value(QLatin1StringView("name")).toUtf8();
        if (!m_xml.readNextStartElement())
            return false;
        const QString type = m_xml.name().toString();
        QVariant value;
        if (type == u"rect")
            value = ReadRect();
        else if (type == u"palette")
            value = ReadPalette(w->palette());
        else if (!ReadValue(w->metaObject(), name, type, &value))
            return false;
        if (!value.isValid() || !SkipToEnd())
            return false;
        if (name == "geometry" && !w->parentWidget())
            w->resize(value.toRect().size()); // the form's place is its host's
        else if (name == "buddy" && qobject_cast<QLabel*>(w))
            m_buddies.emplace_back(static_cast<QLabel*>(w), value.toString());
        else if (!w->setProperty(name, value) && w->metaObject()->indexOfProperty(name) >= 0)
            return false;
        return true;
    }

    bool ReadValue(const QMetaObject* meta, const QByteArray& name, const QString& type, QVariant* value)
    {
        const QString text = m_xml.readElementText();
        bool ok = true;
        if (type == u"string" || type == u"cstring") {
            *value = text;
        } else if (type == u"bool") {
            *value = text == u"true";
        } else if (type == u"number") {
            *value = text.toInt(&ok);
        } else if (type == u"enum" || type == u"set") {
            const int index = meta->indexOfProperty(name);
            if (index < 0)
                return false;
            const QMetaEnum e = meta->property(index).enumerator();
            const int v = type == u"enum" ? e.keyToValue(text.toUtf8(), &ok) : e.keysToValue(text.toUtf8(), &ok);
            *value = v;
        } else {
            ok = false;
        }
        return ok;
    }

    QVariant ReadRect()
    {
        int x = 0, y = 0, width = 0, height = 0;
        while (m_xml.readNextStartElement()) {
            bool ok = false;
            const int v = m_xml.readElementText().toInt(&ok);
            if (!ok)
                return {};
            const QStringView part = m_xml.name();
            (part == u"x" ? x : part == u"y" ? y : part == u"width" ? width : height) = v;
        }
        return QRect(x, y, width, height);
    }

    // <palette><active|inactive|disabled><colorrole role="Window"><brush brushstyle="SolidPattern">
    // <color><red>..</red><green>..</green><blue>..</blue></color></brush></colorrole>...
    // Roles not named keep the widget's colours. A palette instead of a style
    // sheet: a sheet puts a style of its own over the widget, slow to make and to paint.
    QVariant ReadPalette(QPalette palette)
    {
        const QMetaEnum roles = QMetaEnum::fromType<QPalette::ColorRole>();
        while (m_xml.readNextStartElement()) {
            const QStringView group = m_xml.name();
            const QPalette::ColorGroup g = group == u"active"     ? QPalette::Active
                                           : group == u"inactive" ? QPalette::Inactive
                                           : group == u"disabled" ? QPalette::Disabled
                                                                  : QPalette::NColorGroups;
            if (g == QPalette::NColorGroups)
                return {};
            while (m_xml.readNextStartElement()) {
                bool ok = false;
                const int role = roles.keyToValue(m_xml.attributes().value(QLatin1StringView("role")).toLatin1(), &ok);
                if (!ok || m_xml.name() != u"colorrole" || !m_xml.readNextStartElement() || m_xml.name() != u"brush"
                    || m_xml.attributes().value(QLatin1StringView("brushstyle")) != u"SolidPattern"
                    || !m_xml.readNextStartElement() || m_xml.name() != u"color")
                    return {};
                const QVariant colour = ReadColor();
                if (!colour.isValid() || !SkipToEnd() || !SkipToEnd())
                    return {};
                palette.setColor(g, QPalette::ColorRole(role), colour.value<QColor>());
            }
        }
        return palette;
    }

    // <color alpha=".."><red>..</red><green>..</green><blue>..</blue></color>
    QVariant ReadColor()
    {
        bool ok = true;
        const QStringView alpha = m_xml.attributes().value(QLatin1StringView("alpha"));
        QColor colour(0, 0, 0, alpha.isEmpty() ? 255 : alpha.toInt(&ok));
        while (ok && m_xml.readNextStartElement()) {
            const QStringView part = m_xml.name();
            const int v = m_xml.readElementText().toInt(&ok);
            if (part == u"red")
                colour.setRed(v);
            else if (part == u"green")
                colour.setGreen(v);
            else if (part == u"blue")
                colour.setBlue(v);
            else
                ok = false;
        }
        return ok && colour.isValid() ? QVariant(colour) : QVariant();
    }

    // Past the end of the element the reader stands in.
    bool SkipToEnd()
    {
        if (m_xml.readNextStartElement())
            return false;
        return !m_xml.hasError();
    }

    // <item><property name="text"><string>...</string></property></item> of a list or a combo box.
    bool ReadItem(QWidget* w)
    {
        if (!m_xml.readNextStartElement() || m_xml.name() != u"property"
            || m_xml.attributes().value(QLatin1StringView("name")) != u"text" || !m_xml.readNextStartElement()
            || m_xml.name() != u"string")
            return false;
        const QString text = m_xml.readElementText();
        if (!SkipToEnd() || !SkipToEnd())
            return false;
        if (auto* combo = qobject_cast<QComboBox*>(w))
            combo->addItem(text);
        else if (auto* list = qobject_cast<QListWidget*>(w))
            new QListWidgetItem(text, list);
        else
            return false;
        return true;
    }

    bool ReadTabStops()
    {
        if (!m_root)
            return false;
        QWidget* last = nullptr;
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() != u"tabstop")
                return false;
            QWidget* next = m_root->findChild<QWidget*>(m_xml.readElementText());
            if (!next)
                continue;
            if (last)
                QWidget::setTabOrder(last, next);
            last = next;
        }
        return true;
    }

    QXmlStreamReader m_xml;
    std::unique_ptr<QWidget> m_root;
    std::vector<std::pair<QLabel*, QString>> m_buddies;
};

} // namespace

QWidget* UiFileReader::Read(QIODevice* device) { return Reader(device).Read(); }
