/*
 * Shows a RecentFiles list as a fixed pool of menu actions. The constructor makes one action per
 * possible file, then the separator and the clear action, and update() refills them from the list
 * each time it reports a change. Choosing an entry emits fileChosen() with its path; clearing goes
 * straight to the list, whose change signal leads back to update().
 */
#include "app/desktop/RecentFilesMenu.h"

#include "app/desktop/DesktopConstants.h"
#include "app/desktop/RecentFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

RecentFilesMenu::RecentFilesMenu(QMenu *menu, RecentFiles *files)
    : QObject(menu)
    , m_menu(menu)
    , m_files(files)
{
    m_menu->setToolTipsVisible(true);
    for (int i = 0; i < RecentFileTexts::MaxFiles; ++i) {
        QAction *entry = m_menu->addAction(QString());
        // The path is read when the entry is triggered, as update() may have given the action
        // another file since.
        connect(entry, &QAction::triggered, this, [this, entry] { emit fileChosen(entry->data().toString()); });
        m_entries.append(entry);
    }
    m_separator = m_menu->addSeparator();
    m_clear = m_menu->addAction(QCoreApplication::translate("Lumaweave4", RecentFileTexts::ClearRecent));
    connect(m_clear, &QAction::triggered, m_files, &RecentFiles::clear);
    connect(files, &RecentFiles::changed, this, &RecentFilesMenu::update);
    update();
}

void RecentFilesMenu::update()
{
    const QStringList files = m_files->files();
    for (int i = 0; i < m_entries.size(); ++i) {
        QAction *entry = m_entries.at(i);
        const bool shown = i < files.size();
        entry->setVisible(shown);
        if (!shown)
            continue;
        const QString &path = files.at(i);
        // "&" in a name is no shortcut.
        QString name = QFileInfo(path).fileName();
        name.replace(QLatin1Char('&'), QLatin1String("&&"));
        entry->setText(name);
        entry->setToolTip(QDir::toNativeSeparators(path));
        entry->setData(path);
    }
    m_separator->setVisible(!files.isEmpty());
    m_clear->setVisible(!files.isEmpty());
}
