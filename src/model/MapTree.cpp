#include "model/MapTree.h"

#include <QHash>
#include <QStringDecoder>

#include <limits>

namespace {

inline bool isXmlSpace(char16_t c)
{
    return c == u' ' || c == u'\n' || c == u'\t';
}

inline bool isNameStart(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
}

inline bool isNameChar(char16_t c)
{
    return isNameStart(c) || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.';
}

// Characters the plain form leaves out: a carriage return (line ends are
// normalised by a parser), controls, and the two non-characters.
inline bool isRefused(char16_t c)
{
    return (c < 0x20 && c != u'\n' && c != u'\t') || c == 0xFFFE || c == 0xFFFF;
}

// The predefined entity at text[at] ('&' there), or 0 when there is none.
char16_t entityAt(QStringView text, qsizetype at, qsizetype &length)
{
    static const struct { QStringView name; char16_t character; } entities[] = {
        {u"&lt;", u'<'}, {u"&gt;", u'>'}, {u"&amp;", u'&'}, {u"&quot;", u'"'}, {u"&apos;", u'\''}};
    for (const auto &entity : entities) {
        if (text.mid(at).startsWith(entity.name)) {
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
    return QString(m_tree->m_text.constData() + item.start, item.length);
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

int MapTree::internName(QStringView name)
{
    // Tags repeat all through a map: each is held once. The keys view the
    // held names, whose text stays where it is while the list grows.
    int &recent = m_recentNames[size_t(name.size() * 7 + name.front().unicode() + 3 * name.back().unicode()) & 0xFF];
    if (recent >= 0 && m_names[size_t(recent)] == name)
        return recent;
    const auto found = m_nameIndex.constFind(name);
    if (found != m_nameIndex.constEnd()) {
        recent = found.value();
        return recent;
    }
    const int index = int(m_names.size());
    m_names.emplace_back(name.toString());
    m_nameIndex.insert(QStringView(m_names.back()), index);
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
    m_nameIndex.clear();
    m_text.clear();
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
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return false;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    m_text = decoder(bytes);
    // Places in the text are 32 bits wide.
    if (decoder.hasError() || m_text.size() > std::numeric_limits<qint32>::max() / 2)
        return false;
    // A map file holds about one element or text per ten bytes.
    m_items.reserve(size_t(bytes.size() / 8));

    const QStringView text(m_text);
    const qsizetype size = text.size();
    std::vector<int> open;     // elements not yet closed, innermost last
    bool rootClosed = false;
    qsizetype at = 0;
    while (at < size) {
        if (text[at] != u'<') {
            // A run of text up to the next tag.
            const qsizetype start = at;
            bool plain = true;     // no entity in it
            bool blank = true;     // XML white space alone
            for (; at < size && text[at] != u'<'; ++at) {
                const char16_t c = text[at].unicode();
                if (isRefused(c))
                    return false;
                if (c == u'&')
                    plain = false;
                else if (c == u'>' && at - start >= 2 && text[at - 1] == u']' && text[at - 2] == u']')
                    return false;
                if (!isXmlSpace(c))
                    blank = false;
            }
            const QStringView run = text.mid(start, at - start);
            if (blank)
                continue;
            // Text outside the root, or of other white space alone (which
            // QDom may treat as blank), is left to QDom.
            if (open.empty() || run.trimmed().isEmpty())
                return false;
            const int item = appendItem(open.back(), -1);
            if (plain) {
                m_items[size_t(item)].start = qint32(start);
                m_items[size_t(item)].length = qint32(run.size());
            } else {
                QString value;
                value.reserve(run.size());
                for (qsizetype i = 0; i < run.size();) {
                    if (run[i] != u'&') {
                        value.append(run[i++]);
                        continue;
                    }
                    qsizetype length = 0;
                    const char16_t character = entityAt(run, i, length);
                    if (!character)
                        return false;
                    value.append(QChar(character));
                    i += length;
                }
                m_items[size_t(item)].start = -1 - qint32(m_texts.size());
                m_texts.push_back(std::move(value));
            }
            continue;
        }

        // A tag: <name>, <name/> or </name>.
        ++at;
        const bool closing = at < size && text[at] == u'/';
        if (closing)
            ++at;
        const qsizetype nameStart = at;
        if (at >= size || !isNameStart(text[at].unicode()))
            return false;
        while (at < size && isNameChar(text[at].unicode()))
            ++at;
        const QStringView name = text.mid(nameStart, at - nameStart);
        const bool empty = !closing && at < size && text[at] == u'/';
        if (empty)
            ++at;
        if (at >= size || text[at] != u'>')
            return false;
        ++at;

        if (closing) {
            if (open.empty() || m_names[size_t(m_items[size_t(open.back())].name)] != name)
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
