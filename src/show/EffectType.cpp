/*
 * Translates effect type values to icons and names to type values. One constant table, with each
 * type's row at the index of its value, feeds two hashes, each built on its first use and only
 * read afterwards. The two lookups by name differ only in what an unknown name gives.
 */
#include "show/EffectType.h"

#include "show/ShowConstants.h"

#include <QHash>

#include <array>

namespace {

// The fields are filled by position, the name first; a row out of place would give its name
// another type value.
struct TypeRow
{
    QLatin1String name;
    QLatin1String icon;
};

// Indexed by type value.
constexpr std::array<TypeRow, EffectTypeCount> Rows = {{
    {EffectTypeNames::FixedColor, EffectIcons::FixedColor},
    {EffectTypeNames::ChasingRainbow, EffectIcons::Chase},
    {EffectTypeNames::CrossFade, EffectIcons::CrossFade},
    {EffectTypeNames::CustomRainbow, EffectIcons::ChasingNode},
    {EffectTypeNames::WhiteFixedColor, EffectIcons::WhiteWash},
    {EffectTypeNames::Animation, EffectIcons::Video},
    {EffectTypeNames::ImageScroll, EffectIcons::ImageFade},
    {EffectTypeNames::Meta, EffectIcons::Sparkle},
    {EffectTypeNames::RandomColor, EffectIcons::RandomColor},
    {EffectTypeNames::Sparkle, EffectIcons::Sparkle},
    {EffectTypeNames::SparkleGroup, EffectIcons::Sparkle},
    {EffectTypeNames::Streak, EffectIcons::Streak},
    {EffectTypeNames::Sweep, EffectIcons::Sweep},
    {EffectTypeNames::WhiteCrossFade, EffectIcons::Sparkle},
    {EffectTypeNames::XYBurst, EffectIcons::Burst},
    {EffectTypeNames::XYSpiral, EffectIcons::Spiral},
    {EffectTypeNames::Text, EffectIcons::Text},
    {EffectTypeNames::Selection, EffectIcons::Sparkle},
}};

// The name is the key, so two rows with the same name would leave only the later type to be found.
const QHash<QString, int> &typeNameTable()
{
    static const QHash<QString, int> table = [] {
        QHash<QString, int> hash;
        hash.reserve(EffectTypeCount);
        for (int type = 0; type < EffectTypeCount; ++type)
            hash.insert(Rows[type].name, type);
        return hash;
    }();
    return table;
}

const QHash<int, QString> &iconTable()
{
    static const QHash<int, QString> table = [] {
        QHash<int, QString> hash;
        hash.reserve(EffectTypeCount);
        for (int type = 0; type < EffectTypeCount; ++type)
            hash.insert(type, Rows[type].icon);
        return hash;
    }();
    return table;
}

} // namespace

QString getEffectTypeIcon(int type)
{
    // A value without a row, such as -1, gives a null string here, where indexing the rows would
    // read outside them.
    return iconTable().value(type);
}

QStringList getEffectTypeNames()
{
    return typeNameTable().keys();
}

int getEffectTypeFromName(const QString &typeName)
{
    // A caller cannot tell an unknown name from type 0 here; findEffectType keeps the two apart.
    return typeNameTable().value(typeName, 0);
}

int findEffectType(const QString &typeName)
{
    return typeNameTable().value(typeName, -1);
}
