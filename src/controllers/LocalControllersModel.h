#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QString>

// The rows of the Network page's controller list: one row per controller,
// its name as display text and its address in the IP address role. New rows
// go to the top; an address is listed once. Rows are kept oldest first and
// found by their address through a hash, so that adding one costs the same
// however many are listed.
class LocalControllersModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit LocalControllersModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;

    // Adds a row at the top unless the address is listed already.
    void addController(const QString &name, const QString &ip);
    // The first row with exactly this address; invalid when there is none.
    QModelIndex findIndexByIp(const QString &ip) const;
    QString ipAddress(const QModelIndex &index) const;
    // Removes every row.
    void clear();
    // A reset without a change, so that views read everything again (and
    // drop their selection).
    void refresh();

private:
    struct Row {
        QString name;
        QString ip;
    };
    // Between a row of the view (newest first) and its place in m_rows.
    int placeOf(int row) const { return int(m_rows.size()) - 1 - row; }
    void rebuildPlaces();

    QList<Row> m_rows;
    QHash<QString, int> m_placeOfIp;
};
