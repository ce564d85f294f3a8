/*
 * Answers an item view's tool tip request itself when the tip is a string, passing it through
 * plainToolTip(); other events and tips go to the base delegate.
 */
#include "guicommon/PlainToolTipDelegate.h"

#include "guicommon/PlainToolTip.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QToolTip>

bool PlainToolTipDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                     const QStyleOptionViewItem &option, const QModelIndex &index)
{
    const QVariant tip = index.data(Qt::ToolTipRole);
    if (!event || event->type() != QEvent::ToolTip || tip.typeId() != QMetaType::QString)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QString text = plainToolTip(tip.toString());
    QToolTip::showText(event->globalPos(), text, view, option.rect);
    // An empty text hides a tip still showing.
    event->setAccepted(!text.isEmpty());
    return true;
}
