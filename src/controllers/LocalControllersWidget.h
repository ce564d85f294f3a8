#pragma once

#include <QModelIndex>
#include <QPoint>
#include <QString>
#include <QWidget>

class LocalControllersModel;
class LocalControllersTreeViewDelegate;
class QTreeView;

// The Network page's list of show controllers, one row each. A click on a
// row reports the controller's address; the delete cross of a row removes
// it and reports its address. The page fills the rows.
class LocalControllersWidget : public QWidget
{
    Q_OBJECT
public:
    explicit LocalControllersWidget(QWidget *parent = nullptr);

    LocalControllersModel *treeWidgetModel() const { return m_model; }
    QTreeView *treeView() const { return m_treeView; }
    LocalControllersTreeViewDelegate *delegate() const { return m_delegate; }
    // Selects the row of that address, without reporting a click.
    void selectController(const QString &ip);

signals:
    void signalTreeItemClicked(QModelIndex index);
    void signalTreeItemDblClicked(QModelIndex proxyIndex);
    void signalItemRightClicked(QModelIndex index, QPoint pos);
    void signalRemovingController(QString ip);
    void signalControllerClicked(QString ip);

public slots:
    void handleItemDeleteClicked(QModelIndex proxyIndex);
    // Runs one event-loop turn after the press: the view has handled it by
    // then, and so has everything pending at that moment.
    void handleTreeItemClicked(QModelIndex index);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTreeView *m_treeView;
    LocalControllersModel *m_model;
    LocalControllersTreeViewDelegate *m_delegate;
};
