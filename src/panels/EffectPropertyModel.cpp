/*
 * Presents the Qt properties of one effect as a flat two-column table, with a property's
 * meta-object index as its row. No values are cached: data() reads the effect on each call, and
 * effectChanged() tells the views to read again. A property's name gives its key, the key gives
 * its KeyKind, and valueData() and setData() both convert by that kind. setData() does not write
 * to the effect itself; it sends the converted value out through signalPropertyChanged.
 */
#include "panels/EffectPropertyModel.h"

#include "color/VTColor.h"
#include "panels/DurationText.h"
#include "panels/PropertyCaptions.h"
#include "show/ColorEntry.h"
#include "show/Effect.h"
#include "show/EffectType.h"
#include "show/effects/CycleTime.h"

#include <QColor>
#include <QFont>
#include <QMetaEnum>
#include <QMetaProperty>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
using M = EffectPropertyModel;

constexpr int LeftVCenter = Qt::AlignLeft | Qt::AlignVCenter;

// Bounds of the clamped properties.
constexpr int PercentMin = 1;
constexpr int PercentMax = 100;
constexpr int FpsMin = 1;
constexpr int FpsMax = 40;
constexpr double CenterLimit = 9999.0;
// What an effect holds: begin, end and fades are int milliseconds; a cycle
// runs at most LongestTypedSeconds.
constexpr double LongestTimeMs = std::numeric_limits<int>::max();

// How a value is converted for showing and typing. Plain covers the rest, which valueData() sorts
// out by key and effect type.
enum class KeyKind { Colour, Milliseconds, Seconds, Switch, Percent, Fps, Center, Plain };

KeyKind kindOf(int key)
{
    switch (key) {
    case M::m_fgColor: case M::m_bgColor: case M::m_color: case M::m_startcolor:
    case M::m_endcolor: case M::m_sparkleColor: case M::m_transparentColor:
        return KeyKind::Colour;
    case M::m_begin: case M::m_end: case M::m_fadein: case M::m_fadeout:
        return KeyKind::Milliseconds;
    case M::m_cycleTime: case M::m_time: case M::m_cycletime: case M::m_period:
        return KeyKind::Seconds;
    case M::m_reverse: case M::m_reverseDir: case M::m_reverseColor: case M::m_starttrans:
    case M::m_endtrans: case M::m_sparkleTransparency: case M::m_bgTransparency:
    case M::m_wrap: case M::m_fgTransparency: case M::m_smooth: case M::m_transparentEnabled:
    case M::m_preload: case M::m_rainbowDir: case M::m_cycleDir: case M::m_cw:
    case M::m_direction:
        return KeyKind::Switch;
    case M::m_decayRate: case M::m_density: case M::m_timeConstant:
        return KeyKind::Percent;
    case M::m_fps:
        return KeyKind::Fps;
    case M::m_centerX: case M::m_centerY:
        return KeyKind::Center;
    default:
        return KeyKind::Plain;
    }
}

// Milliseconds, taken as unsigned 32 bits, as a clock text.
QString timeText(qint64 ms)
{
    // 65500 ms gives 65.5 s and the text "1:05.50".
    return formatTime(float(quint32(ms)) / 1000.0f);
}

// Whole seconds only: the fraction of a typed time is dropped. False, and
// nothing written, for a text that is no duration.
bool typedMilliseconds(const QVariant &value, int *ms)
{
    // "1:30.7" parses to 90.7, is cut to 90 and becomes 90000; a time above 2147483647 ms is held
    // at that value.
    bool ok = false;
    const double seconds = parseTime(value.toString(), &ok);
    if (!ok)
        return false;
    // Exact in double far beyond the int range, so the clamp sees the true value.
    *ms = int(std::clamp(std::trunc(seconds) * 1000.0, 0.0, LongestTimeMs));
    return true;
}

// Unlike typedMilliseconds() this keeps the fraction: "1:30.5" gives 90.5. *seconds stays
// untouched when the text is refused.
bool typedSeconds(const QVariant &value, double *seconds)
{
    bool ok = false;
    const double typed = parseTime(value.toString(), &ok);
    if (!ok)
        return false;
    *seconds = boundedSeconds(typed);
    return true;
}

// A colour of either kind an effect declares, as the table shows it.
VTColor asVTColor(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QColor>())
        return VTColor(value.value<QColor>());
    return value.value<VTColor>();
}

// The part after the last "/", or "Browse..." when there is none.
QString fileNameText(const QString &path)
{
    // Without a slash lastIndexOf() gives -1 and the whole path is kept; "shots/" leaves nothing
    // and reads as the Browse text.
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    return name.isEmpty() ? QString(PropertyValueTexts::Browse) : name;
}

bool hasNoFlags(const char *name)
{
    static constexpr const char *Names[] = {"m_loadButton", "m_totalTime", "m_palette",
                                            "m_imageFile",  "m_imageSize", "m_frameCount",
                                            "m_outputSize"};
    return std::any_of(std::begin(Names), std::end(Names),
                       [name](const char *n) { return qstrcmp(n, name) == 0; });
}
} // namespace

// The effect becomes the QObject parent and deletes the model with itself. A null effect leaves
// m_metaObject null, which makes a table without rows.
EffectPropertyModel::EffectPropertyModel(Effect *effect)
    : QAbstractItemModel(effect)
    , m_effect(effect)
    , m_metaObject(effect ? effect->metaObject() : nullptr)
{
    for (const auto &[name, label] : PropertyCaptions::Labels)
        m_labels.insert(QLatin1String(name), label);
}

int EffectPropertyModel::keyOf(const char *propertyName)
{
    // Enumerators are spelled like the properties, so the property name finds its key; a name
    // outside the enum gives -1, which kindOf() takes as Plain.
    static const QMetaEnum keys = QMetaEnum::fromType<members>();
    return keys.keyToValue(propertyName);
}

QModelIndex EffectPropertyModel::index(int row, int column, const QModelIndex &) const
{
    // No range check here, so data(), setData() and flags() check the row themselves.
    return createIndex(row, column);
}

QModelIndex EffectPropertyModel::parent(const QModelIndex &) const
{
    return {};
}

int EffectPropertyModel::rowCount(const QModelIndex &) const
{
    // Counts inherited properties too, and they come first.
    return m_metaObject ? m_metaObject->propertyCount() : 0;
}

int EffectPropertyModel::columnCount(const QModelIndex &) const
{
    return 2;
}

void EffectPropertyModel::effectChanged()
{
    const int rows = rowCount();
    // Without rows there is no last cell to name, so no signal goes out.
    if (rows > 0)
        emit dataChanged(index(0, 0), index(rows - 1, columnCount() - 1));
}

QVariant EffectPropertyModel::data(const QModelIndex &index, int role) const
{
    // Also covers a null effect: rowCount() is then 0, so m_metaObject and m_effect are not
    // touched.
    if (index.row() < 0 || index.column() < 0 || !index.model() || index.row() >= rowCount())
        return {};
    const QMetaProperty property = m_metaObject->property(index.row());
    const QVariant value = property.read(m_effect);
    const int key = keyOf(property.name());

    switch (role) {
    case Qt::TextAlignmentRole:
        return LeftVCenter;
    case Qt::DecorationRole:
    case Qt::CheckStateRole:
        // An empty answer for other types keeps the view from drawing a check box there.
        if (index.column() != 0 && qstrcmp(property.typeName(), "bool") == 0)
            return value.toBool() ? int(Qt::Checked) : int(Qt::Unchecked);
        return {};
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::ToolTipRole:
        break;
    default:
        return {};
    }

    if (index.column() == 0) {
        const auto label = m_labels.constFind(QLatin1String(property.name()));
        if (label != m_labels.cend()) {
            // The cycle count has a tool tip of its own; other labelled properties repeat the
            // label there.
            if (role == Qt::ToolTipRole && key == m_cycleCount)
                return QString(PropertyCaptions::CycleCountToolTip);
            return *label;
        }
    }
    return valueData(key, value, role);
}

QVariant EffectPropertyModel::valueData(int key, const QVariant &value, int role) const
{
    // The kinds settled here return at once; only Plain goes on to the switch by key below.
    switch (kindOf(key)) {
    case KeyKind::Colour:
        if (role == Qt::ToolTipRole)
            return asVTColor(value).rgbName8();
        // The sparkle-group effect holds QColor values; the table shows every
        // colour as a VTColor so that all colour cells paint and edit alike.
        return QVariant::fromValue(asVTColor(value));
    case KeyKind::Milliseconds:
        return timeText(value.toInt());
    case KeyKind::Seconds: {
        // The property is read as text, so a stored 90 and a stored "1:30" would mean the same. ok
        // goes unread because a text that is no duration gives 0.
        bool ok = false;
        return timeText(CycleTime::ms(parseTime(value.toString(), &ok)));
    }
    case KeyKind::Switch:
        // The check box from CheckStateRole shows the state, so the cell has no text.
        return {};
    case KeyKind::Percent:
        // Only the editor gets the clamped value: a stored 0 shows as 0 but opens in the editor as
        // 1.
        if (role == Qt::EditRole)
            return std::clamp(value.toInt(), PercentMin, PercentMax);
        return value;
    case KeyKind::Fps:
        // Clamped for display, editing and tool tip alike, so a stored 60 shows as 40.
        return std::clamp(value.toInt(), FpsMin, FpsMax);
    case KeyKind::Center:
        if (role == Qt::EditRole)
            return std::clamp(value.toDouble(), -CenterLimit, CenterLimit);
        return value;
    case KeyKind::Plain:
        break;
    }

    using namespace PropertyValueTexts;
    const int type = m_effect->typeId();
    switch (key) {
    case m_totalTime:
        return role == Qt::EditRole ? value : QVariant(timeText(value.toLongLong()));
    case m_loadButton:
        if (role == Qt::ToolTipRole)
            return QString(PropertyCaptions::ClickToLoad);
        // For these two effect types the edit role keeps the load text, by which
        // EffectItemDelegate recognises the button; only the display text turns to reload.
        if (type == int(EffectType::Animation))
            return QString(role == Qt::DisplayRole && value.toBool() ? ReloadAnimation : LoadAnimation);
        if (type == int(EffectType::ImageScroll))
            return QString(role == Qt::DisplayRole && value.toBool() ? ReloadImage : LoadImage);
        if (role == Qt::EditRole)
            return value;
        return fileNameText(value.toString());
    case m_animationDir:
    case m_imageFile: {
        // Gives the delegate a fixed marker instead of the path, so that it can tell folder rows
        // from file rows.
        if (role == Qt::EditRole)
            return QString(key == m_animationDir ? AnimationType : ImageType);
        const QString path = value.toString();
        // The cell shows the bare name and the tool tip the full path.
        if (role == Qt::DisplayRole)
            return fileNameText(path);
        return path.isEmpty() ? QString(Browse) : path;
    }
    default:
        return value;
    }
}

bool EffectPropertyModel::setData(const QModelIndex &index, const QVariant &value, int)
{
    if (index.row() < 0 || index.column() < 0 || !index.model() || index.row() >= rowCount())
        return false;
    const QMetaProperty property = m_metaObject->property(index.row());
    const int key = keyOf(property.name());
    QVariant converted = value;
    switch (kindOf(key)) {
    case KeyKind::Milliseconds: {
        // A text that is no time is refused: the cell keeps the effect's value.
        int ms = 0;
        if (!typedMilliseconds(value, &ms))
            return false;
        converted = ms;
        break;
    }
    case KeyKind::Seconds: {
        double seconds = 0.0;
        if (!typedSeconds(value, &seconds))
            return false;
        converted = seconds;
        break;
    }
    case KeyKind::Percent:
        // Text that is no number converts to 0 and so becomes 1; 250 becomes 100.
        converted = std::clamp(value.toInt(), PercentMin, PercentMax);
        break;
    case KeyKind::Fps:
        converted = std::clamp(value.toInt(), FpsMin, FpsMax);
        break;
    case KeyKind::Center:
        converted = std::clamp(value.toDouble(), -CenterLimit, CenterLimit);
        break;
    case KeyKind::Colour:
        // A colour picked for a QColor property goes back as a QColor.
        if (property.metaType() == QMetaType::fromType<QColor>()
            && value.metaType() == QMetaType::fromType<VTColor>())
            converted = value.value<VTColor>().toQColor();
        break;
    // Switches and plain values go on as they came; the standard delegate sends a check box as a
    // Qt::CheckState, not a bool.
    default:
        break;
    }
    // The name still tells properties apart when their key is -1.
    emit signalPropertyChanged(m_effect, converted, key, QString::fromLatin1(property.name()));
    return true;
}

QVariant EffectPropertyModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal)
        return PropertyTableTexts::headerText(section);
    if (role == Qt::FontRole) {
        QFont font;
        font.setWeight(QFont::Bold);
        return font;
    }
    if (role == Qt::TextAlignmentRole && orientation == Qt::Horizontal
        && (section == 0 || section == 1))
        return LeftVCenter;
    return {};
}

Qt::ItemFlags EffectPropertyModel::flags(const QModelIndex &index) const
{
    // The name column and row 1 are never editable; the row range also keeps a null m_metaObject
    // out.
    if (index.column() == 0 || index.row() == 1 || index.row() < 0 || index.row() >= rowCount())
        return Qt::NoItemFlags;
    const QMetaProperty property = m_metaObject->property(index.row());
    // Bool cells toggle through their check box and open no editor.
    if (qstrcmp(property.typeName(), "bool") == 0)
        return Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
    if (hasNoFlags(property.name()))
        return Qt::NoItemFlags;
    return Qt::ItemIsEditable | Qt::ItemIsEnabled;
}
