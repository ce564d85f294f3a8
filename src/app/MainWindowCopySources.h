#pragma once

#include "app/recovery/RecoveryService.h"

class Lumaweave4;

// The main window's map, taken as the snapshot its Save writes from; its
// text is made on the writer's thread.
class MapCopySource : public RecoverySource
{
public:
    explicit MapCopySource(Lumaweave4 *window) : m_window(window) {}

    bool isModified() const override;
    QString filePath() const override;
    QString namesFolder() const override;
    std::unique_ptr<DocumentSnapshot> takeSnapshot() override;

private:
    Lumaweave4 *m_window;
};

// The main window's show, taken as its file's element; its text is made on
// the writer's thread.
class ShowCopySource : public RecoverySource
{
public:
    explicit ShowCopySource(Lumaweave4 *window) : m_window(window) {}

    bool isModified() const override;
    // Empty while the show has the name of one never saved.
    QString filePath() const override;
    std::unique_ptr<DocumentSnapshot> takeSnapshot() override;

private:
    Lumaweave4 *m_window;
};
