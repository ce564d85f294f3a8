#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QByteArrayView>

#include <array>
#include <vector>

class MapTree;
class QIODevice;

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
    // A text node's bytes where they are ASCII as written (no entity in
    // them): nodeValue() without making the string. False otherwise.
    bool asciiValue(QByteArrayView *bytes) const;
    // Where an element begins in the text read: the byte offset of its '<'.
    qint64 offset() const;
    MapNode firstChild() const;
    MapNode nextSibling() const;
    int childCount() const;
    // The code a reader's tag table gives the element's tag (-1: none),
    // asked of lookup(tag name) once per tag name and table for the whole
    // read: a map repeats a few dozen tags hundreds of thousands of times.
    template<typename Lookup>
    int tagCode(const void *table, Lookup lookup) const;

private:
    const MapTree *m_tree = nullptr;
    int m_index = -1;
};

// A map file read into one flat array of elements and texts, in a fraction
// of the time and memory of a QDomDocument.
//
// It reads only the plain form a map file takes: UTF-8 without a byte order
// mark (the map reader decodes a file in another encoding to that first),
// elements without attributes, text with the five predefined entities,
// no declaration, doctype, comment, CDATA or processing instruction, no
// carriage return, elements nested no deeper than XmlLimits::MaxDepth. Text
// of XML white space alone is dropped, as QDom drops it. Anything else,
// including every malformed file, is refused, and the
// caller reads the file through QDom, which gives its answers and messages.
class MapTree
{
public:
    bool parse(const QByteArray &bytes);
    // The root element; null before a successful parse. Read by MapStream,
    // the node read last.
    MapNode root() const { return MapNode(this, m_items.empty() ? -1 : 0); }

private:
    friend class MapNode;
    friend class MapStream;
    struct Item
    {
        int name = -1;        // index into m_names; -1 for a text
        int firstChild = -1;
        int lastChild = -1;
        int nextSibling = -1;
        int childCount = 0;
        // A text's UTF-8 bytes: at m_text + start, or the text in
        // m_texts[-1 - start] when entities had to be replaced. Made into a
        // QString only when asked, so that the tree holds no string per text.
        // An element's '<' is at m_text + start.
        qint32 start = 0;
        qint32 length = 0;
        bool latin1 = false;  // ASCII alone: read without UTF-8 decoding
    };

    // What reading the next node from a place in the text found.
    enum class Step {
        Node,      // a node, with everything in it, appended as the tree's root
        Blank,     // text of XML white space alone, passed over
        Close,     // an end tag (its name in m_closedName)
        More,      // the text ends inside the node: the rest is still to come
        Refused,   // not in the plain form
    };
    // Reads one node at `at`, a run of text or an element with everything in
    // it, into the emptied tree. `complete`: the text given is the rest of
    // the file. `inside`: the node lies within the root element, where text
    // other than white space is allowed. Without Build the node is only
    // checked, as strictly, and the tree stays empty: a pass that counts.
    template<bool Build>
    Step readNode(const char *data, qsizetype size, qsizetype &at, bool complete, bool inside);
    void clearNodes();
    int internName(QByteArrayView name);
    int appendItem(int parent, int name);

    std::vector<Item> m_items;
    QByteArray m_utf8;                       // the text parse() read
    const char *m_text = nullptr;            // the text the items lie in
    qint64 m_base = 0;                       // the offset of m_text in the whole text
    // The codes of the names (by index; Unknown not yet asked) per tag table.
    static constexpr int UnknownCode = -2;
    std::vector<int> &tagCodes(const void *table) const;
    mutable std::vector<std::pair<const void *, std::vector<int>>> m_tagCodes;
    std::vector<QString> m_texts;
    std::vector<QString> m_names;
    std::vector<QByteArray> m_nameBytes;     // the same names, ASCII
    QHash<QByteArrayView, int> m_nameIndex;
    // The name last found for a few hashes of length and end characters:
    // the same tags come back in the same order, element after element.
    struct RecentName
    {
        int index = -1;
        qint32 length = 0;
        char bytes[24] = {};
    };
    std::array<RecentName, 256> m_recentNames {};
    // Elements not yet closed, innermost last: the item (-1 while only
    // checking) and where its name lies in the text being read.
    struct Open
    {
        int item;
        qint32 nameStart;
        qint32 nameLength;
    };
    std::vector<Open> m_open;
    QByteArrayView m_closedName;
    // The node read last holds a byte of a character beyond ASCII: only
    // then need its text be checked as UTF-8.
    bool m_nonAscii = false;
};

template<typename Lookup>
int MapNode::tagCode(const void *table, Lookup lookup) const
{
    const int name = m_index < 0 ? -1 : m_tree->m_items[size_t(m_index)].name;
    if (name < 0)
        return -1;
    std::vector<int> &codes = m_tree->tagCodes(table);
    if (codes.size() <= size_t(name))
        codes.resize(m_tree->m_names.size(), MapTree::UnknownCode);
    int &code = codes[size_t(name)];
    if (code == MapTree::UnknownCode)
        code = lookup(m_tree->m_names[size_t(name)]);
    return code;
}

// A map file read from a device one child of its root element at a time,
// each child into a small MapTree: reading holds one child and a window of
// the file, never the whole file or its tree. It takes the plain form
// MapTree takes and refuses, as it does, anything else.
class MapStream
{
public:
    // The file is read partBytes at a time (more where one child is longer).
    static constexpr qsizetype DefaultPartBytes = qsizetype(1) << 20;
    explicit MapStream(QIODevice *device, qsizetype partBytes = DefaultPartBytes)
        : m_device(device), m_partBytes(partBytes > 0 ? partBytes : 1)
    {
    }
    // Reads up to the root element's start tag; false when the file does
    // not begin in the plain form.
    bool start();
    // The root element's tag.
    QString rootName() const;
    // The next child of the root element, as tree().root(); false at the
    // root's end, or when the file leaves the plain form (failed()).
    bool next();
    // The same, checking the child as strictly without building its tree
    // (tree() stays empty): for a pass that only counts the children.
    bool skip();
    const MapTree &tree() const { return m_tree; }
    // The file left the plain form, or could not be read.
    bool failed() const { return m_failed; }

private:
    // Keeps the text not yet read and appends the next part of the file;
    // false when nothing is left to read.
    bool fill();
    // The rest of the file after the root element: white space alone.
    bool onlyBlankLeft();
    template<bool Build>
    bool advance();
    bool fail()
    {
        m_failed = true;
        return false;
    }

    QIODevice *m_device;
    qsizetype m_partBytes;
    QByteArray m_buffer;
    qsizetype m_at = 0;
    qint64 m_bufferBase = 0;   // the offset of the buffer's start in the file's text
    bool m_complete = false;   // the buffer holds the end of the file
    bool m_ended = false;
    bool m_failed = false;
    int m_rootName = -1;
    MapTree m_tree;
};
