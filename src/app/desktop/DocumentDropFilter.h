#pragma once

#include "app/desktop/Documents.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class QMimeData;
class QWidget;

// Maps and shows dragged from the file manager onto a window: wherever they
// are dropped in it, they are taken before the widget under the pointer
// sees them (the map and the timeline take every drag they are shown).
// Drags of anything else pass on as they were.
class DocumentDropFilter : public QObject
{
    Q_OBJECT
public:
    using Opener = std::function<void(const Documents &)>;
    // Watches the application's events for the window's widgets.
    DocumentDropFilter(QWidget *window, Opener opener);

    // The map and the show a drag carries, when it carries files of no
    // other kind, one of each at most.
    static std::optional<Documents> carried(const QMimeData *mime);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    Opener m_opener;
    // What the drag under way carries, read from its files once.
    QPointer<const QMimeData> m_mime;
    std::optional<Documents> m_documents;
};
