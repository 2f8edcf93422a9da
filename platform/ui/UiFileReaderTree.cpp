/*
 * Turns a layout's XML into three flat tables, for texts, nodes and attributes, that refer to one
 * another by index. ReadElement calls itself for each nested element, and Keep appends a string to
 * the one text buffer and answers its range. Read takes the table pointers only after the last
 * append, since growth may move the storage.
 */
#include "platform/ui/UiFileReaderTree.h"

#include <QXmlStreamReader>

QStringView UiFileReaderTree::Element::Value(QStringView attribute) const
{
    const Attribute* first = m_tables->attributes + m_node->attributes.begin;
    for (const Attribute* a = first; a != first + m_node->attributes.size; ++a)
        if (m_tables->TextOf(a->name) == attribute)
            return m_tables->TextOf(a->value);
    return {};
}

bool UiFileReaderTree::Read(QIODevice* device)
{
    QXmlStreamReader xml(device);
    if (!xml.readNextStartElement())
        return false;
    const Node root = ReadElement(xml);
    if (xml.hasError())
        return false;
    m_nodes.push_back(root);
    m_tables = {reinterpret_cast<const char16_t*>(m_texts.constData()), m_nodes.data(), m_attributes.data()};
    return true;
}

// Reads from the element's start to its end; its children go to the nodes after
// their own children.
UiFileReaderTree::Node UiFileReaderTree::ReadElement(QXmlStreamReader& xml)
{
    Node node;
    node.name = Keep(xml.name());
    const QXmlStreamAttributes attributes = xml.attributes();
    node.attributes = {uint32_t(m_attributes.size()), uint32_t(attributes.size())};
    for (const QXmlStreamAttribute& a : attributes)
        m_attributes.push_back({Keep(a.qualifiedName()), Keep(a.value())});
    std::vector<Node> children;
    QString text;
    for (;;) {
        // A malformed document gives Invalid, which ends the loop at each level in turn; Read then
        // finds hasError and answers false.
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement)
            children.push_back(ReadElement(xml));
        else if (token == QXmlStreamReader::Characters)
            text += xml.text();
        else if (token == QXmlStreamReader::EndElement || token == QXmlStreamReader::Invalid)
            break;
    }
    if (children.empty())
        node.text = Keep(text);
    // Nested calls have already appended their own children, so this element's go in as one
    // unbroken run. For <a><b><c/></b><d/></a>, c lands at 0, b and d at 1 and 2, and a at 3 with
    // children {1, 2}.
    node.children = {uint32_t(m_nodes.size()), uint32_t(children.size())};
    m_nodes.insert(m_nodes.end(), children.begin(), children.end());
    return node;
}

UiFileReaderTree::Range UiFileReaderTree::Keep(QStringView text)
{
    const Range range{uint32_t(m_texts.size()), uint32_t(text.size())};
    m_texts += text;
    return range;
}
