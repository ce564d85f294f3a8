#pragma once

#include <QWidget>

#include <memory>

class QAbstractButton;
class QAction;
class QButtonGroup;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QMenu;
class QToolButton;

// The tool bar floating over the map: align buttons, the distribute button
// with its menu and the rotate button. It only emits; the map view arranges.
class AlignToolbar : public QWidget
{
    Q_OBJECT
public:
    explicit AlignToolbar(QWidget *parent = nullptr);
    ~AlignToolbar() override;

    QMenu *distributeMenu() const { return m_menu; }

signals:
    void signalAlignFixtures(Qt::Alignment alignment);
    void signalDistributeFixtures(Qt::Orientation orientation);
    void signalFormGridOfSelectedFixtures();
    void signalClockWiseRotation();
    void signalCounterClockwiseRotation();

public slots:
    void handleAlignButtonClicked(QAbstractButton *button);
    void handleFormGrid();
    void handleDistributeHorizontal();
    void handleDistributeVertical();
    void handleRotateDirection();

private:
    struct Form;
    std::unique_ptr<Form> m_form;
    QMenu *m_menu = nullptr;
    QAction *m_formGridAction = nullptr;
    QAction *m_distributeHorizontalAction = nullptr;
    QAction *m_distributeVerticalAction = nullptr;
};
