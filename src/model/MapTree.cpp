#include "model/MapTree.h"

#include <QHash>

#include <limits>

namespace {

inline bool isXmlSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\t';
}

inline bool isNameStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

inline bool isNameChar(char c)
{
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// Characters the plain form leaves out: a carriage return (line ends are
// normalised by a parser), controls, and the two non-characters U+FFFE and
// U+FFFF (EF BF BE, EF BF BF).
inline bool isRefused(const char *data, qsizetype at, qsizetype size)
{
    const uchar c = uchar(data[at]);
    if (c < 0x20)
        return c != '\n' && c != '\t';
    return c == 0xEF && at + 2 < size && uchar(data[at + 1]) == 0xBF
        && (uchar(data[at + 2]) == 0xBE || uchar(data[at + 2]) == 0xBF);
}

// The predefined entity at text[at] ('&' there), or 0 when there is none.
char entityAt(QByteArrayView text, qsizetype at, qsizetype &length)
{
    static const struct { QByteArrayView name; char character; } entities[] = {
        {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}};
    for (const auto &entity : entities) {
        if (text.sliced(at).startsWith(entity.name)) {
            length = entity.name.size();
            return entity.character;
        }
    }
    return 0;
}

} // namespace

bool MapNode::isElement() const
{
    return m_index >= 0 && m_tree->m_items[size_t(m_index)].name >= 0;
}

QString MapNode::nodeName() const
{
    if (m_index < 0)
        return QString();
    const int name = m_tree->m_items[size_t(m_index)].name;
    return name >= 0 ? m_tree->m_names[size_t(name)] : QStringLiteral("#text");
}

QString MapNode::nodeValue() const
{
    if (m_index < 0)
        return QString();
    const MapTree::Item &item = m_tree->m_items[size_t(m_index)];
    if (item.name >= 0)
        return QString();
    if (item.start < 0)
        return m_tree->m_texts[size_t(-1 - item.start)];
    const char *text = m_tree->m_utf8.constData() + item.start;
    return item.latin1 ? QString::fromLatin1(text, item.length) : QString::fromUtf8(text, item.length);
}

MapNode MapNode::firstChild() const
{
    return MapNode(m_tree, m_index < 0 ? -1 : m_tree->m_items[size_t(m_index)].firstChild);
}

MapNode MapNode::nextSibling() const
{
    return MapNode(m_tree, m_index < 0 ? -1 : m_tree->m_items[size_t(m_index)].nextSibling);
}

int MapNode::childCount() const
{
    return m_index < 0 ? 0 : m_tree->m_items[size_t(m_index)].childCount;
}

int MapTree::internName(QByteArrayView name)
{
    // Tags repeat all through a map: each is held once. The keys view the
    // held names, whose bytes stay where they are while the list grows.
    int &recent = m_recentNames[size_t(name.size() * 7 + uchar(name.front()) + 3 * uchar(name.back())) & 0xFF];
    if (recent >= 0 && m_nameBytes[size_t(recent)] == name)
        return recent;
    const auto found = m_nameIndex.constFind(name);
    if (found != m_nameIndex.constEnd()) {
        recent = found.value();
        return recent;
    }
    const int index = int(m_names.size());
    m_nameBytes.emplace_back(name.data(), name.size());
    m_names.push_back(QString::fromLatin1(m_nameBytes.back()));
    m_nameIndex.insert(QByteArrayView(m_nameBytes.back()), index);
    recent = index;
    return index;
}

int MapTree::appendItem(int parent, int name)
{
    const int index = int(m_items.size());
    m_items.emplace_back();
    m_items.back().name = name;
    if (parent >= 0) {
        Item &owner = m_items[size_t(parent)];
        if (owner.lastChild >= 0)
            m_items[size_t(owner.lastChild)].nextSibling = index;
        else
            owner.firstChild = index;
        owner.lastChild = index;
        ++owner.childCount;
    }
    return index;
}

bool MapTree::parse(const QByteArray &bytes)
{
    m_items.clear();
    m_names.clear();
    m_nameBytes.clear();
    m_nameIndex.clear();
    m_utf8.clear();
    m_texts.clear();
    m_recentNames.fill(-1);
    if (!read(bytes)) {
        m_items.clear();
        return false;
    }
    return true;
}

bool MapTree::read(const QByteArray &bytes)
{
    // Places in the text are 32 bits wide.
    if (bytes.startsWith("\xEF\xBB\xBF") || bytes.size() > std::numeric_limits<qint32>::max() / 2
        || !bytes.isValidUtf8())
        return false;
    m_utf8 = bytes;
    // A map file holds about one element or text per ten bytes.
    m_items.reserve(size_t(bytes.size() / 8));

    // Markup is ASCII; bytes of other characters occur only in texts.
    const QByteArrayView text(m_utf8);
    const char *data = text.data();
    const qsizetype size = text.size();
    std::vector<int> open;     // elements not yet closed, innermost last
    bool rootClosed = false;
    qsizetype at = 0;
    while (at < size) {
        if (data[at] != '<') {
            // A run of text up to the next tag.
            const qsizetype start = at;
            bool plain = true;     // no entity in it
            bool blank = true;     // XML white space alone
            bool ascii = false;    // an ASCII character other than white space in it
            bool other = false;    // a byte of a character beyond ASCII in it
            for (; at < size && data[at] != '<'; ++at) {
                const char c = data[at];
                if (isRefused(data, at, size))
                    return false;
                if (c == '&')
                    plain = false;
                else if (c == '>' && at - start >= 2 && data[at - 1] == ']' && data[at - 2] == ']')
                    return false;
                if (!isXmlSpace(c)) {
                    blank = false;
                    if (uchar(c) < 0x80)
                        ascii = true;
                    else
                        other = true;
                }
            }
            const QByteArrayView run = text.sliced(start, at - start);
            if (blank)
                continue;
            // Text outside the root, or of other white space alone (which
            // QDom may treat as blank), is left to QDom.
            if (open.empty() || (!ascii && QString::fromUtf8(run).trimmed().isEmpty()))
                return false;
            const int item = appendItem(open.back(), -1);
            if (plain) {
                m_items[size_t(item)].start = qint32(start);
                m_items[size_t(item)].length = qint32(run.size());
                m_items[size_t(item)].latin1 = !other;
            } else {
                QByteArray value;
                value.reserve(run.size());
                for (qsizetype i = 0; i < run.size();) {
                    if (run[i] != '&') {
                        value.append(run[i++]);
                        continue;
                    }
                    qsizetype length = 0;
                    const char character = entityAt(run, i, length);
                    if (!character)
                        return false;
                    value.append(character);
                    i += length;
                }
                m_items[size_t(item)].start = -1 - qint32(m_texts.size());
                m_texts.push_back(QString::fromUtf8(value));
            }
            continue;
        }

        // A tag: <name>, <name/> or </name>.
        ++at;
        const bool closing = at < size && data[at] == '/';
        if (closing)
            ++at;
        const qsizetype nameStart = at;
        if (at >= size || !isNameStart(data[at]))
            return false;
        while (at < size && isNameChar(data[at]))
            ++at;
        const QByteArrayView name = text.sliced(nameStart, at - nameStart);
        const bool empty = !closing && at < size && data[at] == '/';
        if (empty)
            ++at;
        if (at >= size || data[at] != '>')
            return false;
        ++at;

        if (closing) {
            if (open.empty() || m_nameBytes[size_t(m_items[size_t(open.back())].name)] != name)
                return false;
            open.pop_back();
            rootClosed = open.empty();
            continue;
        }
        if (rootClosed || (open.empty() && !m_items.empty()))
            return false;
        const int item = appendItem(open.empty() ? -1 : open.back(), internName(name));
        if (!empty)
            open.push_back(item);
        else if (open.empty())
            rootClosed = true;
    }
    return rootClosed && open.empty();
}
