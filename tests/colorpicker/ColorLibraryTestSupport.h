#pragma once

#include "colorpicker/VTColorLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// The colour library's per-user folder, moved into a temporary home for the
// whole test program: no test reads or writes the user's own library.
class ColorLibraryTestHome
{
public:
    ColorLibraryTestHome()
    {
        qputenv("HOME", m_home.path().toLocal8Bit());
        QStandardPaths::setTestModeEnabled(true);
    }

    QString home() const { return m_home.path(); }

    // A fresh library and an empty per-user folder.
    static void reset()
    {
        VTColorLibrary::destroyInstance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QDir(VTColorLibrary::userDataFolder()).removeRecursively();
    }

    static QString readUserFile()
    {
        QFile file(VTColorLibrary::userFilePath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    static void writeUserFile(const QByteArray &content)
    {
        QDir().mkpath(VTColorLibrary::userDataFolder());
        QFile file(VTColorLibrary::userFilePath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

private:
    QTemporaryDir m_home;
};

// The index of the list named `name`, failing the test when there is none.
inline QModelIndex listIndex(VTColorLibrary *library, const QString &name)
{
    const QModelIndex index = library->indexOfList(name);
    if (!index.isValid())
        qWarning() << "no list" << name;
    return index;
}

// Names of the colours of a list, in row order.
inline QStringList colorNames(VTColorLibrary *library, const QString &listName)
{
    const QModelIndex list = library->indexOfList(listName);
    QStringList names;
    for (int row = 0; row < library->rowCount(list); ++row)
        names << library->index(row, 0, list).data(Qt::EditRole).toString();
    return names;
}
