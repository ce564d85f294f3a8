#include "model/MapTree.h"

#include "model/XmlLimits.h"

#include <QHash>
#include <QIODevice>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

inline bool isXmlSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\t';
}

// The place of the first character at or after `at` that is not XML white space.
qsizetype skipBlank(const char *data, qsizetype at, qsizetype size)
{
    while (at < size && isXmlSpace(data[at]))
        ++at;
    return at;
}

// What a byte is to the plain form, one table look-up per byte: the
// readers pass over every byte of a large map twice.
enum ByteClass : uchar {
    Blank = 1,      // XML white space
    Ascii = 2,      // an ASCII character other than white space
    High = 4,       // a byte of a character beyond ASCII
    Stop = 8,       // to look at on its own: '<', '&', '>', a control, 0xEF
    NameStart = 16, // may begin a name
    NameChar = 32,  // may go on a name
};

constexpr std::array<uchar, 256> makeByteClasses()
{
    std::array<uchar, 256> classes {};
    for (int c = 0; c < 256; ++c) {
        uchar k = 0;
        if (c == ' ' || c == '\n' || c == '\t')
            k = Blank;
        else if (c < 0x20)
            k = Stop;   // refused: a carriage return, the other controls
        else if (c < 0x80)
            k = Ascii;
        else
            k = High;
        if (c == '<' || c == '&' || c == '>' || c == 0xEF)
            k |= Stop;
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_')
            k |= NameStart | NameChar;
        if ((c >= '0' && c <= '9') || c == '-' || c == '.')
            k |= NameChar;
        classes[size_t(c)] = k;
    }
    return classes;
}

constexpr std::array<uchar, 256> ByteClasses = makeByteClasses();

inline uchar classOf(char c)
{
    return ByteClasses[uchar(c)];
}

inline bool isNameStart(char c)
{
    return classOf(c) & NameStart;
}

inline bool isNameChar(char c)
{
    return classOf(c) & NameChar;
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

// The run's text with its entities replaced; false when it holds an '&'
// that begins none of the predefined ones. Without a value only checked.
bool replaceEntities(QByteArrayView run, QByteArray *value)
{
    if (value)
        value->reserve(run.size());
    for (qsizetype i = 0; i < run.size();) {
        if (run[i] != '&') {
            if (value)
                value->append(run[i]);
            ++i;
            continue;
        }
        qsizetype length = 0;
        const char character = entityAt(run, i, length);
        if (!character)
            return false;
        if (value)
            value->append(character);
        i += length;
    }
    return true;
}

// Tags are short: compared in place, eight bytes at a time, rather than
// through a call.
inline bool sameBytes(const char *a, qsizetype aLength, const char *b, qsizetype bLength)
{
    if (aLength != bLength)
        return false;
    const auto same = [a, b](qsizetype at, auto word) {
        decltype(word) x;
        decltype(word) y;
        std::memcpy(&x, a + at, sizeof x);
        std::memcpy(&y, b + at, sizeof y);
        return x == y;
    };
    if (aLength >= 8) {
        // Whole words, then the last word, which may overlap the one before.
        for (qsizetype i = 0; i + 8 < aLength; i += 8) {
            if (!same(i, quint64()))
                return false;
        }
        return same(aLength - 8, quint64());
    }
    if (aLength >= 4)
        return same(0, quint32()) && same(aLength - 4, quint32());
    for (qsizetype i = 0; i < aLength; ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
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
    const char *text = m_tree->m_text + item.start;
    return item.latin1 ? QString::fromLatin1(text, item.length) : QString::fromUtf8(text, item.length);
}

bool MapNode::asciiValue(QByteArrayView *bytes) const
{
    if (m_index < 0)
        return false;
    const MapTree::Item &item = m_tree->m_items[size_t(m_index)];
    if (item.name >= 0 || item.start < 0 || !item.latin1)
        return false;
    *bytes = QByteArrayView(m_tree->m_text + item.start, item.length);
    return true;
}

qint64 MapNode::offset() const
{
    if (m_index < 0)
        return -1;
    return m_tree->m_base + m_tree->m_items[size_t(m_index)].start;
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

std::vector<int> &MapTree::tagCodes(const void *table) const
{
    // An element's children are read by one table, one after another.
    if (!m_tagCodes.empty() && m_tagCodes.back().first == table)
        return m_tagCodes.back().second;
    for (auto &codes : m_tagCodes) {
        if (codes.first == table)
            return codes.second;
    }
    m_tagCodes.emplace_back(table, std::vector<int>());
    return m_tagCodes.back().second;
}

int MapTree::internName(QByteArrayView name)
{
    // Tags repeat all through a map: each is held once. The keys view the
    // held names, whose bytes stay where they are while the list grows.
    RecentName &recent = m_recentNames[size_t(name.size() * 7 + uchar(name.front()) + 3 * uchar(name.back())) & 0xFF];
    // Short names are compared with the recent entry's own copy, without
    // going to the held name.
    const bool inside = name.size() <= qsizetype(sizeof recent.bytes);
    if (recent.index >= 0 && recent.length == name.size()) {
        const char *held = inside ? recent.bytes : m_nameBytes[size_t(recent.index)].constData();
        if (sameBytes(held, recent.length, name.data(), name.size()))
            return recent.index;
    }
    int index = -1;
    const auto found = m_nameIndex.constFind(name);
    if (found != m_nameIndex.constEnd()) {
        index = found.value();
    } else {
        index = int(m_names.size());
        m_nameBytes.emplace_back(name.data(), name.size());
        m_names.push_back(QString::fromLatin1(m_nameBytes.back()));
        m_nameIndex.insert(QByteArrayView(m_nameBytes.back()), index);
    }
    recent.index = index;
    recent.length = qint32(name.size());
    if (inside)
        std::memcpy(recent.bytes, name.data(), size_t(name.size()));
    return index;
}

Q_ALWAYS_INLINE int MapTree::appendItem(int parent, int name)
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

void MapTree::clearNodes()
{
    m_items.clear();
    m_texts.clear();
    m_open.clear();
}

bool MapTree::parse(const QByteArray &bytes)
{
    clearNodes();
    m_names.clear();
    m_nameBytes.clear();
    m_tagCodes.clear();
    m_nameIndex.clear();
    m_recentNames.fill(RecentName());
    m_utf8.clear();
    m_text = nullptr;
    m_base = 0;
    // Places in the text are 32 bits wide.
    if (bytes.startsWith("\xEF\xBB\xBF") || bytes.size() > std::numeric_limits<qint32>::max() / 2
        || !bytes.isValidUtf8())
        return false;
    // A copy of its own, which ends in '\0' (bytes from raw data need not).
    m_utf8 = QByteArray(bytes.constData(), bytes.size());
    m_text = m_utf8.constData();
    const char *data = m_utf8.constData();
    const qsizetype size = m_utf8.size();
    qsizetype at = skipBlank(data, 0, size);
    // The root element, then white space alone.
    if (at == size || readNode<true>(data, size, at, true, false) != Step::Node || skipBlank(data, at, size) != size) {
        clearNodes();
        return false;
    }
    return true;
}

// The text given to readNode is a QByteArray's, whose byte after the end is
// always '\0': a byte that ends every run (a control, not white space, no
// name character), so that the loops over a run need no check of the end
// of the text until they stop.
template<bool Build>
MapTree::Step MapTree::readNode(const char *data, qsizetype size, qsizetype &from, bool complete, bool inside)
{
    Q_ASSERT(data[size] == '\0');
    clearNodes();
    m_nonAscii = false;
    // Text that ends before the node does: refused at the end of the file,
    // read again with more text otherwise.
    const Step cut = complete ? Step::Refused : Step::More;
    // Markup is ASCII; bytes of other characters occur only in texts.
    const QByteArrayView text(data, size);
    qsizetype at = from;
    while (at < size) {
        if (data[at] != '<') {
            // Most runs are the line breaks and indents between tags,
            // inside an element: passed over at once.
            if (!m_open.empty() && (classOf(data[at]) & Blank)) {
                qsizetype blankEnd = at + 1;
                while (classOf(data[blankEnd]) & Blank)
                    ++blankEnd;
                if (blankEnd < size && data[blankEnd] == '<') {
                    at = blankEnd;
                    continue;
                }
            }
            // A run of text up to the next tag.
            const qsizetype start = at;
            bool plain = true;     // no entity in it
            uchar seen = 0;        // the classes of its bytes
            for (;;) {
                // The bytes that need no look of their own, in one sweep.
                uchar k = 0;
                while (!((k = classOf(data[at])) & Stop)) {
                    seen |= k;
                    ++at;
                }
                if (at >= size)
                    break;
                const char c = data[at];
                if (c == '<')
                    break;
                if (isRefused(data, at, size))
                    return Step::Refused;
                if (c == '&')
                    plain = false;
                else if (c == '>' && at - start >= 2 && data[at - 1] == ']' && data[at - 2] == ']')
                    return Step::Refused;
                seen |= k;
                ++at;
            }
            // A run at the end of the text may go on in the next part.
            if (at == size && !complete)
                return Step::More;
            const QByteArrayView run = text.sliced(start, at - start);
            const bool other = seen & High;    // a byte of a character beyond ASCII
            m_nonAscii |= other;
            if (!(seen & (Ascii | High))) {
                // XML white space alone.
                if (m_open.empty()) {
                    from = at;
                    return Step::Blank;
                }
                continue;
            }
            // Text outside the root, or of other white space alone (which
            // QDom may treat as blank), is left to QDom.
            if ((m_open.empty() && !inside) || (!(seen & Ascii) && QString::fromUtf8(run).trimmed().isEmpty()))
                return Step::Refused;
            if (!Build) {
                if (!plain && !replaceEntities(run, nullptr))
                    return Step::Refused;
            } else {
                const int item = appendItem(m_open.empty() ? -1 : m_open.back().item, -1);
                if (plain) {
                    m_items[size_t(item)].start = qint32(start);
                    m_items[size_t(item)].length = qint32(run.size());
                    m_items[size_t(item)].latin1 = !other;
                } else {
                    QByteArray value;
                    if (!replaceEntities(run, &value))
                        return Step::Refused;
                    m_items[size_t(item)].start = -1 - qint32(m_texts.size());
                    m_texts.push_back(QString::fromUtf8(value));
                }
            }
            if (m_open.empty()) {
                from = at;
                return Step::Node;
            }
            continue;
        }

        // A tag: <name>, <name/> or </name>.
        const qsizetype tagStart = at;
        ++at;
        if (at >= size)
            return cut;
        const bool closing = data[at] == '/';
        if (closing)
            ++at;
        const qsizetype nameStart = at;
        if (at >= size)
            return cut;
        if (!isNameStart(data[at]))
            return Step::Refused;
        while (isNameChar(data[at]))
            ++at;
        if (at >= size)
            return cut;
        const qsizetype nameLength = at - nameStart;
        const bool empty = !closing && data[at] == '/';
        if (empty && ++at >= size)
            return cut;
        if (data[at] != '>')
            return Step::Refused;
        ++at;

        if (closing) {
            if (m_open.empty()) {
                m_closedName = text.sliced(nameStart, nameLength);
                from = at;
                return Step::Close;
            }
            const Open &open = m_open.back();
            if (!sameBytes(data + open.nameStart, open.nameLength, data + nameStart, nameLength))
                return Step::Refused;
            m_open.pop_back();
        } else {
            // Deeper than a map nests is left to the reader that refuses it
            // with its reason, whether or not the file closes every level.
            const size_t level = m_open.size() + (inside ? 2 : 1);
            if (level > size_t(XmlLimits::MaxDepth))
                return Step::Refused;
            int item = -1;
            if (Build) {
                item = appendItem(m_open.empty() ? -1 : m_open.back().item,
                                  internName(text.sliced(nameStart, nameLength)));
                m_items[size_t(item)].start = qint32(tagStart);
            }
            if (!empty) {
                // Stored field by field: an entry built whole and copied in
                // is read back before its parts are written, a stall on
                // every start tag of the file.
                Open &open = m_open.emplace_back();
                open.item = item;
                open.nameStart = qint32(nameStart);
                open.nameLength = qint32(nameLength);
            }
        }
        if (m_open.empty()) {
            from = at;
            return Step::Node;
        }
    }
    return cut;
}

bool MapStream::fill()
{
    // A part of the file at a time; a node longer than the window doubles
    // it, so that reading it again costs no more than reading it once.
    if (m_complete)
        return false;
    // The text not yet read moves to the front; the window keeps its room,
    // so that reading on reuses the memory it has.
    const qsizetype kept = m_buffer.size() - m_at;
    if (m_at > 0) {
        std::memmove(m_buffer.data(), m_buffer.constData() + m_at, size_t(kept));
        m_buffer.truncate(kept);
        m_bufferBase += m_at;
        m_at = 0;
    }
    const qsizetype part = std::max(m_partBytes, kept);
    if (kept + part > std::numeric_limits<qint32>::max() / 2)
        return fail();
    if (m_buffer.capacity() < kept + part)
        m_buffer.reserve(2 * (kept + part));
    m_buffer.resize(kept + part);
    const qint64 read = m_device->read(m_buffer.data() + kept, part);
    m_buffer.resize(kept + std::max<qint64>(read, 0));
    if (read < 0) {
        m_complete = true;
        return fail();
    }
    m_complete = read == 0 || m_device->atEnd();
    return read > 0;
}

bool MapStream::start()
{
    m_buffer.clear();
    m_at = 0;
    m_bufferBase = 0;
    m_complete = m_ended = m_failed = false;
    m_tree.parse(QByteArray());
    fill();
    if (m_failed || m_buffer.startsWith("\xEF\xBB\xBF"))
        return fail();
    // White space, then the root's start tag.
    for (;;) {
        m_at = skipBlank(m_buffer.constData(), m_at, m_buffer.size());
        if (m_at < m_buffer.size() || !fill())
            break;
    }
    while (!m_complete && m_buffer.indexOf('>', m_at) < 0)
        fill();
    const char *data = m_buffer.constData();
    const qsizetype size = m_buffer.size();
    qsizetype at = m_at;
    if (m_failed || at >= size || data[at] != '<' || ++at >= size || !isNameStart(data[at]))
        return fail();
    const qsizetype nameStart = at;
    while (at < size && isNameChar(data[at]))
        ++at;
    const QByteArrayView name(data + nameStart, at - nameStart);
    const bool empty = at < size && data[at] == '/';
    if (empty)
        ++at;
    if (at >= size || data[at] != '>')
        return fail();
    m_rootName = m_tree.internName(name);
    m_at = at + 1;
    if (empty) {
        m_ended = true;
        return onlyBlankLeft() || fail();
    }
    return true;
}

QString MapStream::rootName() const
{
    return m_rootName >= 0 ? m_tree.m_names[size_t(m_rootName)] : QString();
}

bool MapStream::next()
{
    return advance<true>();
}

bool MapStream::skip()
{
    return advance<false>();
}

template<bool Build>
bool MapStream::advance()
{
    if (m_ended || m_failed)
        return false;
    for (;;) {
        if (m_at == m_buffer.size() && !fill()) {
            // The file ends inside the root element.
            return fail();
        }
        qsizetype at = m_at;
        switch (m_tree.readNode<Build>(m_buffer.constData(), m_buffer.size(), at, m_complete, true)) {
        case MapTree::Step::More:
            fill();
            if (m_failed)
                return false;
            continue;
        case MapTree::Step::Blank:
            m_at = at;
            continue;
        case MapTree::Step::Refused:
            m_tree.clearNodes();
            return fail();
        case MapTree::Step::Close:
            m_tree.clearNodes();
            if (m_tree.m_closedName != QByteArrayView(m_tree.m_nameBytes[size_t(m_rootName)]))
                return fail();
            m_at = at;
            m_ended = true;
            if (!onlyBlankLeft())
                return fail();
            return false;
        case MapTree::Step::Node: {
            // Markup is ASCII: a node's text is whole UTF-8 characters, and
            // a node of ASCII alone is UTF-8 as it stands.
            const QByteArrayView node(m_buffer.constData() + m_at, at - m_at);
            if (m_tree.m_nonAscii && !node.isValidUtf8()) {
                m_tree.clearNodes();
                return fail();
            }
            m_tree.m_text = m_buffer.constData();
            m_tree.m_base = m_bufferBase;
            m_at = at;
            return true;
        }
        }
    }
}

bool MapStream::onlyBlankLeft()
{
    for (;;) {
        const qsizetype size = m_buffer.size();
        if (skipBlank(m_buffer.constData(), m_at, size) != size)
            return false;
        m_at = size;
        if (!fill())
            return !m_failed;
    }
}
