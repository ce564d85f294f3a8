#pragma once

#include "app/recovery/RecoveryManifest.h"

#include <QPointer>
#include <QString>

#include <memory>

class QMessageBox;
class QWidget;

// The question at start, after an unclean end, whether the copies kept
// are restored or discarded. Tests answer it without a window opening.
class RecoveryQuestion
{
public:
    virtual ~RecoveryQuestion() = default;
    // True: Restore; false: Discard.
    virtual bool askRestore(const QString &title, const QString &text) = 0;

    // Names each document kept (or "untitled"), its file and when it was
    // copied.
    static QString offerText(const RecoveryManifest &kept);
};

// The question as a modal box over the window: Restore, the default, or
// Discard; closing it discards nothing.
class RecoveryMessageBox : public RecoveryQuestion
{
public:
    explicit RecoveryMessageBox(QWidget *parent);

    bool askRestore(const QString &title, const QString &text) override;

    // The box, built but not shown.
    static std::unique_ptr<QMessageBox> createBox(QWidget *parent, const QString &title, const QString &text);

private:
    QPointer<QWidget> m_parent;
};
