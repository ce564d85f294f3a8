#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>

// The rows of the Network page's controller list: one row per controller,
// its name as display text and its address in the IP address role. New rows
// go to the top; an address is listed once.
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
    QList<Row> m_rows;
};
