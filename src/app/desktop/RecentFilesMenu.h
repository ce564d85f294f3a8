#pragma once

#include <QList>
#include <QObject>
#include <QString>

class QAction;
class QMenu;
class RecentFiles;

// A menu of recent files: each by its name, newest first, its full path as
// the tool tip, then "Clear Recent". Brought to the list whenever the list
// changes; its entries are made once and only shown or hidden, since the
// list changes while one of them is being chosen.
class RecentFilesMenu : public QObject
{
    Q_OBJECT
public:
    RecentFilesMenu(QMenu *menu, RecentFiles *files);

signals:
    void fileChosen(const QString &path);

private:
    void update();

    QMenu *m_menu;
    RecentFiles *m_files;
    QList<QAction *> m_entries;
    QAction *m_separator = nullptr;
    QAction *m_clear = nullptr;
};
