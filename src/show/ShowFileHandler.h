#pragma once

#include "show/ShowFile.h"

#include <QDomElement>
#include <QObject>
#include <QString>

class Show;
class ShowFileDialogs;
class ShowFileExtra;

// Owns the show file: starts new shows, opens and writes show files, keeps
// the file's path and whether the show in memory equals it, and asks before
// unsaved changes are dropped.
//
// The show is marked saved only once a file has been written or read, never
// by choosing a name; unsaved changes are never dropped without asking; and
// a file is replaced only by a complete new one.
class ShowFileHandler : public QObject
{
    Q_OBJECT
public:
    // dialogs: how the user is asked (not owned); null declines every question.
    ShowFileHandler(Show *show, ShowFileDialogs *dialogs, QObject *parent = nullptr);
    ~ShowFileHandler() override;

    bool isSaved() const { return m_saved; }
    QString showFilePath() const { return m_showFilePath; }
    // What parts above the show add to its file (the music, say).
    QList<const ShowFileExtra *> extras() const { return {m_extras.cbegin(), m_extras.cend()}; }
    // The path, with "*" appended while the show is unsaved.
    QString getDisplayName() const;
    // The reason the last open or save failed.
    QString lastError() const { return m_lastError; }
    // How many rows of the show last opened were given a new id, since
    // their own was repeated or was no id.
    int renumberedRows() const { return m_renumberedRows; }
    // Of those, how many repeated an earlier row's id.
    int rowsRepeatingIds() const { return m_rowsRepeatingIds; }
    // How many effects of the show last opened were given a new id, since
    // their own was held by an earlier effect or was no id.
    int renumberedEffects() const { return m_renumberedEffects; }
    // The types, one per effect, of the show last opened that this program
    // does not know: those effects are kept and saved, and light nothing.
    QStringList unknownEffectTypes() const { return m_unknownTypes; }
    // The effects of the show last opened whose element named more than one
    // type: their number in the file (from 1) and the type read, the first.
    QList<QPair<int, QString>> ambiguousEffectTypes() const { return m_ambiguousTypes; }
    // The values of the show last opened that could not be read, each given
    // its default: how many, and the first one's element and line.
    XmlText::UnreadableValues unreadableValues() const { return m_unreadable; }
    XmlText::UnreadEntities unreadEntities() const { return m_unreadEntities; }

    // An element of the file that the extra keeps (not owned; it outlives
    // the handler or is removed first): read from every file opened, written
    // into every file saved.
    void addExtra(ShowFileExtra *extra);
    void removeExtra(ShowFileExtra *extra);

    bool getNameAndPathOfShowFile(bool mustPopulate, bool openExistingFile);
    // Opens the show file at the path as the open command does once its
    // dialog is answered, after the same question about unsaved changes.
    bool openShowFile(const QString &path);
    // Writes the show to the file at the path; false, with the file as it
    // was, when that fails.
    bool saveTofile();
    // Reads and checks the file at the path without touching the show.
    bool loadFromFile();
    // Opens the show of the file at readPath, without a question, as the
    // show of showPath (the default name: one never saved), saved when it
    // equals that file: a copy kept elsewhere opens under its own file's
    // name, modified. False, with the show as it was, when the file cannot
    // be read (lastError() says why).
    bool openFile(const QString &readPath, const QString &showPath, bool saved);
    // Puts what loadFromFile read into the show; the number of effects.
    int processingFileContent();
    bool clearTimelineForNewShow();
    // Asks about unsaved changes, then empties the show for a new map.
    bool clearTimelineForNewMap();
    // Before another show or a new map takes the show's place: unsaved
    // changes are saved, dropped or kept, as the user answers. True when the
    // show may go (saved, unchanged or given up).
    bool confirmReplacingShow();
    // Empties the show for a new map without asking: the caller has asked.
    void resetForNewMap();
    bool isValid(const QDomElement &docElem) const;
    void setDefaultShowFileName();
    bool confirmDiscardChanges();
    bool askYesNo(const QString &title, const QString &text);

public slots:
    void handleNewShowAction();
    bool handleOpenShowAction();
    bool handleSaveShowAction();
    bool handleSaveAsShowAction();
    void handleActivityToolButtonClicked(int id);
    void setUnsaved();
    void setSaved();

signals:
    void signalClearTimeline();
    void signalShowLoaded();
    void signalSaveStatusChanged();
    void signalSetPropertiesInfoPage();
    void signalShowChanged(QString path, bool saved, QString kind);
    // A show file was opened or written under the path by the user's command.
    void signalFileOpenedOrSaved(const QString &path);

private:
    bool saveWithName(bool mustPopulate);
    // Reads the file the path now names into the show; on failure the
    // path goes back to the previous one.
    bool openNamedFile(const QString &previous);
    bool readFile(const QString &path);
    // The show read last takes the old one's place.
    void takeFileContent(bool saved);
    void setPath(const QString &path);
    void emitShowChanged(bool saved);
    // The undo service learns that the show now matches its file, or that
    // reading it changed it (m_saved false).
    void tellUndoService();
    void tellError(const QString &title, const QString &text);

    Show *m_show;
    ShowFileDialogs *m_dialogs;
    QString m_showFilePath;
    ShowFileContent m_content;
    QList<ShowFileExtra *> m_extras;
    // The extras' elements of the file last read, each in a document of its
    // own, so that the file's whole document goes once it is read.
    QList<QDomDocument> m_extraElements;
    QString m_lastError;
    int m_renumberedRows = 0;
    int m_rowsRepeatingIds = 0;
    int m_renumberedEffects = 0;
    QStringList m_unknownTypes;
    QList<QPair<int, QString>> m_ambiguousTypes;
    XmlText::UnreadableValues m_unreadable;
    XmlText::UnreadEntities m_unreadEntities;
    bool m_saved = true;
};
