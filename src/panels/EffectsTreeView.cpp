/*
 * Builds the effect library as a two-level tree of categories and effect types, and turns mouse
 * input into drags, double-click signals and highlighting. TreeViewModel holds the rows,
 * TreeViewFilterProxyModel filters and sorts them, and the view works with proxy indexes except
 * where it reaches into the source model to highlight. A left press stores the row and position,
 * and a later move compares against them to decide whether a drag starts. Presses on categories
 * and double clicks on effects come back from the delegate as signals. Search text goes to the
 * proxy, and the resulting count is announced when it differs from the last one.
 */
#include "panels/EffectsTreeView.h"

#include "guicommon/EffectDragFormat.h"
#include "panels/EffectDragPicture.h"
#include "panels/EffectsTreeViewDelegate.h"
#include "panels/TreeExpansion.h"
#include "panels/TreeViewConstants.h"
#include "panels/TreeViewFilterProxyModel.h"
#include "panels/TreeViewItem.h"
#include "panels/TreeViewModel.h"
#include "show/EffectType.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>

namespace {

// The category an effect type is offered under; null for the types the
// library does not offer.
const char *categoryOf(int type)
{
    // A type missing from this switch gets null, and populateEffects then leaves it out of the
    // tree. A new effect type therefore stays invisible in the library until it has a case here.
    switch (EffectType(type)) {
    case EffectType::FixedColor:
        return EffectLibrary::FixedColorCategory;
    case EffectType::ChasingRainbow:
    case EffectType::CrossFade:
    case EffectType::CustomRainbow:
    case EffectType::RandomColor:
    case EffectType::Streak:
    case EffectType::Sweep:
        return EffectLibrary::OneDimensionalCategory;
    case EffectType::Animation:
    case EffectType::ImageScroll:
    case EffectType::Sparkle:
    case EffectType::XYBurst:
    case EffectType::XYSpiral:
        return EffectLibrary::TwoDimensionalCategory;
    default:
        return nullptr;
    }
}

bool isCategoryName(const QString &name)
{
    using namespace EffectLibrary;
    // Covers more categories than populateEffects adds, so a row of the audio, modifier or custom
    // category would be refused as a drag too. The test goes by caption: an effect type named
    // exactly like a category could not be dragged.
    for (const char *category : {FixedColorCategory, AudioCategory, OneDimensionalCategory,
                                 TwoDimensionalCategory, ModifiersCategory, CustomEffectsCategory}) {
        if (name == QLatin1String(category))
            return true;
    }
    return false;
}

} // namespace

EffectsTreeView::EffectsTreeView(QWidget *parent)
    : QTreeView(parent)
    , m_runDrag([](QDrag *drag) { drag->exec(Qt::CopyAction); })
{
    setDropIndicatorShown(false);
    setAcceptDrops(true);
    setHeaderHidden(true);
    setExpandsOnDoubleClick(false);
    setWordWrap(true);
    setIndentation(0);
    setUniformRowHeights(true);
    // Boxes under the mouse are drawn in the hover colour.
    viewport()->setAttribute(Qt::WA_Hover);

    // The source model is wired to the proxy and the proxy to the view before populateEffects
    // runs, so the rows arrive through the finished chain and expandAll finds them.
    m_model = new TreeViewModel(this);
    m_proxy = new TreeViewFilterProxyModel(this);
    m_proxy->setRecursiveFilteringEnabled(true);
    m_proxy->setSortOrder(Qt::AscendingOrder);
    m_proxy->setDynamicSortFilter(true);
    m_proxy->setSourceModel(m_model);
    setModel(m_proxy);
    // Enabling sorting sorts by the hidden header's indicator (descending):
    // the proxy's own order is set again after it.
    setSortingEnabled(true);
    m_proxy->setSortLocaleAware(true);
    m_proxy->setSortOrder(Qt::AscendingOrder);
    m_proxy->setSortCaseSensitivity(Qt::CaseInsensitive);

    m_delegate = new EffectsTreeViewDelegate(this, this);
    setItemDelegate(m_delegate);
    populateEffects();

    // The delegate sees the mouse events of single rows but does not act on the tree itself;
    // opening a category and reporting an effect happen in the slots connected here.
    connect(m_delegate, &EffectsTreeViewDelegate::itemArrowClicked, this, &EffectsTreeView::onTreeItemArrowClicked);
    connect(m_delegate, &EffectsTreeViewDelegate::signalEffectDoubleClicked, this,
            &EffectsTreeView::handleEffectDoubleClicked);
    m_proxy->connectRowChanges(this, &EffectsTreeView::handleTreeCountChanged);
}

EffectsTreeView::~EffectsTreeView()
{
    // Children outlive this part of the view: what they tell on their way
    // out must not reach it.
    for (QObject *child : children())
        child->disconnect(this);
}

// Categories are added first because each effect is then filed under one by name. Names are sorted
// by case here, while the proxy decides the order shown on screen.
void EffectsTreeView::populateEffects()
{
    using namespace EffectLibrary;
    for (const char *category : {FixedColorCategory, OneDimensionalCategory, TwoDimensionalCategory})
        m_model->addCategory(QLatin1String(category), QString());
    QStringList names = getEffectTypeNames();
    names.sort(Qt::CaseSensitive);
    for (const QString &name : std::as_const(names)) {
        const int type = getEffectTypeFromName(name);
        if (const char *category = categoryOf(type))
            m_model->addEffect(QLatin1String(category), name, getEffectTypeIcon(type));
    }
    expandAll();
}

void EffectsTreeView::handleSearchTextChanged(QString searchText)
{
    // Stored before the proxy is told: filtering can move rows, which calls
    // handleTreeCountChanged, and that reads m_searchText to choose between -1 and a real count.
    m_searchText = searchText;
    m_proxy->setSearchText(searchText);
    // The proxy tells nothing when the same rows stay.
    handleTreeCountChanged();
    expandAll();
}

// The argument is a check state, not a flag: Qt::Checked gives ascending order, and both unchecked
// and partially checked give descending.
void EffectsTreeView::handleSortOrderChanged(int ascending)
{
    m_proxy->setSortOrder(ascending == Qt::Checked ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void EffectsTreeView::handleTreeCountChanged()
{
    const int count = m_searchText.isEmpty() ? -1 : m_proxy->ownMatchCount();
    // One search can lead here several times, through row changes and through the direct call, so
    // an unchanged count is dropped. Going from no search to one with 3 matches emits 3 once;
    // clearing the search emits -1.
    if (count == m_resultCount)
        return;
    m_resultCount = count;
    emit signalResultCountChanged(count);
}

void EffectsTreeView::highlightEffect(QString name)
{
    // An invalid index yields the root item. Both levels beneath it are cleared before the name is
    // looked up, so one item at most stays highlighted, and a name that is not found, as after a
    // press, leaves none.
    TreeViewItem *root = m_model->itemFromIndex(QModelIndex());
    for (int i = 0; i < root->childCount(); ++i) {
        TreeViewItem *category = root->child(i);
        category->setHighlighted(false);
        for (int c = 0; c < category->childCount(); ++c)
            category->child(c)->setHighlighted(false);
    }
    const QModelIndex found = m_model->findIndexByName(name);
    if (found.isValid())
        m_model->itemFromIndex(found)->setHighlighted(true);
    viewport()->update();
}

void EffectsTreeView::onTreeItemArrowClicked(QModelIndex index, bool altKey)
{
    TreeExpansion::toggle(this, index, altKey);
}

void EffectsTreeView::handleEffectDoubleClicked(QModelIndex index)
{
    if (!index.isValid())
        return;
    const QString name = model()->data(index, Qt::DisplayRole).toString();
    if (!name.isEmpty())
        emit signalDoubleClickedEffect(name);
}

// Runs when the QDrag goes away. A view left in DraggingState would treat later mouse moves as
// part of the old drag, so the state is put back, but only if it is still that one.
void EffectsTreeView::handleDragDestroyed(QObject *)
{
    if (state() == DraggingState)
        setState(NoState);
}

void EffectsTreeView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        // The press is recorded before the base class handles it, since handling can open or close
        // a category and shift rows. The index is persistent, so it follows its row through
        // sorting and filtering.
        m_pressPosition = event->position().toPoint();
        m_pressIndex = indexAt(m_pressPosition);
        highlightEffect(QString());
        emit signalResetProperties();
    }
    QTreeView::mousePressEvent(event);
}

void EffectsTreeView::mouseMoveEvent(QMouseEvent *event)
{
    if (!event->buttons().testFlag(Qt::LeftButton) || !m_pressIndex.isValid()) {
        QTreeView::mouseMoveEvent(event);
        return;
    }
    // Moves short of the drag distance are swallowed, so the base class does not start its own
    // selection or drag. With a distance of 10, a move of 6 right and 3 down (9) waits, and 6
    // right and 4 down (10) starts the drag.
    if ((event->position().toPoint() - m_pressPosition).manhattanLength() < QApplication::startDragDistance())
        return;
    const QString name = model()->data(m_pressIndex, Qt::DisplayRole).toString();
    if (isCategoryName(name)) {
        // Dropping the index ends the attempt: the remaining moves of this press go to the base
        // class instead of testing the category again.
        m_pressIndex = QPersistentModelIndex();
        return;
    }
    startEffectDrag(name);
    event->accept();
    QTreeView::mouseMoveEvent(event);
}

void EffectsTreeView::startEffectDrag(const QString &name)
{
    using namespace EffectLibrary;
    // The model supplies the drag's data for the pressed row and the plain name is added as text.
    // QDrag takes over the mime data, and the picture is made before m_runDrag because the default
    // runner does not return until the drop.
    QMimeData *mime = model()->mimeData({QModelIndex(m_pressIndex)});
    mime->setText(name);
    auto *drag = new QDrag(this);
    drag->setDragCursor(QPixmap(DragCursor), Qt::CopyAction);
    drag->setHotSpot(QPoint(DragHotSpot, DragHotSpot));
    connect(drag, &QObject::destroyed, this, &EffectsTreeView::handleDragDestroyed);
    drag->setMimeData(mime);
    const QPixmap icon = model()->data(m_pressIndex, Qt::DecorationRole).value<QPixmap>();
    drag->setPixmap(QPixmap::fromImage(EffectDragPicture::render(icon, name)));
    m_runDrag(drag);
}

void EffectsTreeView::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTreeView::mouseDoubleClickEvent(event);
}

// Replaces the base handling, which would ask the model whether it accepts the drop. Drags of
// another format are left unaccepted.
void EffectsTreeView::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->mimeData()->hasFormat(EffectDrag::MimeType))
        event->acceptProposedAction();
}

void EffectsTreeView::dropEvent(QDropEvent *event)
{
    // The library takes nothing in.
    if (event->mimeData()->hasFormat(EffectDrag::MimeType))
        event->acceptProposedAction();
    // Forgets the pressed row, so a new drag needs a new press.
    m_pressIndex = QPersistentModelIndex();
}
