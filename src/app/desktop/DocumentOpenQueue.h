#pragma once

#include "app/desktop/Documents.h"

#include <QList>
#include <QObject>
#include <QTimer>

#include <functional>

// Files to open that come from outside the window's own commands (the
// command line, a later start, a drop) wait for a quiet moment: while the
// user is asked something (a dialog or a menu is up), or another file is
// being opened, opening one would put its questions inside theirs. They
// open one set at a time, in the order they came.
class DocumentOpenQueue : public QObject
{
    Q_OBJECT
public:
    using Opener = std::function<void(const Documents &)>;
    explicit DocumentOpenQueue(Opener opener, QObject *parent = nullptr);

    void post(const Documents &documents);
    int pending() const { return int(m_pending.size()); }

private:
    void openWhenQuiet();

    Opener m_opener;
    QList<Documents> m_pending;
    QTimer m_retry;
    bool m_opening = false;
};
