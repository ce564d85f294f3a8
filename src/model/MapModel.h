#pragma once

#include "model/MapReadReport.h"

#include <QByteArray>
#include <QDomNode>
#include <QHash>
#include <QObject>
#include <QRect>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class DataSupply;
class FrameWorkers;
class Group;
class Light;
class MapSnapshot;

// The fixture map of the open project: owner of every output interface,
// fixture and group, each keyed by its 64-bit uid, and of the name of the
// map's background image. Reads and writes the map file, hands out uids,
// answers lookups and relays its children's signals.
class MapModel : public QObject
{
    Q_OBJECT
    friend class MapSnapshot;
public:
    MapModel();
    ~MapModel() override;

    Light *getLight(quint64 uid) const { return lightHash.value(uid); }
    Group *getGroup(quint64 uid) const { return groupHash.value(uid); }
    // The groups that hold the group with this uid among their children.
    QList<quint64> groupsHolding(quint64 uid) const;
    DataSupply *getDataSupply(quint64 uid) const { return dataSupplyHash.value(uid); }
    QHash<quint64, Light *> lights() const { return lightHash; }
    QHash<quint64, Group *> groups() const { return groupHash; }
    QHash<quint64, DataSupply *> dataSupplies() const { return dataSupplyHash; }
    bool isEmpty() const;
    QRect boundingRect() const;
    quint64 newUid();

    // The background picture as the map file names it: absolute, or
    // relative to the folder of the map file.
    QString imageFile() const { return m_imageFile; }
    // Where the picture is: a relative name read against the folder of the
    // map file it came from or was last saved to (the working folder for a
    // map that has no file); empty without a picture.
    QString imageFilePath() const;
    // Stored without the characters a map file cannot carry (StorableText).
    void setImageFile(const QString &fileName);
    void clearImageFile() { m_imageFile.clear(); }
    void setSimulationOnly(bool simulationOnly) { m_simulationOnly = simulationOnly; }
    bool simulationOnly() const { return m_simulationOnly; }
    // Lights whose colours the profile output translates hold them as
    // output levels: switching it has every light take the form it now
    // wants.
    void setProfileOutput(bool profileOutput);
    bool profileOutput() const { return m_profileOutput; }
    // The colours the map paints cost a share of every frame, though a view
    // reads them at most every few frames. On demand, only a frame after
    // requestDisplayColors() works them out (the others leave every fixture's
    // display colour black); otherwise, as by default, every frame does.
    void setDisplayColorsOnDemand(bool onDemand);
    // The next frame works out the display colours; a view asks for it ahead
    // of the frame whose colours it will read at its propertiesCompiled.
    void requestDisplayColors() { m_displayColorsRequested = true; }
    bool displayColorsWanted() const { return m_displayColorsWanted; }
    // Threads that share a frame's work (1, the default: the model's own
    // thread does it all): the output interfaces' frames are written side by
    // side, and the effects' loops over large fixture lists are split over
    // them. The send requests leave in the same order either way, on the
    // model's thread, each supply's as soon as its frame is written, while
    // later ones are still being written. Clamped to 1..MaxOutputThreads.
    void setOutputThreads(int threads);
    int outputThreads() const;
    // The pool of those threads; null with one thread.
    FrameWorkers *frameWorkers() const { return m_outputWorkers.get(); }
    static constexpr int MaxOutputThreads = 64;
    // On several threads, an output interface with more fixtures than this is
    // written in parts of whole ports, each with about as many fixtures.
    static constexpr int OutputPartFixtures = 512;

    // Take ownership on success; on failure the caller keeps the object.
    bool loadDataSupply(DataSupply *supply);
    bool loadGroup(Group *group);
    bool loadLight(Light *light);
    bool addGroup(Group *group);
    void deleteGroup(quint64 uid);
    bool clearMap();

    // Reads a map file into the model. False, with the model unchanged, for a
    // file that cannot be opened or parsed, whose root is not a single map
    // element, or that describes an output interface or a fixture that
    // cannot exist; then *errorText says why (the system's error, or where
    // in the file and what was wrong).
    // Relative names in the file (its picture's) are read against namesFolder,
    // the file's own folder when that is empty.
    bool loadMap(const QString &fileName, const QString &sourceName, const QString &sourceAddress,
                 QString *errorText = nullptr, const QString &namesFolder = QString());
    // The map of the file in place of the model's: the file is read and
    // checked whole first; only then does beforeReplacing run (the caller lets
    // go of what depends on the old map), is the model cleared and does the
    // file's map enter it. False, with the model as it was and beforeReplacing
    // not run, for a file that loadMap refuses (and *errorText as there).
    bool replaceMap(const QString &fileName, const QString &sourceName, const QString &sourceAddress,
                    const std::function<void()> &beforeReplacing, QString *errorText = nullptr,
                    const QString &namesFolder = QString());
    bool loadMapNode(const QDomNode &mapNode, const QString &sourceName, const QString &sourceAddress);
    // How many fixtures of the map last loaded gave a position or rotation
    // that is not a finite number ("nan", "inf"), read as 0.
    int fixturesReadAtZero() const { return m_readReport.fixturesReadAtZero; }
    // What reading the map last loaded repaired: values that could not be
    // read and uids that repeated, each with where it was first met.
    const MapReadReport &readReport() const { return m_readReport; }
    // Writes the map file; false on any error, with the system's reason in
    // *errorText, and then the old file stays. A map saved into another
    // folder names its picture so that it is found from there: relative
    // when it lies in that folder or below it, else by its absolute path.
    // The same as taking a MapSnapshot and saving it, then noteSaved().
    bool saveMap(const QString &fileName, QString *errorText = nullptr);
    // The folder a relative picture name is read against; empty for a map
    // that has no file.
    QString imageFolder() const { return m_imageFolder; }
    // After a snapshot of the model was saved: the picture is known by the
    // name the file gives it, unless it changed since the snapshot.
    void noteSaved(const MapSnapshot &snapshot);

    // Counters that move whenever the model's membership (fixtures and groups
    // added or removed, group children or types changed), a fixture's
    // position, or a fixture's layout and properties change. Groups rebuild
    // their caches when these move.
    quint64 membershipRevision() const { return m_membershipRevision; }
    quint64 positionRevision() const { return m_positionRevision; }
    quint64 lightRevision() const { return m_lightRevision; }

    // All-off frames on every output interface.
    void lightsOff();

    // A frame whose colours are those of the last one may send the last
    // one again instead of writing every fixture. Frames are numbered as
    // updateLights runs them; nextFrame() is the number of the coming one.
    quint64 nextFrame() const { return m_frame + 1; }
    // True when frame was the last one run, was written and sent, and
    // nothing it was written from (fixtures, groups, interfaces, their
    // properties) has changed since.
    bool canRepeatFrame(quint64 frame) const;
    // The coming updateLights sends the last frame's payloads again and
    // writes nothing: for a frame whose effects wrote no fixture because
    // canRepeatFrame held for the frame they last wrote.
    void repeatFrame() { m_repeatFrame = true; }

public slots:
    // One output frame for the whole map; in simulation only, the fixtures
    // are only reset.
    void updateLights();

signals:
    void msg(QString s);
    void newDataSupply(qulonglong uid);
    void newGroup(qulonglong uid);
    void newLight(qulonglong uid);
    // After newLight for each of them: the fixtures a load added, in order.
    void newLights(const QList<quint64> &uids);
    void newImageFile();
    void updatedDataSupply(qulonglong uid);
    void updatedLight(qulonglong uid);
    void updatedLightPosition(qulonglong uid);
    void updatedLightProperties(qulonglong uid);
    void updatedLightProperty(qulonglong uid, QString propertyName, QString propertyValue);
    void updatedGroup(qulonglong uid);
    void deletedGroup(qulonglong uid);
    void deletedLight(qulonglong uid);
    void clearedMap();
    void propertiesCompiled();
    void discoveredDataSupply(DataSupply *c);
    void progressStarted(int min, int max, QString text);
    void progressUpdated(int value);
    void progressTextChanged(QString text);
    void signalSendDmxFrame(QString ip, ushort startCode, ushort timerVal, QByteArray dmxData);
    void signalSendBroadcastDmxFrame(uint universe, ushort startCode, ushort timerVal, QByteArray dmxData);
    void signalSendPortOut(QString ip, uint universe, uchar port, ushort flags, ushort startCode, QByteArray dmxData);
    void signalSendSACNData(QString ip, QByteArray dmxData, uchar port = 1);
    void signalSendArtNetData(QString ip, QByteArray dmxData, uchar port = 1);
    void signalSendBroadcastPortOut(uint universe, uchar port, ushort flags, ushort startCode, QByteArray dmxData);
    void signalSendSetValue(QString ipAddress, qulonglong serialNumber, QString propertyName, QString propertyValue);
    void signalSendPortOutSync();
    void signalSendBufferByUSBPortIndex(qulonglong serialNumber, int portIndex, QByteArray dmxData);

private:
    bool readMapFile(const QString &fileName, const QString &sourceName, const QString &sourceAddress,
                     const QString &namesFolder);
    // Announces why the file is refused and keeps the reason; false.
    bool refuseMap(const QString &reason, const QString &announcement);
    template<typename Node>
    bool loadMapElement(const Node &mapNode, const QString &sourceName, const QString &sourceAddress);
    template<typename ForEachChild>
    bool loadMapChildren(int count, ForEachChild forEachChild, const QString &sourceName,
                         const QString &sourceAddress);
    void onLightUpdated(quint64 uid);
    void noteGroupHolder(quint64 uid);
    void noteGroupHolder(const Group *group);
    // Logs each number that interfaces of one address all send frames under.
    void announceSharedAddresses();
    static int progressStep(int total);
    template<typename T>
    bool adopt(QHash<quint64, T *> &hash, T *object, QLatin1String refusal);

    // A hash's values in its own order, taken again only after a change of
    // the map's membership: walking the sparse hash every frame costs more
    // than the list.
    template<typename T>
    struct HashOrder
    {
        std::vector<T *> items;
        quint64 revision = 0;
        const std::vector<T *> &of(const QHash<quint64, T *> &hash, quint64 membershipRevision)
        {
            if (revision != membershipRevision) {
                items.assign(hash.cbegin(), hash.cend());
                revision = membershipRevision;
            }
            return items;
        }
    };
    const std::vector<DataSupply *> &suppliesInHashOrder()
    {
        return m_supplyOrder.of(dataSupplyHash, m_membershipRevision);
    }
    const std::vector<Light *> &lightsInHashOrder() { return m_lightOrder.of(lightHash, m_membershipRevision); }
    // One frame with the supplies' bytes written on the output threads.
    bool writeFramesSideBySide();
    // Adds the supply's ports to m_frameParts, in parts of whole ports.
    void addFrameParts(DataSupply *supply);
    // Writes m_frameParts on the output threads and, on this thread, emits
    // each supply's frames in order as soon as its parts are written.
    void writeFrameParts();
    // Every supply's frame written and emitted; the supplies that sent are
    // noted in m_sentSupplies.
    void writeFrame();

    QHash<quint64, Light *> lightHash;
    QHash<quint64, Group *> groupHash;
    QHash<quint64, DataSupply *> dataSupplyHash;
    // The groups that may hold a uid other than their own, and those of them
    // that may hold one that is no fixture's (a group's).
    QSet<quint64> m_groupHolders;
    QSet<quint64> m_nestedHolders;
    HashOrder<DataSupply> m_supplyOrder;
    HashOrder<Light> m_lightOrder;
    std::unique_ptr<FrameWorkers> m_outputWorkers;
    // What the output threads write this frame: ports [first, end) of a
    // supply, supply after supply; last marks a supply's last part. Kept to
    // reuse its memory.
    struct FramePart
    {
        DataSupply *supply;
        int first;
        int end;
        bool last;
    };
    std::vector<FramePart> m_frameParts;
    QString m_imageFile;
    // The picture's name as a map file in mapFolder names it.
    QString imageFileNamedFrom(const QString &mapFolder) const;
    // The folder a relative m_imageFile is read against (absolute; empty for
    // a map that has no file), and that of the file being read.
    QString m_imageFolder;
    QString m_readingFolder;
    // Why the file being read was refused.
    QString m_refusal;
    MapReadReport m_readReport;
    // Set by replaceMap while it reads: run once the file has read whole,
    // before its objects enter the model.
    std::function<void()> m_beforeAdding;
    bool m_simulationOnly = false;
    bool m_profileOutput = false;
    bool m_displayColorsOnDemand = false;
    bool m_displayColorsRequested = false;
    bool m_displayColorsWanted = true;
    quint64 m_membershipRevision = 1;
    quint64 m_positionRevision = 1;
    quint64 m_lightRevision = 1;
    quint64 m_supplyRevision = 1;
    // Frames run, and the last that was written and sent (0: none, or its
    // payloads went stale), with the revisions it was written at and the
    // supplies that sent in it (kept to reuse its memory).
    quint64 m_frame = 0;
    quint64 m_sentFrame = 0;
    quint64 m_sentMembershipRevision = 0;
    quint64 m_sentLightRevision = 0;
    quint64 m_sentSupplyRevision = 0;
    std::vector<DataSupply *> m_sentSupplies;
    bool m_repeatFrame = false;
    bool m_frameGivenUp = false;
};
