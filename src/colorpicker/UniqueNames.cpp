#include "colorpicker/UniqueNames.h"

#include "colorpicker/ColorLibraryConstants.h"

QString numberedName(const QString &base, int number)
{
    // In one step: a "%1" that the name itself holds is text, not a place
    // for the number.
    return QString::fromLatin1(ColorLibraryConstants::UniqueNamePattern).arg(base, QString::number(number));
}

void UniqueNames::add(const QString &name)
{
    ++m_counts[name];
}

void UniqueNames::remove(const QString &name)
{
    const auto it = m_counts.find(name);
    if (it == m_counts.end())
        return;
    if (--it.value() == 0)
        m_counts.erase(it);
    // "base n" is free again: lower the hint of its base.
    const int blank = name.lastIndexOf(QLatin1Char(' '));
    if (blank < 0)
        return;
    bool ok = false;
    const int number = QStringView(name).mid(blank + 1).toInt(&ok);
    if (!ok)
        return;
    const auto hint = m_hints.find(name.left(blank));
    if (hint != m_hints.end() && number < hint.value())
        hint.value() = std::max(number, ColorLibraryConstants::FirstUniqueNumber);
}

void UniqueNames::clear()
{
    m_counts.clear();
    m_hints.clear();
}

QString UniqueNames::uniqueName(const QString &name) const
{
    if (!contains(name))
        return name;
    int &hint = m_hints[name];
    hint = std::max(hint, ColorLibraryConstants::FirstUniqueNumber);
    QString candidate = numberedName(name, hint);
    while (contains(candidate))
        candidate = numberedName(name, ++hint);
    return candidate;
}
