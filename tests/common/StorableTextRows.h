#pragma once

#include <QString>
#include <QtTest>

// Rows of texts that a file may or may not carry (column "inner", a few
// characters) and whether a text stored in an XML file keeps them (column
// "kept"): what XML cannot carry never stays; control characters that XML
// carries stay only where the rule keeps them (texts of the map file), not
// in names kept on one line (the colour library's).
namespace StorableTextRows {

enum class Controls { Dropped, Kept };

inline void add(Controls controls)
{
    QTest::addColumn<QString>("inner");
    QTest::addColumn<bool>("kept");
    const auto row = [](const QString &inner, bool kept) {
        QString label;
        for (const QChar c : inner)
            label += QStringLiteral("U+%1 ").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        QTest::newRow(qPrintable(label.trimmed())) << inner << kept;
    };
    const bool keepsControls = controls == Controls::Kept;
    for (char16_t c = 0; c < 0x20; ++c)
        row(QString(QChar(c)), keepsControls && (c == u'\t' || c == u'\n' || c == u'\r'));
    row(QStringLiteral("\r\n\t"), keepsControls);
    for (char16_t c = 0x7F; c < 0xA0; ++c)
        row(QString(QChar(c)), keepsControls);
    for (char16_t c : {0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0xFFFE, 0xFFFF})
        row(QString(QChar(c)), false);
    row(QString(QChar(0xDE00)) + QChar(0xD83D), false); // a pair the wrong way round
    row(QStringLiteral("\u00e9\u00a0"), true);
    for (char16_t c : {0x00A0, 0x2028, 0xFDD0, 0xFFFD})
        row(QString(QChar(c)), true);
    row(QString::fromUcs4(U"\U0001F600"), true);
    row(QString::fromUcs4(U"\U0001FFFE"), true);
    row(QString::fromUcs4(U"\U0010FFFF"), true);
    row(QStringLiteral("<&>]]>"), true);
}

// The current row's text between two others: as a test makes it, and as
// it is stored.
class Between
{
public:
    Between()
    {
        QFETCH(QString, inner);
        QFETCH(bool, kept);
        m_inner = inner;
        m_kept = kept;
    }
    QString made(const char *before, const char *after) const
    {
        return QLatin1String(before) + m_inner + QLatin1String(after);
    }
    QString stored(const char *before, const char *after) const
    {
        return m_kept ? made(before, after) : QLatin1String(before) + QLatin1String(after);
    }

private:
    QString m_inner;
    bool m_kept = false;
};

} // namespace StorableTextRows
