#pragma once

#include <QString>
#include <QWidget>

class QAction;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;

// The sort row above a side-panel tree: the sort order box (checked is
// ascending), the "Sort by" menu of sort keys and the result count.
class SortWidget : public QWidget
{
    Q_OBJECT
public:
    explicit SortWidget(QWidget *parent = nullptr);

    QString currentSortName() const { return m_currentSortName; }
    // -1 empties the label.
    void setResultCount(int count);

    QCheckBox *sortOrderCheckBox() const { return m_sortOrderCheckBox; }
    QPushButton *sortMenuButton() const { return m_sortMenuButton; }
    QLabel *resultsLabel() const { return m_resultsLabel; }
    QMenu *sortMenu() const { return m_menu; }

signals:
    // The box's check state: 2 ascending, 0 descending.
    void signalSortOrderChanged(int ascending);
    void signalSortRoleChanged(int role);

public slots:
    void resetSortWidget();
    void onSortOrderChanged(int ascending);
    void onSortName();

private:
    void setupUi();
    void retranslateUi();

    QHBoxLayout *m_layout = nullptr;
    QCheckBox *m_sortOrderCheckBox = nullptr;
    QPushButton *m_sortMenuButton = nullptr;
    QLabel *m_resultsLabel = nullptr;
    QMenu *m_menu = nullptr;
    QAction *m_nameAction = nullptr;
    QString m_currentSortName;
};
