#pragma once

#include <QTreeView>

// The elements panel's effect library. Until the library's contents are
// built this is an empty tree with the signals and the slot the main window
// wires.
class EffectsTreeView : public QTreeView
{
    Q_OBJECT
public:
    explicit EffectsTreeView(QWidget *parent = nullptr);

public slots:
    void highlightEffect(QString name);

signals:
    void signalResetProperties();
    void signalDoubleClickedEffect(QString effectName);
};
