#pragma once

#include "model/DataSupply.h"
#include "model/Group.h"
#include "model/LargeArrays.h"
#include "model/Light.h"

#include <QByteArray>
#include <QLatin1String>
#include <QString>

#include <memory>
#include <vector>

class MapModel;
class QIODevice;

// Told how the writing of a map's text goes on, on the writing thread:
// started with the number of objects, each stage's caption, each object
// written.
class MapWriteProgress
{
public:
    virtual ~MapWriteProgress() = default;
    virtual void started(int total, QLatin1String caption) = 0;
    virtual void stage(QLatin1String caption) = 0;
    virtual void written() = 0;
    virtual void finished() = 0;
};

// A consistent copy of what the map file holds, and the file's text made
// from it, so that saving holds up the model's thread only for the copy.
//
// take() runs on the model's (the GUI) thread, while nothing changes the
// model (for the window: within an event, which holds the frame lock as
// every edit does). It copies values and takes shared copies of texts,
// lists and the fixtures' properties: no text is made, a few milliseconds
// for 100,000 fixtures. Nothing in it points into the model.
//
// write() and save() run on any thread, any number of times, also while the
// model changes or after it is gone: they make the bytes MapModel::saveMap
// writes, byte for byte. Copies share one snapshot; a snapshot is read by
// several threads at once only through const functions, as here.
class MapSnapshot
{
public:
    MapSnapshot() = default;
    // The model's map as a file in that folder would hold it (the picture
    // is named from the folder).
    static MapSnapshot take(const MapModel &model, const QString &mapFolder);
    // Readies the memory of a snapshot of that many fixtures and groups, on
    // the calling thread: a thread of its own after a large map is opened,
    // so that the next take() fills memory the process already holds
    // (snapshots keep their records' memory for the next ones as well).
    static void prepare(int lights, int groups);

    bool isNull() const { return !d; }
    QString mapFolder() const;
    // The picture's name as the file holds it, and its path when taken.
    QString imageFile() const;
    QString imagePath() const;
    // Fixtures, groups and interfaces copied.
    int objectCount() const;

    // The map file's text into the device, a part at a time as it is made;
    // false when the device refused a part.
    bool write(QIODevice *device, MapWriteProgress *progress = nullptr) const;
    QByteArray toByteArray() const;
    // Writes the file beside the old one and moves it over it only when
    // complete (QSaveFile); false, with the system's reason, when it
    // could not be written: the old file is then left as it was.
    bool save(const QString &fileName, QString *errorText = nullptr, MapWriteProgress *progress = nullptr) const;

private:
    class Pool;
    struct Data
    {
        QString mapFolder;
        QString imageFile;
        QString imagePath;
        std::vector<DataSupply::Saved> supplies;
        std::vector<Light::Saved, LargeArrayAllocator<Light::Saved>> lights;
        std::vector<Group::Saved, LargeArrayAllocator<Group::Saved>> groups;
    };
    std::shared_ptr<const Data> d;
};
