/*
 * Declares a frame that owns its search controls and reports through signals. Listeners connect to
 * the search text and filter role signals, and the accessors give direct reach to the controls.
 */
#pragma once

#include <QFrame>

class QAction;
class QCheckBox;
class QHBoxLayout;
class QLineEdit;
class QMenu;
class QPushButton;

// A search field with an "Add filter" menu offering the device type and the
// firmware version as filters. The search reaches its listeners from two
// characters on.
class SearchFilterWidget : public QFrame
{
    Q_OBJECT
public:
    explicit SearchFilterWidget(QWidget *parent = nullptr);

    // The accessors hand out borrowed pointers: the controls are children of this widget and die
    // with it.
    QLineEdit *lineEdit() const { return m_searchLineEdit; }
    QCheckBox *clearCheckBox() const { return m_clearSearchCheckBox; }
    QPushButton *addFilterButton() const { return m_addFilterButton; }
    QMenu *filterMenu() const { return m_filterMenu; }
    QAction *deviceTypeAction() const { return m_deviceTypeAction; }
    QAction *firmwareVersionAction() const { return m_firmwareVersionAction; }

    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    // Carries an empty text when the typed one is too short to search for.
    void signalSearchTextChanged(QString searchText);
    void signalFilterAdded(int role);
    void signalFilterRemoved(int role);

public slots:
    void onSearchTextChanged();
    void onSearchClear();
    void onFocus(bool hasFocus);
    void onFilterDeviceType();
    void onFilterFirmwareVersion();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void takeFilter(QAction *action, int role);

    QHBoxLayout *m_layout;
    QCheckBox *m_clearSearchCheckBox;
    QLineEdit *m_searchLineEdit;
    QPushButton *m_addFilterButton;
    QMenu *m_filterMenu;
    // The menu creates both actions and owns them; the constructor body sets these pointers.
    QAction *m_deviceTypeAction;
    QAction *m_firmwareVersionAction;
};
