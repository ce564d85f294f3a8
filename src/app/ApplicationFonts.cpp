/*
 * Adds the compiled-in font files to Qt's font database before it reads the list of families, so a
 * family that one of those files brings is found there and gets no substitute.
 */
#include "ApplicationFonts.h"

#include "AppConstants.h"

#include <QDebug>
#include <QDir>
#include <QFont>
#include <QFontDatabase>

int loadApplicationFonts()
{
    int loaded = 0;
    const QDir folder(AppResources::FontFolder);
    const QStringList files = folder.entryList(QDir::Files, QDir::NoSort);
    for (const QString &file : files) {
        if (QFontDatabase::addApplicationFont(AppResources::FontFolder + file) == -1)
            qDebug().noquote() << ApplicationFonts::FailedToAddFont + file;
        else
            ++loaded;
    }

    const QStringList families = QFontDatabase::families();
    for (const ApplicationFonts::Substitute &entry : ApplicationFonts::Substitutes) {
        const QString family = QString::fromLatin1(entry.family);
        // The comparison ignores case: an installed "poppins" is enough to leave "Poppins" alone.
        if (!families.contains(family, Qt::CaseInsensitive))
            QFont::insertSubstitution(family, QString::fromLatin1(entry.substitute));
    }
    return loaded;
}
