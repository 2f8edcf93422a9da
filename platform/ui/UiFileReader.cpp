/*
 * Builds a tree of Qt widgets from a form layout. Reading starts with a lookup: a file under the
 * program's own resource prefix may have its elements in tables compiled in, and then the device
 * is not read; otherwise the device is parsed into a temporary tree. Both sources give the same
 * element type, so one reader walks either, making widgets depth first and applying properties in
 * file order. What it cannot understand ends the walk with null and destroys the widgets made so
 * far. Label buddies are noted on the way and joined last.
 */
#include "platform/ui/UiFileReader_p.h"

#include "platform/ui/UiFileReaderTree.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QFile>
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

#include <algorithm>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace {

// A constructor has no address, so each instance of this template supplies the plain function
// pointer the table below needs.
template <class W>
QWidget* Make(QWidget* parent)
{
    return new W(parent);
}

// Names match exactly, with no fallback to a base class: an unlisted class gives null, which makes
// the whole form fail. A new kind of widget needs a row here.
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

using Element = UiFileReaderTree::Element;

// Ties a file name, held as a range of the shared texts, to the index of its top element in
// kLayoutNodes.
struct PreReadLayout {
    UiFileReaderTree::Range fileName;
    uint32_t root;
};

// kLayoutTexts, kLayoutNodes, kLayoutAttributes and kPreReadLayouts (sorted by
// file name) of the program's layouts.
#include "DialogLayouts.inc"

constexpr UiFileReaderTree::Tables kLayoutTables{kLayoutTexts, kLayoutNodes, kLayoutAttributes};

constexpr QStringView kProgramLayouts = u":/dialogs/";

// The number an element holds; false in `ok` for anything else.
int NumberOf(Element e, bool* ok)
{
    // An element with children is refused before its text is looked at. Text such as "12px" fails
    // in toInt, so callers must check `ok` and not the 0.
    if (e.ChildCount() != 0) {
        *ok = false;
        return 0;
    }
    return e.Text().toInt(ok);
}

// Makes a form of a layout's elements; any element or value it does not know
// ends the making.
class Reader {
public:
    // A lasting tree's texts are used in place by the widgets.
    explicit Reader(bool lasting) : m_lasting(lasting) {}

    // The caller owns the returned form. Null means the layout was refused or held no widget.
    QWidget* Read(const Element ui)
    {
        if (ui.Name() != u"ui")
            return nullptr;
        for (const Element e : ui) {
            if (e.Name() == u"class") {
                continue;
            } else if (e.Name() == u"widget" && !m_root) {
                // Taken once: with m_root set, a second top-level widget falls through to the last
                // tests and is refused.
                m_root.reset(ReadWidget(e, nullptr));
                if (!m_root)
                    return nullptr;
            } else if (e.Name() == u"tabstops") {
                // Tab stops are looked up by name in the finished form, so this element must come
                // after the widget; before it, ReadTabStops fails.
                if (!ReadTabStops(e))
                    return nullptr;
            } else if (e.Name() != u"resources" && e.Name() != u"connections") {
                return nullptr;
            } else if (e.ChildCount() != 0) { // only when empty
                return nullptr;
            }
        }
        if (!m_root)
            return nullptr;
        // A buddy may come after its label.
        for (const auto& [label, name] : m_buddies)
            if (auto* buddy = m_root->findChild<QWidget*>(name))
                label->setBuddy(buddy);
        return m_root.release();
    }

private:
    QString Text(QStringView text) const
    {
        // fromRawData copies nothing, so the characters must outlive every widget that shows them.
        // The compiled tables do; a parsed tree is gone when UiFileReader::Read returns, so its
        // texts are copied.
        return m_lasting ? QString::fromRawData(text.data(), text.size()) : text.toString();
    }

    QWidget* ReadWidget(const Element e, QWidget* parent)
    {
        // Held here until every child is read. An early return deletes the widget with the
        // children it already has, and Qt takes it out of its parent.
        std::unique_ptr<QWidget> owned(NewWidget(e.Value(u"class"), parent));
        QWidget* w = owned.get();
        if (!w)
            return nullptr;
        // Buddies and tab stops find widgets by this name.
        w->setObjectName(Text(e.Value(u"name")));
        for (const Element child : e) {
            bool read = false;
            if (child.Name() == u"property")
                read = ReadProperty(child, w);
            else if (child.Name() == u"widget")
                read = ReadWidget(child, w) != nullptr;
            else if (child.Name() == u"item")
                read = ReadItem(child, w);
            if (!read)
                return nullptr;
        }
        return owned.release();
    }

    // <property name="..." [stdset="0"]><type>value</type></property>
    bool ReadProperty(const Element property, QWidget* w)
    {
        if (property.ChildCount() != 1)
            return false;
        const QByteArray name = property.Value(u"name").toUtf8();
        const Element v = property.Child(0);
        QVariant value;
        // Rectangles and palettes are built of child elements, which ReadValue refuses, so they
        // are taken first. Both report failure as an invalid QVariant.
        if (v.Name() == u"rect")
            value = ReadRect(v);
        else if (v.Name() == u"palette")
            value = ReadPalette(v, w->palette());
        else if (!ReadValue(w->metaObject(), name, v, &value))
            return false;
        if (!value.isValid())
            return false;
        if (name == "geometry" && !w->parentWidget())
            w->resize(value.toRect().size()); // the form's place is its host's
        else if (name == "buddy" && qobject_cast<QLabel*>(w))
            m_buddies.emplace_back(static_cast<QLabel*>(w), value.toString());
        else if (!w->setProperty(name, value) && w->metaObject()->indexOfProperty(name) >= 0)
            return false;
        // Reached also for a name the class does not declare: setProperty returns false there too,
        // but has stored the value as a dynamic property. Only a declared property that rejects
        // its value fails.
        return true;
    }

    bool ReadValue(const QMetaObject* meta, const QByteArray& name, const Element v, QVariant* value) const
    {
        if (v.ChildCount() != 0)
            return false;
        // Strings and bools cannot fail and leave this true; a bool other than exactly "true"
        // reads as false.
        bool ok = true;
        if (v.Name() == u"string" || v.Name() == u"cstring") {
            *value = Text(v.Text());
        } else if (v.Name() == u"bool") {
            *value = v.Text() == u"true";
        } else if (v.Name() == u"number") {
            *value = v.Text().toInt(&ok);
        } else if (v.Name() == u"enum" || v.Name() == u"set") {
            // Key names mean something only within the property's own enumeration, so an
            // undeclared property fails here, unlike one with a string or number.
            const int index = meta->indexOfProperty(name);
            if (index < 0)
                return false;
            // A set joins its keys with |: "Qt::AlignLeft|Qt::AlignVCenter" becomes 0x01 | 0x80 =
            // 0x81. An unknown key clears `ok`.
            const QMetaEnum e = meta->property(index).enumerator();
            const QByteArray key = v.Text().toUtf8();
            *value = v.Name() == u"enum" ? e.keyToValue(key, &ok) : e.keysToValue(key, &ok);
        } else {
            ok = false;
        }
        return ok;
    }

    static QVariant ReadRect(const Element rect)
    {
        // A part the layout leaves out stays 0.
        int x = 0, y = 0, width = 0, height = 0;
        for (const Element part : rect) {
            bool ok = false;
            const int v = NumberOf(part, &ok);
            if (!ok)
                return {};
            (part.Name() == u"x" ? x : part.Name() == u"y" ? y : part.Name() == u"width" ? width : height) = v;
        }
        return QRect(x, y, width, height);
    }

    // <palette><active|inactive|disabled><colorrole role="Window"><brush brushstyle="SolidPattern">
    // <color><red>..</red><green>..</green><blue>..</blue></color></brush></colorrole>...
    // Roles not named keep the widget's colours. A palette instead of a style
    // sheet: a sheet puts a style of its own over the widget, slow to make and to paint.
    static QVariant ReadPalette(const Element colours, QPalette palette)
    {
        const QMetaEnum roles = QMetaEnum::fromType<QPalette::ColorRole>();
        for (const Element group : colours) {
            // NColorGroups, a count and not a group, marks an unknown name and makes the palette
            // invalid.
            const QPalette::ColorGroup g = group.Name() == u"active"     ? QPalette::Active
                                           : group.Name() == u"inactive" ? QPalette::Inactive
                                           : group.Name() == u"disabled" ? QPalette::Disabled
                                                                       : QPalette::NColorGroups;
            if (g == QPalette::NColorGroups)
                return {};
            for (const Element colorRole : group) {
                bool ok = false;
                // A missing role attribute gives an empty key, which matches no role, so the
                // palette is refused.
                const int role = roles.keyToValue(colorRole.Value(u"role").toLatin1(), &ok);
                if (!ok || colorRole.Name() != u"colorrole" || colorRole.ChildCount() != 1)
                    return {};
                const Element brush = colorRole.Child(0);
                if (brush.Name() != u"brush" || brush.Value(u"brushstyle") != u"SolidPattern"
                    || brush.ChildCount() != 1 || brush.Child(0).Name() != u"color")
                    return {};
                const QVariant colour = ReadColor(brush.Child(0));
                if (!colour.isValid())
                    return {};
                // Changes the by-value copy, so the widget keeps its colours until ReadProperty
                // sets the finished palette; a failure halfway leaves it untouched.
                palette.setColor(g, QPalette::ColorRole(role), colour.value<QColor>());
            }
        }
        return palette;
    }

    // <color alpha=".."><red>..</red><green>..</green><blue>..</blue></color>
    static QVariant ReadColor(const Element color)
    {
        bool ok = true;
        const QStringView alpha = color.Value(u"alpha");
        // Without an alpha attribute the colour is opaque, 255. One that is not a number clears
        // `ok`, which stops the loop before its first part.
        QColor colour(0, 0, 0, alpha.isEmpty() ? 255 : alpha.toInt(&ok));
        for (const Element part : color) {
            if (!ok)
                break;
            const int v = NumberOf(part, &ok);
            if (part.Name() == u"red")
                colour.setRed(v);
            else if (part.Name() == u"green")
                colour.setGreen(v);
            else if (part.Name() == u"blue")
                colour.setBlue(v);
            else
                ok = false;
        }
        return ok && colour.isValid() ? QVariant(colour) : QVariant();
    }

    // <item><property name="text"><string>...</string></property></item> of a list or a combo box.
    bool ReadItem(const Element item, QWidget* w) const
    {
        // An item may carry its text and nothing else; an icon or a second property refuses the
        // form.
        if (item.ChildCount() != 1)
            return false;
        const Element property = item.Child(0);
        if (property.Name() != u"property" || property.Value(u"name") != u"text" || property.ChildCount() != 1)
            return false;
        const Element string = property.Child(0);
        if (string.Name() != u"string" || string.ChildCount() != 0)
            return false;
        // Items are appended in file order. The list item adds itself to the list, which then owns
        // it, so the pointer is not kept.
        if (auto* combo = qobject_cast<QComboBox*>(w))
            combo->addItem(Text(string.Text()));
        else if (auto* list = qobject_cast<QListWidget*>(w))
            new QListWidgetItem(Text(string.Text()), list);
        else
            return false;
        return true;
    }

    // Links neighbours in pairs: a, b, c gives a to b, then b to c. A name not found is skipped
    // without breaking the chain, so a, missing, c links a to c.
    bool ReadTabStops(const Element tabStops) const
    {
        if (!m_root)
            return false;
        QWidget* last = nullptr;
        for (const Element stop : tabStops) {
            if (stop.Name() != u"tabstop" || stop.ChildCount() != 0)
                return false;
            QWidget* next = m_root->findChild<QWidget*>(Text(stop.Text()));
            if (!next)
                continue;
            if (last)
                QWidget::setTabOrder(last, next);
            last = next;
        }
        return true;
    }

    const bool m_lasting;
    // Owns the form until Read releases it; after a failure the reader's destructor deletes it.
    std::unique_ptr<QWidget> m_root;
    // The labels belong to the form. Names are kept, not pointers, because the buddy may not exist
    // yet.
    std::vector<std::pair<QLabel*, QString>> m_buddies;
};

// The program's layout the device reads, as the build read it.
std::optional<Element> PreReadOf(QIODevice* device)
{
    // Null for a device that is not a QFile, such as a memory buffer, which is then parsed.
    const auto* file = qobject_cast<QFile*>(device);
    if (!file)
        return std::nullopt;
    const QString path = file->fileName();
    if (!path.startsWith(kProgramLayouts))
        return std::nullopt;
    // The view into `path` is needed during the lookup only; the element returned points into the
    // tables. ":/dialogs/a.ui" is looked up as "a.ui".
    return UiFileReader::PreRead(QStringView(path).mid(kProgramLayouts.size()));
}

} // namespace

QWidget* UiFileReader::Read(QIODevice* device)
{
    if (const std::optional<Element> ui = PreReadOf(device))
        return Reader(true).Read(*ui);
    // Must outlive the reader's walk, since the elements refer to it.
    UiFileReaderTree tree;
    return tree.Read(device) ? Reader(false).Read(tree.Root()) : nullptr;
}

std::optional<Element> UiFileReader::PreRead(QStringView fileName)
{
    const auto* end = std::end(kPreReadLayouts);
    const auto* found = std::lower_bound(std::begin(kPreReadLayouts), end, fileName,
                                         [](const PreReadLayout& l, QStringView name) {
                                             // The table must be sorted by this same comparison,
                                             // case included, or the binary search misses entries.
                                             return kLayoutTables.TextOf(l.fileName) < name;
                                         });
    // lower_bound stops at the first name not less than the wanted one: "b.ui" between "a.ui" and
    // "c.ui" lands on "c.ui", so equality is checked separately.
    if (found == end || kLayoutTables.TextOf(found->fileName) != fileName)
        return std::nullopt;
    return Element(kLayoutTables, kLayoutNodes + found->root);
}
