#pragma once

#include <QFrame>

class QHBoxLayout;
class QLineEdit;

// The device tree's search field: a line edit whose every change is the
// search text, with a clear button.
class DeviceSearchWidget : public QFrame
{
    Q_OBJECT
public:
    explicit DeviceSearchWidget(QWidget *parent = nullptr);

    QLineEdit *lineEdit() const { return m_searchLineEdit; }
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void signalSearchTextChanged(QString searchText);

public slots:
    // Empties the field, which reports the empty text when it held any.
    void clearSearchWidget();
    void onSearchTextChanged();
    void onFocus(bool hasFocus);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QHBoxLayout *m_layout;
    QLineEdit *m_searchLineEdit;
};
