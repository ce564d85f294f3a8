#pragma once

#include <QFrame>

class QHBoxLayout;
class QLineEdit;

// The search field above a side-panel tree: a line edit with a clear
// button whose every change is passed on as the search text. The property
// "hasFocus" follows the line edit's focus, for the style sheet.
class SearchWidget : public QFrame
{
    Q_OBJECT
public:
    explicit SearchWidget(QWidget *parent = nullptr);

    QLineEdit *lineEdit() const { return m_lineEdit; }

signals:
    void signalSearchTextChanged(QString searchText);

public slots:
    void clearSearchWidget();
    void onSearchTextChanged();
    void onFocus(bool hasFocus);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void setupUi();
    void retranslateUi();

    QHBoxLayout *m_layout = nullptr;
    QLineEdit *m_lineEdit = nullptr;
};
