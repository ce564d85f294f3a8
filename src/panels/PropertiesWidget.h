#pragma once

#include <QWidget>

class MapModel;
class QAbstractItemModel;

// The properties panel beside the map view: the info page and the property
// table of the selected effect or group. This is the panel's outward face:
// every signal, slot and call the main window uses, over an empty panel; the
// pages themselves come with the panel's own work.
class PropertiesWidget : public QWidget
{
    Q_OBJECT
public:
    enum PageIndex : int { InfoPage = 0, PropertiesPage = 1 };

    explicit PropertiesWidget(QWidget *parent = nullptr);

    void setMapModel(MapModel *model) { m_mapModel = model; }
    void setHintVisible(bool visible) { m_hintVisible = visible; }
    bool isHintVisible() const { return m_hintVisible; }
    void showGroupProperties(QAbstractItemModel *groupModel);
    PageIndex currentPage() const { return m_page; }

signals:
    void signalPropertyTableResets();
    void signalDeleteGroupButtonClicked();

public slots:
    void setPropertiesPage(PageIndex pageIndex);
    void updateModel();
    void handleDeletedGroup();
    void handleReset();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    MapModel *m_mapModel = nullptr;
    PageIndex m_page = InfoPage;
    bool m_hintVisible = false;
};
