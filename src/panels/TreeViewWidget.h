#pragma once

#include <QItemSelection>
#include <QList>
#include <QModelIndex>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class GroupTreeShape;
class QTreeView;
class TreeViewDelegate;
class TreeViewFilterProxyModel;
class TreeViewModel;
struct TreeViewWidgetForm;

// The groups tree: a search field, the sort row with the result count and
// a tree of the map's groups with their sub-groups beneath them. Selection
// changes are told as the groups that left and entered the selection;
// clicks, double clicks and right releases on rows are passed on with the
// proxy's index.
//
// The search is a filter of the view alone. It leaves the selection as the
// user made it: selected groups it hides stay selected, out of sight, and
// show selected again when their rows come back; only the user's own
// choices change the selection. While a search is on, every hit is in sight
// (all rows open); clearing it brings back the rows opened and the scroll
// from before.
class TreeViewWidget : public QWidget
{
    Q_OBJECT
public:
    explicit TreeViewWidget(QWidget *parent = nullptr);
    ~TreeViewWidget() override;

    TreeViewModel *getModel() const { return m_model; }
    TreeViewFilterProxyModel *getProxyModel() const { return m_proxy; }
    QTreeView *getTreeView() const;
    TreeViewWidgetForm *ui() const { return m_form.get(); }

    // Uids of the selected groups: the rows selected in the selection's
    // order, then those a search hides.
    QList<quint64> getSelectedGroupIds() const;
    // Selects the uid's first row alone, without telling anyone.
    void selectGroup(quint64 uid);
    void setSingleSelection(bool single);
    // The look for a light background (dialogs).
    void useLightTheme();
    // No leading indent in the search and sort rows (dialogs).
    void removeLeftIndent();
    // Filters and sorts again, after rows went.
    void refreshFilter();
    // The rows brought to the shape (TreeViewModel::showGroups), the row at
    // the top of the view kept there where it remains. Returns the selected
    // groups whose rows went: they left the selection without a word.
    QList<quint64> showGroups(const GroupTreeShape &shape);

signals:
    void signalSelectedGroups(QList<quint64> groupIDs, bool selected);
    void signalTreeItemClicked(QModelIndex proxyIndex);
    void signalTreeItemDblClicked(QModelIndex proxyIndex);
    void signalItemRightClickReleaseEvent(QModelIndex index, QPoint pos);

public slots:
    void handleTreeCountChanged();
    void handleMapCleared();
    void resetSelection();
    void handleSelectionChanged(QItemSelection selected, QItemSelection deselected);
    void onTreeItemArrowClicked(QModelIndex proxyIndex, bool altKey);
    void handleSearchTextChanged(QString searchText);
    void handleSortOrderChanged(int ascending);
    void handleSortRoleChanged(int role);

private:
    // Where the view stood: the open rows and the row at the top.
    struct Place
    {
        QList<quint64> expanded;
        std::optional<quint64> topRow;
        int scrollValue = 0;
    };

    void connectSearchAndSort();
    QList<quint64> uidsOf(const QItemSelection &proxySelection) const;
    QModelIndex proxyIndexOf(quint64 uid) const;
    // Runs a change of the shown rows (a filter, the map's groups) without a
    // word of the selection: selected groups that are hidden are kept aside,
    // those shown again are selected again. Returns the selected groups
    // that went from the map.
    template<typename Change>
    QList<quint64> keepingSelection(Change change);
    // A command of the user's that replaces the whole selection drops the
    // hidden part too; told before (done false) and after it.
    void handleReplacingCommand(bool done);
    Place place() const;
    void restorePlace(const Place &place);
    std::optional<quint64> topRowUid() const;
    // The row put at the top of the view, when it is shown.
    bool scrollToTop(quint64 uid);

    std::unique_ptr<TreeViewWidgetForm> m_form;
    TreeViewModel *m_model = nullptr;
    TreeViewDelegate *m_delegate = nullptr;
    TreeViewFilterProxyModel *m_proxy = nullptr;
    QString m_searchText;
    int m_lastCount = -1;
    QList<quint64> m_hiddenSelection;
    QList<quint64> m_droppedHidden;
    bool m_restructuring = false;
    std::optional<Place> m_placeBeforeSearch;
};
