#include "panels/EffectsTreeView.h"

EffectsTreeView::EffectsTreeView(QWidget *parent)
    : QTreeView(parent)
{
    setObjectName(QStringLiteral("effectsTreeView"));
    setHeaderHidden(true);
}

void EffectsTreeView::highlightEffect(QString name)
{
    Q_UNUSED(name);
}
