#pragma once

#include "app/recovery/DocumentSnapshot.h"

#include "model/MapSnapshot.h"

// The map as MapSnapshot took it on the GUI thread (values and shared
// texts, a few milliseconds at the largest maps); the file's text, the
// larger part of the work, is made on the writer's thread.
class MapDocumentSnapshot : public DocumentSnapshot
{
public:
    explicit MapDocumentSnapshot(MapSnapshot snapshot) : m_snapshot(std::move(snapshot)) {}

    bool writeTo(QIODevice &device, const std::atomic<bool> &cancelled) override;

private:
    MapSnapshot m_snapshot;
};
