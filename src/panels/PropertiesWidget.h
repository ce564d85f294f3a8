#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <memory>

class EffectItemDelegate;
class EffectPropertyModel;
class MapModel;
class PropertiesWidgetDialogs;
class PropertySortFilterProxyModel;
class QAbstractItemDelegate;
class QAbstractItemModel;
class QLabel;
class QModelIndex;
class QPushButton;
class QStackedWidget;
class QTableView;
class QToolButton;

// The properties panel beside the map view: an info page with a hint, and a
// property table of the selected effect or group. Values that cannot be
// typed are edited through dialogs; every change ends as setData on the
// property model, which hands it on to the show, so the panel itself never
// writes an effect.
class PropertiesWidget : public QWidget
{
    Q_OBJECT
public:
    enum PageIndex : int { InfoPage = 0, PropertiesPage = 1 };

    explicit PropertiesWidget(QWidget *parent = nullptr);
    ~PropertiesWidget() override;

    void setMapModel(MapModel *model) { m_mapModel = model; }
    void setHintVisible(bool visible);
    bool isHintVisible() const;
    // Installs the model and owns it from then on; the one shown before is
    // deleted.
    void showEffectProperties(EffectPropertyModel *model);
    void showGroupProperties(QAbstractItemModel *groupModel);
    // The properties of something that is neither an effect nor a group
    // (the show's music): the model's rows in their own order, edited as a
    // group's are. A model replaced is deleted, as the others are.
    void showOtherProperties(QAbstractItemModel *model);
    void setTableModel(QAbstractItemModel *model);
    PageIndex currentPage() const;

    // Tests answer the dialogs; the panel keeps the default otherwise.
    void setDialogs(std::unique_ptr<PropertiesWidgetDialogs> dialogs);

    QTableView *tableView() const { return m_tableView; }
    QPushButton *deleteGroupButton() const { return m_deleteGroupButton; }
    PropertySortFilterProxyModel *proxyModel() const { return m_proxyModel; }
    EffectItemDelegate *effectDelegate() const { return m_effectDelegate; }

signals:
    void signalPropertyTableResets();
    void signalDeleteGroupButtonClicked();

public slots:
    void setPropertiesPage(PageIndex pageIndex);
    void updateModel();
    void handleDeletedGroup();
    void handleReset();
    void handleEditColor(QModelIndex index);
    void handleEditColorPalette(QModelIndex index);
    void handleDeleteColor(QModelIndex index, int colorIndex, QPoint mousePos);
    void handleLoadAnimation(QModelIndex index);
    void handleLoadImage(QModelIndex index);
    void handleSelectDirectory(QModelIndex index);
    void handleSelectFile(QModelIndex index);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void buildForm();
    // Where a dialog of the given width opens first: its right edge at the
    // panel's left, the tops level.
    QPoint defaultDialogPosition(int dialogWidth) const;
    void askAndLoad(const QModelIndex &index, const char *title, const char *text);
    // Start folder of a file or folder choice: the cell's path, else the
    // process's current directory.
    static QString startPath(const QModelIndex &sourceIndex);
    void writeToSource(const QModelIndex &sourceIndex, const QVariant &value);

    // Form
    QStackedWidget *m_stack = nullptr;
    QToolButton *m_hintButton = nullptr;
    QLabel *m_hintLabel = nullptr;
    QLabel *m_pageLabel = nullptr;
    QTableView *m_tableView = nullptr;
    QPushButton *m_deleteGroupButton = nullptr;

    QAbstractItemDelegate *m_defaultDelegate = nullptr;
    EffectItemDelegate *m_effectDelegate = nullptr;
    MapModel *m_mapModel = nullptr;
    PropertySortFilterProxyModel *m_proxyModel = nullptr;
    QPoint m_paletteDialogPos;
    // The model shown; it may go earlier with its effect or group.
    QPointer<QAbstractItemModel> m_model;
    std::unique_ptr<PropertiesWidgetDialogs> m_dialogs;
};
