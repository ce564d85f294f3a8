#pragma once

#include <QVariant>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;

// One row of a device-tree filter: a box that removes the filter, the name
// of what is filtered (by item data role) and the values to filter by. The
// owner fills the values, each with its filter value as user-role data.
class FilterWidget : public QWidget
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit FilterWidget(QWidget *parent = nullptr, int role = 0);

    int role() const { return m_role; }
    QCheckBox *removeCheckBox() const { return m_checkBoxRemove; }
    QLabel *filterTypeLabel() const { return m_labelFilterType; }
    QComboBox *valuesComboBox() const { return m_comboBoxFilterValues; }

signals:
    void signalFilterChanged(int type, QVariant value);
    void signalFilterRemoved(int filterRole);

public slots:
    void onRemove();
    void onSelection(int index);

private:
    const int m_role;
    QHBoxLayout *m_layout;
    QCheckBox *m_checkBoxRemove;
    QLabel *m_labelFilterType;
    QComboBox *m_comboBoxFilterValues;
};
