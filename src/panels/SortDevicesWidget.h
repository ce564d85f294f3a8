#pragma once

#include <QWidget>

class QAction;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;

// The sort bar's widget tree, built in code.
struct SortDevicesWidgetForm
{
    QHBoxLayout *horizontalLayout = nullptr;
    QCheckBox *sortOrderCheckBox = nullptr;
    QPushButton *sortMenuPushButton = nullptr;
    QLabel *searchResultsLabel = nullptr;

    void setupUi(QWidget *widget);
    void retranslateUi(QWidget *widget);
};

// The sort bar above the device tree: the sort-order box, the "Sort by"
// menu of output-interface and fixture sort keys, and the result count of
// the search.
class SortDevicesWidget : public QWidget
{
    Q_OBJECT
public:
    explicit SortDevicesWidget(QWidget *parent = nullptr);
    ~SortDevicesWidget() override;

    // The caption of the sort key of item type 2 (output interfaces) or 4
    // (fixtures); empty for any other type.
    QString currentSortName(int type) const;
    // Captions for the two roles, then the two role signals.
    void setSortRoles(int supplyRole, int fixtureRole);
    // -1 empty, 0 "No results", else the count and "result" or "results".
    void setResultCount(int count);

    const SortDevicesWidgetForm *ui() const { return m_ui; }
    QMenu *sortMenu() const { return m_menu; }
    QMenu *ethernetMenu() const { return m_ethernetMenu; }
    QMenu *fixturesMenu() const { return m_fixturesMenu; }

signals:
    // The check state: 2 ascending, 0 descending.
    void signalSortOrderChanged(int ascending);
    void signalSortRoleChanged(int type, int role);

public slots:
    void onSortOrderChanged(int ascending);
    void onSortEthernetIPAddress();
    void onSortEthernetName();
    void onSortEthernetSerial();
    void onSortFixturesDMX();
    void onSortFixturesSerial();
    void onSortFixturesNameType();
    void onSortFixturesLocation();

private:
    void updateMenuTitles();
    void chooseEthernetSort(const char *caption, int role);
    void chooseFixtureSort(const char *caption, int role);

    SortDevicesWidgetForm *m_ui;
    QMenu *m_menu;
    QMenu *m_ethernetMenu;
    QMenu *m_fixturesMenu;
    QString m_ethernetSortName;
    QString m_fixtureSortName;
};
