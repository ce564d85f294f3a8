#pragma once

#include <QItemSelection>
#include <QList>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

class DeviceItem;
class DeviceItemDelegate;
class DeviceModel;
class DeviceSortFilterProxyModel;
class QTreeView;
struct DeviceTreeWidgetForm;

// A device tree with its search field and sort bar. In the elements panel it
// mirrors the map's fixture selection: selecting rows selects their fixtures
// on the map (a port, output interface or map source row every fixture
// below it), and the map's selection selects the rows, neither echoing the
// other. On the network page (network-page mode) it lists the adapters, and
// a click on one reports the adapter's address.
class DeviceTreeWidget : public QWidget
{
    Q_OBJECT
public:
    explicit DeviceTreeWidget(QWidget *parent = nullptr);
    ~DeviceTreeWidget() override;

    QTreeView *getTreeView() const;
    DeviceModel *model() const { return m_model; }
    DeviceSortFilterProxyModel *proxyModel() const { return m_proxy; }
    DeviceItemDelegate *delegate() const { return m_delegate; }
    const DeviceTreeWidgetForm *ui() const { return m_ui; }

    void hideSearchAndSort();
    void setNetworkPageMode(bool networkPageMode);
    bool isNetworkPageMode() const { return m_networkPageMode; }
    void setDragEnabled(bool enabled);
    // The fixture uids of the selected fixture rows, in selection order.
    QList<quint64> selectedFixtureIds() const;
    bool isExpandable(const QModelIndex &proxyIndex) const;
    // The row and everything below it.
    void setExpandedRecursively(const QModelIndex &proxyIndex, bool expand);
    QString searchText() const { return m_searchText; }
    int lastResultCount() const { return m_lastResultCount; }

    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void signalFixtureSelectionChanged(QList<quint64> fixtureIDs, bool selected);
    void signalNetworkSelectionChanged(QString ip);
    void addedItem(QModelIndex index);
    void rightClickOnSelectedItemTriggered();
    void selectedPorts(QList<quint64> portIDs, bool selected);

public slots:
    void selectLight(qulonglong uid);
    void deselectLight(qulonglong uid);
    void selectLights(QList<quint64> lightIDs);
    void deselectLights(QList<quint64> lightIDs);
    void clearSelection();
    void handleSelectAll();
    void handleMapCleared();
    void expandAll();
    void onTreeItemSingleClicked(QModelIndex proxyIndex);
    void onTreeItemDoubleClicked(QModelIndex proxyIndex);
    void onTreeItemArrowClicked(QModelIndex proxyIndex, bool altKey);
    void setNetworkMapName(QString networkName, QString mapName);
    void handleSelectionChanged(QItemSelection selected, QItemSelection deselected);
    void handleTreeCountChanged();
    void handleSortOrderChanged(int ascending);
    void handleSortRoleChanged(int type, int role);
    void handleSearchTextChanged(QString searchText);

private slots:
    // The proxy's rows moved: the result count follows once they settle.
    void scheduleTreeCount();

private:
    using LightsAction = std::function<void(const QList<quint64> &)>;
    // The fixture uids of the selection's fixture rows into ids; for its other
    // rows their fixtures' uids not yet in ids, handed to act batch by batch.
    void collectLights(const QItemSelection &selection, QList<quint64> &ids, const LightsAction &act,
                       QString *networkIp) const;
    // The proxy rows of the uids as few row ranges; rows the search hides
    // and uids without a row are left out.
    QItemSelection proxyRows(const QList<quint64> &uids) const;
    using RowIterator = std::vector<std::pair<const DeviceItem *, DeviceItem *>>::const_iterator;
    void appendRanges(QItemSelection &selection, const QModelIndex &proxyParent, RowIterator first,
                      RowIterator last, bool everyChild) const;
    void changeRows(const QItemSelection &rows, bool select);
    void updateSortSummary();
    int countAcceptedRows(const QModelIndex &parent, int depth) const;

    DeviceTreeWidgetForm *m_ui;
    DeviceModel *m_model;
    DeviceSortFilterProxyModel *m_proxy;
    DeviceItemDelegate *m_delegate;
    QString m_searchText;
    int m_lastResultCount = -1;
    bool m_networkPageMode = false;
    QTimer m_countTimer;
};
