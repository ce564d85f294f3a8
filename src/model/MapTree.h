#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <array>
#include <vector>

class MapTree;

// One node of a MapTree, read through the part of QDomNode's interface that
// the map readers use, with the same answers QDom gives for the same text.
class MapNode
{
public:
    MapNode() = default;
    MapNode(const MapTree *tree, int index) : m_tree(tree), m_index(index) {}

    bool isNull() const { return m_index < 0; }
    bool isElement() const;
    // An element's tag; "#text" for a text node, as in QDom.
    QString nodeName() const;
    // A text node's text; null for an element, as in QDom.
    QString nodeValue() const;
    MapNode firstChild() const;
    MapNode nextSibling() const;
    int childCount() const;

private:
    const MapTree *m_tree = nullptr;
    int m_index = -1;
};

// A map file read into one flat array of elements and texts, in a fraction
// of the time and memory of a QDomDocument.
//
// It reads only the plain form a map file takes: UTF-8 without a byte order
// mark, elements without attributes, text with the five predefined entities,
// no declaration, doctype, comment, CDATA or processing instruction, no
// carriage return. Text of XML white space alone is dropped, as QDom drops
// it. Anything else, including every malformed file, is refused, and the
// caller reads the file through QDom, which gives its answers and messages.
class MapTree
{
public:
    bool parse(const QByteArray &bytes);
    // The root element; null before a successful parse.
    MapNode root() const { return MapNode(this, m_items.empty() ? -1 : 0); }

private:
    friend class MapNode;
    struct Item
    {
        int name = -1;        // index into m_names; -1 for a text
        int firstChild = -1;
        int lastChild = -1;
        int nextSibling = -1;
        int childCount = 0;
        // A text's UTF-8 bytes: in m_utf8, or the text in m_texts[-1 - start]
        // when entities had to be replaced. Made into a QString only when
        // asked, so that the tree itself holds no string per text.
        qint32 start = 0;
        qint32 length = 0;
        bool latin1 = false;  // ASCII alone: read without UTF-8 decoding
    };

    bool read(const QByteArray &bytes);
    int internName(QByteArrayView name);
    int appendItem(int parent, int name);

    std::vector<Item> m_items;
    QByteArray m_utf8;
    std::vector<QString> m_texts;
    std::vector<QString> m_names;
    std::vector<QByteArray> m_nameBytes;     // the same names, ASCII
    QHash<QByteArrayView, int> m_nameIndex;
    // The name last found for a few hashes of length and end characters:
    // the same tags come back in the same order, element after element.
    std::array<int, 256> m_recentNames {};
};
