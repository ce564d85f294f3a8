#pragma once

#include <QPersistentModelIndex>
#include <QPoint>
#include <QString>
#include <QTreeView>

#include <functional>

class EffectsTreeViewDelegate;
class QDrag;
class TreeViewFilterProxyModel;
class TreeViewModel;

// The effect library: the effect types a user places on the timeline, under
// their categories. An effect type is dragged from here onto a timeline row
// or onto fixtures of the map; a double click hands it to the timeline. The
// type of the effect selected on the timeline is highlighted.
class EffectsTreeView : public QTreeView
{
    Q_OBJECT
public:
    explicit EffectsTreeView(QWidget *parent = nullptr);
    ~EffectsTreeView() override;

    TreeViewModel *getModel() const { return m_model; }
    TreeViewFilterProxyModel *getProxyModel() const { return m_proxy; }
    // The last result count: rows whose own name matches the search, -1
    // while the search is empty.
    int resultCount() const { return m_resultCount; }

    // Runs a drag the library starts; by default QDrag::exec with the copy
    // action, which blocks until the drop. Tests look at the drag instead.
    using DragRunner = std::function<void(QDrag *drag)>;
    void setDragRunner(DragRunner runner) { m_runDrag = std::move(runner); }

signals:
    void signalResetProperties();
    void signalDoubleClickedEffect(QString effectName);
    void signalResultCountChanged(int count);

public slots:
    void handleSearchTextChanged(QString searchText);
    void handleSortOrderChanged(int ascending);
    void highlightEffect(QString name);
    void onTreeItemArrowClicked(QModelIndex index, bool altKey);
    void handleEffectDoubleClicked(QModelIndex index);
    void handleDragDestroyed(QObject *drag);
    void handleTreeCountChanged();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void populateEffects();
    void startEffectDrag(const QString &name);

    QPersistentModelIndex m_pressIndex;
    TreeViewFilterProxyModel *m_proxy;
    QString m_searchText;
    TreeViewModel *m_model;
    EffectsTreeViewDelegate *m_delegate;
    QPoint m_pressPosition;
    int m_resultCount = -1;
    DragRunner m_runDrag;
};
