/*
 * Filters the whole application's events to take document drags over one window and its child
 * widgets. The files are examined when a drag enters or its data object changes, and the result is
 * kept in m_mime and m_documents for the moves and the drop that follow. A drop hands that result
 * to the opener.
 */
#include "app/desktop/DocumentDropFilter.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

DocumentDropFilter::DocumentDropFilter(QWidget *window, Opener opener)
    : QObject(window)
    , m_window(window)
    , m_opener(std::move(opener))
{
    QCoreApplication::instance()->installEventFilter(this);
}

std::optional<Documents> DocumentDropFilter::carried(const QMimeData *mime)
{
    if (!mime || !mime->hasUrls())
        return std::nullopt;
    QStringList paths;
    for (const QUrl &url : mime->urls()) {
        if (!url.isLocalFile())
            return std::nullopt;
        paths.append(url.toLocalFile());
    }
    std::optional<Documents> documents = sortDocuments(paths, nullptr);
    if (documents && documents->isEmpty())
        return std::nullopt;
    return documents;
}

bool DocumentDropFilter::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || (widget != m_window && !m_window->isAncestorOf(widget)))
        return false;
    auto *drop = static_cast<QDropEvent *>(event);
    // A new drag's data could sit at the address of the old one's, so entering reads again in any
    // case.
    if (type == QEvent::DragEnter || drop->mimeData() != m_mime) {
        m_mime = drop->mimeData();
        m_documents = carried(drop->mimeData());
    }
    if (!m_documents)
        return false;
    drop->acceptProposedAction();
    if (type == QEvent::Drop) {
        // Copied and cleared first: the opener may let further events in, which must not find this
        // drag's state.
        const Documents documents = *m_documents;
        m_mime = nullptr;
        m_documents.reset();
        m_opener(documents);
    }
    return true;
}
