/*
 * Joins the controller list's view, model and delegate and turns the delegate's signals into the
 * widget's own. Deleting acts at once: the row goes, then its address is reported. A click takes a
 * longer way, through a queued call and a round of event processing, before the address is
 * reported, and it is dropped if the row has vanished by then. Double and right clicks are passed
 * on directly.
 */
#include "controllers/LocalControllersWidget.h"

#include "colorpicker/StyledWidgetPaint.h"
#include "controllers/ControllerWidgetConstants.h"
#include "controllers/LocalControllersModel.h"
#include "controllers/LocalControllersTreeViewDelegate.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPersistentModelIndex>
#include <QTreeView>

using namespace ControllerWidgetLayout;

// The view is declared before the delegate in the class, so it already exists when it becomes the
// delegate's parent.
LocalControllersWidget::LocalControllersWidget(QWidget *parent)
    : QWidget(parent),
      m_treeView(new QTreeView(this)),
      m_model(new LocalControllersModel(this)),
      m_delegate(new LocalControllersTreeViewDelegate(m_treeView))
{
    setObjectName(QStringLiteral("LocalControllersWidget"));
    resize(ListWidth, ListHeight);
    auto *gridLayout = new QGridLayout(this);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setSpacing(ListSpacing);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    m_treeView->setObjectName(QStringLiteral("treeViewControllers"));
    gridLayout->addWidget(m_treeView, 0, 0);

    m_treeView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_treeView->setExpandsOnDoubleClick(false);
    m_treeView->setIndentation(0);
    m_treeView->header()->hide();
    m_treeView->setDragDropMode(QAbstractItemView::NoDragDrop);
    m_treeView->setDragEnabled(false);
    // The rows are drawn lighter under the pointer.
    m_treeView->setMouseTracking(true);
    m_treeView->viewport()->setAttribute(Qt::WA_Hover);
    // The view takes ownership of neither model nor delegate; the parents given above delete them.
    m_treeView->setModel(m_model);
    m_treeView->setItemDelegate(m_delegate);

    using Delegate = LocalControllersTreeViewDelegate;
    connect(m_delegate, &Delegate::itemDeleteClicked, this,
            &LocalControllersWidget::handleItemDeleteClicked);
    // The row is held by a persistent index across the turn: a row removed
    // meanwhile reports nothing.
    connect(m_delegate, &Delegate::itemClicked, this, [this](const QModelIndex &index) {
        const QPersistentModelIndex row(index);
        QMetaObject::invokeMethod(
                this, [this, row] { handleTreeItemClicked(row); }, Qt::QueuedConnection);
    });
    connect(m_delegate, &Delegate::itemDblClicked, this,
            &LocalControllersWidget::signalTreeItemDblClicked);
    connect(m_delegate, &Delegate::itemRightClicked, this,
            &LocalControllersWidget::signalItemRightClicked);
}

void LocalControllersWidget::handleItemDeleteClicked(QModelIndex proxyIndex)
{
    if (!proxyIndex.isValid())
        return;
    // Read first, because the index no longer refers to this row once it is removed.
    const QString address = m_model->ipAddress(proxyIndex);
    m_model->removeRows(proxyIndex.row(), 1);
    // The reset also invalidates persistent indexes, so a click still waiting on any row is
    // dropped.
    m_model->refresh();
    m_treeView->viewport()->update();
    // Emitted last, so that receivers find the row already gone.
    emit signalRemovingController(address);
}

void LocalControllersWidget::handleTreeItemClicked(QModelIndex index)
{
    // processEvents() can run code that removes rows; a plain index would not notice, while the
    // persistent one follows its row or turns invalid.
    const QPersistentModelIndex row(index);
    QCoreApplication::processEvents();
    if (!row.isValid())
        return;
    emit signalControllerClicked(m_model->ipAddress(row));
}

void LocalControllersWidget::selectController(const QString &ip)
{
    // An address that is not listed gives an invalid index, which clears the selection and selects
    // nothing.
    m_treeView->selectionModel()->select(m_model->findIndexByIp(ip),
                                         QItemSelectionModel::ClearAndSelect
                                                 | QItemSelectionModel::Rows);
}

void LocalControllersWidget::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    // A QWidget subclass does not draw a style sheet background by itself, hence this override.
    ColorPickerLib::paintStyledBackground(this);
}
