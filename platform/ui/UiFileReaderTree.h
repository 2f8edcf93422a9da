// A layout's elements read from its XML text, for UiFileReader to walk: at run
// time for a layout from a file, at build time for the program's own. The
// tables hold indices, no addresses, so that the program's own are constant
// data the loader has nothing to relocate in.
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

class QIODevice;
class QXmlStreamReader;

class UiFileReaderTree {
public:
    struct Range {
        uint32_t begin = 0;
        uint32_t size = 0;
    };
    // Names and texts are ranges of the texts; children, of the nodes. Only an
    // element that holds no elements has a text: the white space between
    // elements means nothing in a layout.
    struct Node {
        Range name;
        Range text;
        Range attributes;
        Range children;
    };
    struct Attribute {
        Range name;
        Range value;
    };
    struct Tables {
        const char16_t* texts;
        const Node* nodes;
        const Attribute* attributes;

        QStringView TextOf(Range range) const { return QStringView(texts + range.begin, qsizetype(range.size)); }
    };

    // One element of a tree; valid while its tables are.
    class Element {
    public:
        class Iterator {
        public:
            Iterator(const Tables* tables, const Node* node) : m_tables(tables), m_node(node) {}
            Element operator*() const { return Element(*m_tables, m_node); }
            Iterator& operator++() { return ++m_node, *this; }
            bool operator!=(const Iterator& other) const { return m_node != other.m_node; }

        private:
            const Tables* m_tables;
            const Node* m_node;
        };

        Element(const Tables& tables, const Node* node) : m_tables(&tables), m_node(node) {}

        QStringView Name() const { return m_tables->TextOf(m_node->name); }
        QStringView Text() const { return m_tables->TextOf(m_node->text); }
        // The attribute's value; empty when the element has none of that name.
        QStringView Value(QStringView attribute) const;
        uint32_t ChildCount() const { return m_node->children.size; }
        Element Child(uint32_t index) const { return Element(*m_tables, FirstChild() + index); }
        Iterator begin() const { return Iterator(m_tables, FirstChild()); }
        Iterator end() const { return Iterator(m_tables, FirstChild() + m_node->children.size); }

    private:
        const Node* FirstChild() const { return m_tables->nodes + m_node->children.begin; }

        const Tables* m_tables;
        const Node* m_node;
    };

    // Reads the document's top element with all it holds; false when it is no
    // well-formed XML.
    bool Read(QIODevice* device);

    // The top element; valid while the tree lives and reads nothing more.
    Element Root() const { return Element(m_tables, &m_nodes.back()); }

    QStringView TextOf(Range range) const { return m_tables.TextOf(range); }
    const std::vector<Node>& Nodes() const { return m_nodes; }
    const std::vector<Attribute>& Attributes() const { return m_attributes; }

private:
    Node ReadElement(QXmlStreamReader& xml);
    Range Keep(QStringView text);

    QString m_texts;
    std::vector<Node> m_nodes; // each element's children one after another, the top element last
    std::vector<Attribute> m_attributes;
    Tables m_tables{};
};
