#include "show/ShowFileHandler.h"

#include "guicommon/FileExtension.h"
#include "guicommon/SaveFolder.h"
#include "model/WriteFailure.h"
#include "model/XmlLimits.h"
#include "model/XmlText.h"
#include "show/EffectType.h"
#include "show/MetaEffect.h"
#include "show/Show.h"
#include "show/ShowFileConstants.h"
#include "show/ShowFileDialogs.h"
#include "show/ShowFileExtra.h"
#include "show/TimelineRows.h"
#include "undo/UndoFramework.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

ShowFileHandler::ShowFileHandler(Show *show, ShowFileDialogs *dialogs, QObject *parent)
    : QObject(parent)
    , m_show(show)
    , m_dialogs(dialogs)
    , m_showFilePath(ShowFileValues::DefaultFileName)
{
    emit signalSaveStatusChanged();
    emitShowChanged(false);
}

ShowFileHandler::~ShowFileHandler() = default;

QString ShowFileHandler::getDisplayName() const
{
    if (!m_saved && !m_showFilePath.isEmpty())
        return m_showFilePath + QLatin1Char('*');
    return m_showFilePath;
}

void ShowFileHandler::emitShowChanged(bool saved)
{
    emit signalShowChanged(m_showFilePath, saved, ShowFileValues::Kind);
}

void ShowFileHandler::tellUndoService()
{
    // Told in this order, the service's answer leaves m_saved as it is.
    const bool saved = m_saved;
    UndoFramework *undo = UndoFramework::instance();
    undo->markSaved(UndoFramework::ShowDocument);
    if (!saved)
        undo->noteUnrecordedChange(UndoFramework::ShowDocument);
}

void ShowFileHandler::setPath(const QString &path)
{
    if (path == m_showFilePath)
        return;
    m_showFilePath = path;
    emit signalSaveStatusChanged();
}

void ShowFileHandler::tellError(const QString &title, const QString &text)
{
    if (m_dialogs)
        m_dialogs->showError(title, text);
}

bool ShowFileHandler::askYesNo(const QString &title, const QString &text)
{
    return m_dialogs && m_dialogs->askYesNo(title, text);
}

bool ShowFileHandler::confirmDiscardChanges()
{
    // Whatever the show is called: unsaved edits are never dropped unasked.
    if (m_saved)
        return true;
    return askYesNo(ShowFileTexts::UnsavedTitle.toString(), ShowFileTexts::NewShowQuestion);
}

bool ShowFileHandler::clearTimelineForNewShow()
{
    if (!confirmDiscardChanges())
        return false;
    emit signalClearTimeline();
    return true;
}

bool ShowFileHandler::confirmReplacingShow()
{
    if (m_saved)
        return true;
    // A save that fails or whose name is not given keeps everything.
    return m_dialogs
            && m_dialogs->confirmReplacing(ShowFileTexts::UnsavedTitle.toString(),
                                           ShowFileTexts::UnsavedText.toString(),
                                           [this] { return handleSaveShowAction(); });
}

bool ShowFileHandler::clearTimelineForNewMap()
{
    if (!confirmReplacingShow())
        return false;
    resetForNewMap();
    return true;
}

void ShowFileHandler::resetForNewMap()
{
    emit signalClearTimeline();
    m_showFilePath = ShowFileValues::DefaultFileName;
    m_saved = true;
    tellUndoService();
    emitShowChanged(false);
    emit signalSaveStatusChanged();
}

bool ShowFileHandler::isValid(const QDomElement &docElem) const
{
    return ShowFile::isShowRoot(docElem);
}

void ShowFileHandler::setDefaultShowFileName()
{
    m_showFilePath = ShowFileValues::DefaultFileName;
}

void ShowFileHandler::setUnsaved()
{
    m_saved = false;
    emitShowChanged(false);
    emit signalSaveStatusChanged();
}

void ShowFileHandler::setSaved()
{
    m_saved = true;
    emitShowChanged(true);
    emit signalSaveStatusChanged();
}

void ShowFileHandler::handleActivityToolButtonClicked(int id)
{
    switch (id) {
    case 0:
        handleNewShowAction();
        break;
    case 1:
        handleSaveShowAction();
        break;
    case 2:
        handleOpenShowAction();
        break;
    default:
        break;
    }
}

void ShowFileHandler::handleNewShowAction()
{
    if (!confirmDiscardChanges())
        return;
    emit signalClearTimeline();
    m_showFilePath = ShowFileValues::DefaultFileName;
    m_saved = true;
    tellUndoService();
    emit signalSaveStatusChanged();
    emit signalSetPropertiesInfoPage();
    emitShowChanged(false);
}

bool ShowFileHandler::getNameAndPathOfShowFile(bool mustPopulate, bool openExistingFile)
{
    if (m_showFilePath == ShowFileValues::DefaultFileName || mustPopulate) {
        const QString caption = ShowFileTexts::DialogCaption;
        const QString filter = ShowFileTexts::DialogFilter;
        QString name;
        if (m_dialogs) {
            name = openExistingFile
                    ? m_dialogs->getOpenFileName(caption, QDir::currentPath(), filter)
                    : m_dialogs->getSaveFilePath(caption, SaveFolder::proposed(), filter,
                                                 ShowFileValues::Extension);
        }
        if (name.isEmpty())
            return false;
        // Only the name: the show is saved once the file is written or read.
        m_showFilePath = name;
        emit signalSaveStatusChanged();
    }
    if (m_showFilePath.isEmpty())
        return false;
    m_showFilePath = FileExtension::ensured(m_showFilePath, ShowFileValues::Extension);
    // The next show or map dialog starts in this file's folder.
    QDir::setCurrent(QFileInfo(m_showFilePath).absolutePath());
    return true;
}

bool ShowFileHandler::handleOpenShowAction()
{
    if (!confirmReplacingShow())
        return false;
    const QString previous = m_showFilePath;
    if (!getNameAndPathOfShowFile(true, true))
        return false;
    return openNamedFile(previous);
}

bool ShowFileHandler::openShowFile(const QString &path)
{
    if (!confirmReplacingShow())
        return false;
    const QString previous = m_showFilePath;
    setPath(path);
    // The next show or map dialog starts in this file's folder.
    QDir::setCurrent(QFileInfo(path).absolutePath());
    return openNamedFile(previous);
}

bool ShowFileHandler::openNamedFile(const QString &previous)
{
    if (!loadFromFile()) {
        // The show in memory stays as it was, under its old name.
        m_showFilePath = previous;
        emit signalSaveStatusChanged();
        tellError(ShowFileTexts::InvalidFileTitle,
                  QString(ShowFileTexts::InvalidFileText).arg(m_lastError));
        return false;
    }
    takeFileContent(true);
    emit signalFileOpenedOrSaved(m_showFilePath);
    return true;
}

bool ShowFileHandler::openFile(const QString &readPath, const QString &showPath, bool saved)
{
    if (!readFile(readPath))
        return false;
    setPath(showPath);
    takeFileContent(saved);
    return true;
}

void ShowFileHandler::takeFileContent(bool saved)
{
    // Saved once the old show has gone: clearing it may still announce
    // the old show's changes.
    emit signalClearTimeline();
    m_saved = true;
    processingFileContent();
    m_saved = m_saved && saved;
    tellUndoService();
    emit signalShowLoaded();
    emitShowChanged(m_saved);
    emit signalSaveStatusChanged();
}

void ShowFileHandler::addExtra(ShowFileExtra *extra)
{
    if (extra && !m_extras.contains(extra))
        m_extras.append(extra);
}

void ShowFileHandler::removeExtra(ShowFileExtra *extra)
{
    m_extras.removeAll(extra);
}

bool ShowFileHandler::loadFromFile()
{
    return readFile(m_showFilePath);
}

bool ShowFileHandler::readFile(const QString &path)
{
    m_lastError.clear();
    m_content = ShowFileContent();
    m_extraElements.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_lastError = QString(ShowFileTexts::CannotOpen).arg(path, file.errorString());
        return false;
    }
    if (file.size() > XmlLimits::MaxFileBytes) {
        m_lastError = QString(ShowFileTexts::TooLarge).arg(file.size()).arg(XmlLimits::MaxFileBytes);
        return false;
    }
    // The document goes once its effects and rows are read: nothing reads
    // it again, and kept it cost several times the file's size in memory.
    QDomDocument document;
    const QByteArray bytes = file.readAll();
    if (!ShowFile::parse(bytes, &document, &m_lastError))
        return false;
    ShowFileContent content;
    if (!ShowFile::read(document.documentElement(), m_show ? m_show->mapModel() : nullptr, &content,
                        &m_lastError))
        return false;
    content.unreadEntities = XmlText::unreadEntities(bytes);
    m_content = std::move(content);
    for (const ShowFileExtra *extra : std::as_const(m_extras)) {
        QDomDocument own;
        const QDomElement element = document.documentElement().firstChildElement(extra->tagName());
        if (!element.isNull())
            own.appendChild(own.importNode(element, true));
        m_extraElements.append(own);
    }
    return true;
}

int ShowFileHandler::processingFileContent()
{
    m_renumberedRows = m_content.renumberedRows;
    m_rowsRepeatingIds = m_content.rowsRepeatingIds;
    m_renumberedEffects = m_content.renumberedEffects;
    m_unknownTypes = m_content.unknownTypes;
    m_ambiguousTypes = m_content.ambiguousTypes;
    m_unreadable = m_content.unreadable;
    m_unreadEntities = m_content.unreadEntities;
    if (!m_show || !m_show->rootEffect())
        return 0;
    QList<Effect *> effects;
    effects.reserve(qsizetype(m_content.effects.size()));
    for (std::unique_ptr<Effect> &effect : m_content.effects)
        effects.append(effect.release());
    const int count = int(effects.size());
    // All at once: a show of tens of thousands of effects opens in time
    // that grows with its size, not with its square.
    m_show->addLoadedEffects(effects);
    m_show->addRowsFromFile(m_content.rows);
    for (qsizetype i = 0; i < m_extras.size() && i < m_extraElements.size(); ++i)
        m_extras.at(i)->readElement(m_extraElements.at(i).documentElement(), m_showFilePath);
    m_extraElements.clear();
    // Links and cycle counts became fixed times, rows or effects new ids,
    // rows lost entries, an effect of a type known here its second type, or
    // values that could not be read their defaults: the file no longer
    // matches.
    const bool typesDropped =
            std::any_of(m_content.ambiguousTypes.cbegin(), m_content.ambiguousTypes.cend(),
                        [](const QPair<int, QString> &effect) { return findEffectType(effect.second) >= 0; });
    if (m_content.timesFixed || m_content.renumberedRows > 0 || m_content.renumberedEffects > 0
        || m_content.rowEntriesDropped || typesDropped || m_content.unreadable.count() > 0
        || m_content.unreadEntities.count > 0)
        m_saved = false;
    m_content = ShowFileContent();
    return count;
}

bool ShowFileHandler::handleSaveShowAction()
{
    return saveWithName(false);
}

bool ShowFileHandler::handleSaveAsShowAction()
{
    return saveWithName(true);
}

bool ShowFileHandler::saveWithName(bool mustPopulate)
{
    const QString previous = m_showFilePath;
    if (!getNameAndPathOfShowFile(mustPopulate, false))
        return false;
    const QString attempted = m_showFilePath;
    if (saveTofile()) {
        emit signalFileOpenedOrSaved(m_showFilePath);
        return true;
    }
    // The show was not written there: it keeps its old name and state.
    setPath(previous);
    tellError(ShowFileTexts::SaveFailedTitle,
              QString(ShowFileTexts::SaveFailedText).arg(attempted, m_lastError));
    return false;
}

bool ShowFileHandler::saveTofile()
{
    m_lastError.clear();
    MetaEffect *root = m_show ? m_show->rootEffect() : nullptr;
    if (!root) {
        m_lastError = ShowFileTexts::NoShowToSave;
        return false;
    }
    const QByteArray data = ShowFile::write(*root, timelineRows, extras(), m_showFilePath);

    // Written beside the old file and renamed over it only when complete.
    QSaveFile file(m_showFilePath);
    if (!file.open(QIODevice::WriteOnly)) {
        m_lastError = file.errorString();
        return false;
    }
    // commit() does not see a failed flush of the write buffer and would put a
    // truncated file in place: the flush and the size are checked first.
    if (file.write(data) != data.size() || !file.flush() || file.error() != QFileDevice::NoError
        || file.size() != data.size()) {
        m_lastError = WriteFailure::reason(file);
        if (m_lastError.isEmpty())
            m_lastError = ShowFileTexts::WriteIncomplete;
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        m_lastError = file.errorString();
        return false;
    }
    m_saved = true;
    tellUndoService();
    emit signalSaveStatusChanged();
    emitShowChanged(true);
    return true;
}
