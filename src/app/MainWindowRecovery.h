#pragma once

#include "app/recovery/RecoveryFolder.h"
#include "app/recovery/RecoveryService.h"
#include "app/recovery/UncleanEndMarker.h"

#include <QObject>

#include <memory>

class Lumaweave4;
class MapCopySource;
class RecoveryQuestion;
class ShowCopySource;

// Recovery in the program: at start, the copies a run that ended uncleanly
// left are offered back (Restore or Discard), then this run's unsaved map
// and show are copied as they change; a clean quit removes the copies and
// the marker.
class MainWindowRecovery : public QObject
{
    Q_OBJECT
public:
    // The question is a box over the window unless a caller (a test) lends
    // one, which must outlive this object.
    MainWindowRecovery(Lumaweave4 *window, RecoveryFolder folder, RecoveryQuestion *question = nullptr);
    ~MainWindowRecovery() override;

    // None before start(), or while another instance keeps the folder.
    RecoveryService *service() const { return m_service.get(); }

public slots:
    // Asks about the copies an unclean end left, restores or discards them,
    // and starts keeping this run's.
    void start();
    // The program quits cleanly, whatever the designer chose to save.
    void endCleanly();

private:
    void restore(const RecoveryManifest &kept);
    void tellUnreadable(const QString &copy, const QString &reason);

    Lumaweave4 *m_window;
    RecoveryFolder m_folder;
    UncleanEndMarker m_marker;
    std::unique_ptr<RecoveryQuestion> m_ownQuestion;
    RecoveryQuestion *m_question;
    std::unique_ptr<MapCopySource> m_mapSource;
    std::unique_ptr<ShowCopySource> m_showSource;
    std::unique_ptr<RecoveryService> m_service;
};
