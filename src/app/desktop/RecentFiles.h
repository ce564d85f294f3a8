#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// The files last opened or saved of one kind, newest first, kept in the
// program's settings under a key of their own. Written at each change, so
// that a program that ends without its close still remembers them.
class RecentFiles : public QObject
{
    Q_OBJECT
public:
    explicit RecentFiles(const QString &settingsKey, QObject *parent = nullptr);

    QStringList files() const { return m_files; }
    // To the top of the list; the oldest beyond the limit goes.
    void add(const QString &path);
    void remove(const QString &path);
    void clear();

signals:
    void changed();

private:
    void store(const QStringList &files);

    const QString m_key;
    QStringList m_files;
};
