// Writes the dialogs' layouts (res/dialogs) at build time as element trees
// UiFileReader walks in place: reading their XML cost a dialog most of the
// time of making its form. All layouts share one set of tables, each text
// written once.
// Usage: DialogLayoutMaker <out.inc> <folder> <name>... (names relative to folder)
#include "platform/ui/UiFileReaderTree.h"

#include <QFile>
#include <QHash>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using Range = UiFileReaderTree::Range;

constexpr int kTextsPerLine = 8;

bool IsHexDigit(char16_t c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// u"...": printable ASCII as it is, the rest as hexadecimal escapes (the
// literal is split after one where a hexadecimal digit follows).
QByteArray Literal(QStringView text)
{
    QByteArray literal = "u\"";
    bool escaped = false;
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        const bool plain = c >= 0x20 && c < 0x7f && c != '"' && c != '\\' && c != '?';
        if (plain && escaped && IsHexDigit(c))
            literal += "\" u\"";
        escaped = !plain;
        if (plain)
            literal += char(c);
        else
            literal += "\\x" + QByteArray::number(c, 16);
    }
    return literal + '"';
}

QByteArray Write(Range r) { return '{' + QByteArray::number(r.begin) + ',' + QByteArray::number(r.size) + '}'; }

// The layouts' tables, each tree's ranges moved to where it lands in them.
class Tables {
public:
    // The index of the tree's top element.
    uint32_t Add(const UiFileReaderTree& tree)
    {
        const uint32_t nodeBase = uint32_t(m_nodes.size()), attributeBase = uint32_t(m_attributes.size());
        for (UiFileReaderTree::Node n : tree.Nodes()) {
            n.name = Text(tree.TextOf(n.name));
            n.text = Text(tree.TextOf(n.text));
            n.attributes.begin += attributeBase;
            n.children.begin += nodeBase;
            m_nodes.push_back(n);
        }
        for (UiFileReaderTree::Attribute a : tree.Attributes())
            m_attributes.push_back({Text(tree.TextOf(a.name)), Text(tree.TextOf(a.value))});
        return uint32_t(m_nodes.size() - 1);
    }

    // Where `text` is in the texts, added the first time.
    Range Text(QStringView text)
    {
        const QString key = text.toString();
        const auto found = m_where.constFind(key);
        if (found != m_where.cend())
            return {*found, uint32_t(text.size())};
        m_where.insert(key, uint32_t(m_size));
        m_texts.push_back(key);
        m_size += text.size();
        return {uint32_t(m_size - text.size()), uint32_t(text.size())};
    }

    void Write(FILE* out) const
    {
        std::fprintf(out, "constexpr char16_t kLayoutTexts[] =");
        for (size_t i = 0; i < m_texts.size(); ++i)
            std::fprintf(out, "%s%s", i % kTextsPerLine ? " " : "\n    ", Literal(m_texts[i]).constData());
        std::fprintf(out, "%s;\n", m_texts.empty() ? " u\"\"" : "");
        std::fprintf(out, "constexpr UiFileReaderTree::Node kLayoutNodes[] = {\n");
        for (const UiFileReaderTree::Node& n : m_nodes)
            std::fprintf(out, "    {%s, %s, %s, %s},\n", ::Write(n.name).constData(), ::Write(n.text).constData(),
                         ::Write(n.attributes).constData(), ::Write(n.children).constData());
        std::fprintf(out, "};\nconstexpr UiFileReaderTree::Attribute kLayoutAttributes[] = {\n");
        for (const UiFileReaderTree::Attribute& a : m_attributes)
            std::fprintf(out, "    {%s, %s},\n", ::Write(a.name).constData(), ::Write(a.value).constData());
        std::fprintf(out, "};\n");
    }

private:
    QHash<QString, uint32_t> m_where;
    std::vector<QString> m_texts;
    qsizetype m_size = 0;
    std::vector<UiFileReaderTree::Node> m_nodes;
    std::vector<UiFileReaderTree::Attribute> m_attributes;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s out.inc folder name...\n", argv[0]);
        return 2;
    }
    std::vector<QString> names;
    for (int i = 3; i < argc; ++i)
        names.push_back(QString::fromLocal8Bit(argv[i]));
    std::sort(names.begin(), names.end()); // the program looks them up by halves
    const QString folder = QString::fromLocal8Bit(argv[2]);
    Tables tables;
    std::vector<std::pair<Range, uint32_t>> layouts;
    for (const QString& name : names) {
        QFile file(folder + '/' + name);
        UiFileReaderTree tree;
        if (!file.open(QIODevice::ReadOnly) || !tree.Read(&file)) {
            std::fprintf(stderr, "DialogLayoutMaker: %s is no well-formed XML\n", qPrintable(name));
            return 1;
        }
        const uint32_t root = tables.Add(tree);
        layouts.emplace_back(tables.Text(name), root);
    }
    FILE* out = std::fopen(argv[1], "w");
    if (!out)
        return 1;
    std::fprintf(out, "// Made by DialogLayoutMaker: the dialogs' layouts as element trees.\n");
    tables.Write(out);
    std::fprintf(out, "constexpr PreReadLayout kPreReadLayouts[] = {\n");
    for (const auto& [name, root] : layouts)
        std::fprintf(out, "    {%s, %u},\n", Write(name).constData(), unsigned(root));
    std::fprintf(out, "};\n");
    return std::fclose(out) == 0 ? 0 : 1;
}
