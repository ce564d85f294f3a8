/*
 * Fills a two-page panel with the model of an effect, a group or something else, and edits values
 * through dialogs. A model comes in through setTableModel, which puts it behind the sort proxy and
 * brings the table to the front. The view therefore works with proxy indexes, and the handlers
 * started by the effect delegate's signals map theirs to the source model. They ask through
 * m_dialogs, and an accepted answer reaches the model through writeToSource. The form has to be
 * built before anything else in the constructor, as the rest uses its widgets.
 */
#include "panels/PropertiesWidget.h"

#include "colorpicker/StyledWidgetPaint.h"
#include "guicommon/PlainToolTipDelegate.h"
#include "model/Group.h"
#include "model/MapModel.h"
#include "panels/ColorDialogLocation.h"
#include "panels/ColorPickerDialog.h"
#include "panels/EffectItemDelegate.h"
#include "panels/EffectPropertyModel.h"
#include "panels/PaletteDialog.h"
#include "panels/PropertiesWidgetConstants.h"
#include "panels/PropertiesWidgetDialogs.h"
#include "panels/PropertyCaptions.h"
#include "panels/PropertySortFilterProxyModel.h"
#include "show/ColorEntry.h"
#include "show/Effect.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace PropertiesWidgetLayout;

PropertiesWidget::PropertiesWidget(QWidget *parent)
    : QWidget(parent)
    , m_dialogs(std::make_unique<WidgetPropertiesDialogs>())
{
    buildForm();
    m_pageLabel->setText(tr(PropertiesWidgetTexts::PageTitle));

    m_tableView->horizontalHeader()->show();
    m_tableView->verticalHeader()->hide();
    m_tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells, not rows: a caption and its value are selected separately.
    m_tableView->setSelectionBehavior(QAbstractItemView::SelectItems);

    setHintVisible(false);

    // One proxy serves for the panel's whole life; setTableModel only exchanges its source. The
    // view receives it there, so until the first model arrives the table has none.
    m_proxyModel = new PropertySortFilterProxyModel(this);
    m_stack->setCurrentIndex(InfoPage);
    emit signalPropertyTableResets();

    // Names, texts and file names of the show: their tool tips show them as written.
    m_defaultDelegate = new PlainToolTipDelegate(m_tableView);
    m_tableView->setItemDelegate(m_defaultDelegate);
    // Only created here. showEffectProperties puts it on column 1, the values.
    m_effectDelegate = new EffectItemDelegate(m_tableView);

    m_deleteGroupButton->setToolTip(tr(PropertiesWidgetTexts::DeleteGroup));

    // The indexes these signals carry must belong to m_proxyModel, because the slots pass them to
    // mapToSource.
    connect(m_effectDelegate, &EffectItemDelegate::signalEditColor, this,
            &PropertiesWidget::handleEditColor);
    connect(m_effectDelegate, &EffectItemDelegate::signalEditColorPalette, this,
            &PropertiesWidget::handleEditColorPalette);
    connect(m_effectDelegate, &EffectItemDelegate::signalDeleteColor, this,
            &PropertiesWidget::handleDeleteColor);
    connect(m_effectDelegate, &EffectItemDelegate::signalLoadAnimation, this,
            &PropertiesWidget::handleLoadAnimation);
    connect(m_effectDelegate, &EffectItemDelegate::signalLoadImage, this,
            &PropertiesWidget::handleLoadImage);
    connect(m_effectDelegate, &EffectItemDelegate::signalSelectDirectory, this,
            &PropertiesWidget::handleSelectDirectory);
    connect(m_effectDelegate, &EffectItemDelegate::signalSelectFile, this,
            &PropertiesWidget::handleSelectFile);
    // Signal to signal: the panel removes no group itself, it only passes the click on.
    // handleDeletedGroup is the way back to the info page afterwards.
    connect(m_deleteGroupButton, &QPushButton::clicked, this,
            &PropertiesWidget::signalDeleteGroupButtonClicked);
}

PropertiesWidget::~PropertiesWidget()
{
    // The view goes with the form; it must not outlive its model.
    m_tableView->setModel(nullptr);
    // Deleting a child by hand is fine in Qt: it leaves its parent's child list, so the QWidget
    // destructor does not delete it a second time.
    delete m_proxyModel;
}

// Adds the pages in the order of PageIndex, which is what makes the enum usable as a stack index:
// the info page becomes 0, the properties page 1. Widgets needed later are kept in members; all of
// them belong to their Qt parents.
void PropertiesWidget::buildForm()
{
    setObjectName(QStringLiteral("PropertiesWidget"));
    resize(Width, Height);
    setMinimumWidth(Width);
    setWindowTitle(QString::fromLatin1(PropertiesWidgetTexts::FormTitle));

    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_3"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("PropertiesStackedWidget"));
    m_stack->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    outer->addWidget(m_stack);

    // Info page: the title and the hint.
    auto *info = new QWidget;
    info->setObjectName(QStringLiteral("firstPropertiesPage"));
    auto *infoLayout = new QVBoxLayout(info);
    infoLayout->setObjectName(QStringLiteral("verticalLayout"));
    infoLayout->setSpacing(0);
    infoLayout->setContentsMargins(0, InfoTopMargin, 0, 0);
    auto *infoTitle = new QLabel(tr(PropertiesWidgetTexts::InfoTitle), info);
    infoTitle->setObjectName(QStringLiteral("propertiesLabel_1"));
    infoTitle->setMaximumHeight(TitleMaxHeight);
    infoTitle->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    infoTitle->setIndent(TitleIndent);
    infoLayout->addWidget(infoTitle);
    // This gap is fixed while the spacer at the end of the page expands, so spare height goes
    // below the hint and not between it and the title.
    infoLayout->addItem(new QSpacerItem(SpacerWidth, HintGap, QSizePolicy::Minimum, QSizePolicy::Fixed));
    auto *hintRow = new QHBoxLayout;
    hintRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    m_hintButton = new QToolButton(info);
    m_hintButton->setObjectName(QStringLiteral("toolButton"));
    m_hintButton->setCheckable(true);
    m_hintButton->setIcon(QIcon(PropertiesWidgetTexts::HintIcon));
    m_hintButton->setIconSize(QSize(HintIconSide, HintIconSide));
    // Equal stretches on both sides keep the button centred.
    hintRow->addStretch();
    hintRow->addWidget(m_hintButton);
    hintRow->addStretch();
    infoLayout->addLayout(hintRow);
    m_hintLabel = new QLabel(tr(PropertiesWidgetTexts::Hint), info);
    m_hintLabel->setObjectName(QStringLiteral("label"));
    // The minimum width equals the panel's own and fits because the info layout has no side
    // margins. The word wrap below breaks the long text within it.
    m_hintLabel->setMinimumSize(Width, HintMinHeight);
    m_hintLabel->setAlignment(Qt::AlignCenter);
    m_hintLabel->setMargin(HintMargin);
    m_hintLabel->setWordWrap(true);
    infoLayout->addWidget(m_hintLabel);
    infoLayout->addItem(new QSpacerItem(SpacerWidth, InfoBottomSpace, QSizePolicy::Minimum,
                                        QSizePolicy::Expanding));
    // The page was made without a parent; the stack takes ownership here.
    m_stack->addWidget(info);

    // Properties page: the title, the table and the delete button.
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("propertiesPage"));
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    pageLayout->setContentsMargins(PageLeftMargin, 0, 0, 0);
    m_pageLabel = new QLabel(page);
    m_pageLabel->setObjectName(QStringLiteral("propertiesLabel"));
    m_pageLabel->setMaximumHeight(TitleMaxHeight);
    m_pageLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    pageLayout->addWidget(m_pageLabel);
    m_tableView = new QTableView(page);
    m_tableView->setObjectName(QStringLiteral("propertiesTableView"));
    m_tableView->setMinimumHeight(TableMinHeight);
    m_tableView->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    m_tableView->setShowGrid(false);
    m_tableView->setTextElideMode(Qt::ElideRight);
    QHeaderView *columns = m_tableView->horizontalHeader();
    columns->setMinimumSectionSize(ColumnSection);
    columns->setDefaultSectionSize(ColumnSection);
    // The values take the width the captions leave. At the panel's minimum of 260, with the left
    // margin of 14 and a caption column at its limit of 125, that is about 121 pixels.
    columns->setStretchLastSection(true);
    QHeaderView *rows = m_tableView->verticalHeader();
    rows->setMinimumSectionSize(RowSection);
    rows->setDefaultSectionSize(RowSection);
    pageLayout->addWidget(m_tableView);
    m_deleteGroupButton = new QPushButton(tr(PropertiesWidgetTexts::DeleteGroup), page);
    m_deleteGroupButton->setObjectName(QStringLiteral("deleteGroupButton"));
    m_deleteGroupButton->setMaximumHeight(DeleteButtonMaxHeight);
    pageLayout->addWidget(m_deleteGroupButton);
    m_stack->addWidget(page);
}

// Takes ownership and destroys the former object at once, so it must not be called while one of
// that object's dialogs is running. The handlers use m_dialogs without a null check: a null
// pointer is not allowed.
void PropertiesWidget::setDialogs(std::unique_ptr<PropertiesWidgetDialogs> dialogs)
{
    m_dialogs = std::move(dialogs);
}

void PropertiesWidget::setHintVisible(bool visible)
{
    m_hintButton->setVisible(visible);
    m_hintLabel->setVisible(visible);
}

// Asks relative to the panel, so the answer does not depend on the panel itself being on screen.
// It is false while the properties page is in front, because the stack hides the info page then.
bool PropertiesWidget::isHintVisible() const
{
    return m_hintLabel->isVisibleTo(this);
}

// The cast holds because the stack has exactly the two pages of the enum, added in its order.
PropertiesWidget::PageIndex PropertiesWidget::currentPage() const
{
    return PageIndex(m_stack->currentIndex());
}

void PropertiesWidget::setPropertiesPage(PageIndex pageIndex)
{
    m_stack->setCurrentIndex(pageIndex);
    emit signalPropertyTableResets();
}

// For values that changed outside the table. An effect model is notified through effectChanged;
// for another model, or none, the cast gives null and only the repaint happens, which reads the
// cells again.
void PropertiesWidget::updateModel()
{
    if (auto *effectModel = qobject_cast<EffectPropertyModel *>(m_model.data()))
        effectModel->effectChanged();
    // The viewport, not the view: an item view draws its cells there.
    m_tableView->viewport()->update();
}

void PropertiesWidget::handleDeletedGroup()
{
    handleReset();
}

// Returns to the info page but leaves the model installed; it is replaced only when setTableModel
// gets another. Resetting the view drops the selection and closes an open editor without
// committing it.
void PropertiesWidget::handleReset()
{
    m_stack->setCurrentIndex(InfoPage);
    emit signalPropertyTableResets();
    m_tableView->reset();
}

// Passing the model already shown deletes nothing. Passing null retires the old model and leaves
// an empty table, still on the properties page.
void PropertiesWidget::setTableModel(QAbstractItemModel *model)
{
    if (m_model && m_model != model) {
        // The old model lives on until the event loop deletes it; cutting its connections keeps it
        // from calling into the panel meanwhile.
        disconnect(m_model, nullptr, this, nullptr);
        // Later, not now: an edit in the old model may be what led here.
        m_model->deleteLater();
    }
    // From here on writeToSource refuses indexes of the former model.
    m_model = model;
    m_proxyModel->setSourceModel(model);
    m_tableView->setModel(m_proxyModel);
    // Has to follow the model change, since it measures the new captions. With the section minimum
    // of 95 and the limit of 125, a caption needing 60 pixels gets 95, one needing 110 keeps 110
    // and one needing 150 gets 125, elided.
    m_tableView->resizeColumnToContents(0);
    if (m_tableView->columnWidth(0) > CaptionColumnMax)
        m_tableView->setColumnWidth(0, CaptionColumnMax);
    m_stack->setCurrentIndex(PropertiesPage);
}

void PropertiesWidget::showEffectProperties(EffectPropertyModel *model)
{
    setTableModel(model);
    // For its column the view prefers this delegate to the general one, which goes on serving the
    // captions.
    m_tableView->setItemDelegateForColumn(1, m_effectDelegate);
    m_deleteGroupButton->hide();
    show();
    // Sorted before the row is hidden: the view hides by row number, and the proxy row of source
    // row 0 is settled only after sorting.
    m_proxyModel->sort(0, Qt::AscendingOrder);
    // The object name is no property the user edits.
    if (model)
        m_tableView->hideRow(m_proxyModel->mapFromSource(model->index(0, 0)).row());
    QHeaderView *rows = m_tableView->verticalHeader();
    // Not a no-op: setting the default size gives each visible row that height again, which undoes
    // heights fitted to their contents, as handleDeleteColor does. The hidden row stays hidden.
    rows->setDefaultSectionSize(rows->defaultSectionSize());
}

// The button is shown last because showOtherProperties hides it.
void PropertiesWidget::showGroupProperties(QAbstractItemModel *groupModel)
{
    showOtherProperties(groupModel);
    m_deleteGroupButton->show();
}

// Sort column -1 puts the proxy back into source order. This is done before the new model comes
// in, so its rows are not arranged by the sorting an effect left behind.
void PropertiesWidget::showOtherProperties(QAbstractItemModel *model)
{
    // Sent before the swap, while the former model is still installed.
    emit signalPropertyTableResets();
    // The rows keep their own order.
    m_proxyModel->sort(-1);
    setTableModel(model);
    m_tableView->setItemDelegate(m_defaultDelegate);
    // Source row 0 is an ordinary property here, whereas for an effect it is the hidden object
    // name.
    m_tableView->showRow(0);
    m_deleteGroupButton->hide();
    show();
}

// For a panel whose top left corner is at (1000, 80) on the screen, a dialog 410 wide goes to
// (590, 80) and so ends where the panel begins.
QPoint PropertiesWidget::defaultDialogPosition(int dialogWidth) const
{
    return mapToGlobal(QPoint(0, 0)) - QPoint(dialogWidth, 0);
}

// The last step of the dialog edits. It expects a source index: one of the proxy names the proxy
// as its model, fails the comparison and is dropped without a message.
void PropertiesWidget::writeToSource(const QModelIndex &sourceIndex, const QVariant &value)
{
    // A model replaced while a dialog was open takes no late answer.
    if (m_model && sourceIndex.model() == m_model)
        m_model->setData(sourceIndex, value, Qt::EditRole);
}

void PropertiesWidget::handleEditColor(QModelIndex index)
{
    // Mapped before the dialog runs. While it is open, events are still handled and the proxy may
    // get another source, after which the proxy index would no longer be usable.
    const QModelIndex source = m_proxyModel->mapToSource(index);
    ColorPickerDialog dialog(parentWidget());
    dialog.setColor(source.data(Qt::DisplayRole).value<VTColor>());

    if (m_mapModel) {
        // Groups may share a profile; the set passes each id once, in no particular order.
        QSet<int> profiles;
        const auto groups = m_mapModel->groups();
        for (Group *group : groups) {
            const QList<ColorProfileKey> keys = group->colorProfiles();
            for (const ColorProfileKey &key : keys)
                profiles.insert(key.profileId);
        }
        // Without a map model, groups or profiles the dialog keeps the fixture types it started
        // with.
        if (!profiles.isEmpty())
            dialog.setFixtureTypes(QList<int>(profiles.cbegin(), profiles.cend()));
    }

    // A null point means that no place is remembered. QPoint counts (0, 0) as null, so that corner
    // leads to the default place too.
    QPoint position = rememberedColorDialogLocation();
    if (position.isNull())
        position = defaultDialogPosition(dialog.width());
    dialog.move(position);

    if (m_dialogs->runColorDialog(&dialog))
        writeToSource(source, QVariant::fromValue(dialog.getColor()));
    // Done after a cancel as well: where the dialog was left matters, not how it was answered.
    rememberColorDialogLocation(dialog, position);
}

// Opens nothing unless the cell belongs to an effect model that has an effect, since the editor
// needs the effect's duration. The effect is read before the dialog runs and not touched
// afterwards.
void PropertiesWidget::handleEditColorPalette(QModelIndex index)
{
    const QModelIndex source = m_proxyModel->mapToSource(index);
    const auto *model = qobject_cast<const EffectPropertyModel *>(source.model());
    if (!model || !model->effect())
        return;
    const Effect *effect = model->effect();
    PaletteDialog dialog(parentWidget());
    // Colour dialogs opened from within the palette editor take the same route as the panel's own,
    // so whoever replaces m_dialogs answers those too.
    dialog.setColorDialogRunner(
            [this](ColorPickerDialog *colorDialog) { return m_dialogs->runColorDialog(colorDialog); });
    dialog.setColorEntries(source.data(Qt::DisplayRole).value<QList<colorEntry *>>());
    // Divided first and narrowed to int afterwards, so only the quotient has to fit. The remainder
    // is dropped: a difference of 2500999 gives 2500.
    dialog.setEffectDuration(int((effect->endU() - effect->beginU()) / 1000u));
    // This place is kept in the panel and lasts as long as it does, unlike the colour dialog's,
    // which is kept outside.
    if (m_paletteDialogPos.isNull())
        m_paletteDialogPos = defaultDialogPosition(dialog.width());
    dialog.move(m_paletteDialogPos);
    // The effect takes copies; the dialog's entries go with the dialog.
    if (m_dialogs->runPaletteDialog(&dialog))
        writeToSource(source, QVariant::fromValue(dialog.colorEntries()));
    // Stored after a cancel too. The frame's corner is what move() expects; the corner of the
    // inner geometry would shift the dialog by its title bar at each opening.
    m_paletteDialogPos = dialog.frameGeometry().topLeft();
}

void PropertiesWidget::handleDeleteColor(QModelIndex index, int colorIndex, QPoint mousePos)
{
    if (m_dialogs->chooseMenuAction(this, tr(PropertiesWidgetTexts::DeleteColor), mousePos)) {
        const QModelIndex source = m_proxyModel->mapToSource(index);
        // A copy of the list, but of pointers: removeAt takes an entry out of the copy and does
        // not delete it. Index 1 of three colours leaves the first and the third. An index outside
        // the list removes nothing, and the list is written back as it was.
        QList<colorEntry *> palette = source.data(Qt::DisplayRole).value<QList<colorEntry *>>();
        if (colorIndex >= 0 && colorIndex < palette.size())
            palette.removeAt(colorIndex);
        writeToSource(source, QVariant::fromValue(palette));
        m_tableView->resizeRowToContents(index.row());
    }
    // Reached whether a colour was deleted or the menu was dismissed.
    m_effectDelegate->resetColorIndex();
}

// A yes writes plain true to the cell as the request to load; no file is read here. A no writes
// nothing. The title and text arrive untranslated and are looked up by tr() here.
void PropertiesWidget::askAndLoad(const QModelIndex &index, const char *title, const char *text)
{
    const QModelIndex source = m_proxyModel->mapToSource(index);
    if (m_dialogs->askYesNo(parentWidget(), tr(title), tr(text)))
        writeToSource(source, true);
}

void PropertiesWidget::handleLoadAnimation(QModelIndex index)
{
    askAndLoad(index, PropertiesWidgetTexts::LoadFilesTitle, PropertiesWidgetTexts::LoadFilesText);
}

void PropertiesWidget::handleLoadImage(QModelIndex index)
{
    askAndLoad(index, PropertiesWidgetTexts::LoadImageTitle, PropertiesWidgetTexts::LoadImageText);
}

// The path is read from the tool tip role. An empty tip and the browse placeholder both mean that
// none is set; without the second test the dialog would be sent to a path named "Browse...".
QString PropertiesWidget::startPath(const QModelIndex &sourceIndex)
{
    const QString path = sourceIndex.data(Qt::ToolTipRole).toString();
    if (path.isEmpty() || path == PropertyValueTexts::Browse)
        return QDir::currentPath();
    return path;
}

void PropertiesWidget::handleSelectDirectory(QModelIndex index)
{
    const QModelIndex source = m_proxyModel->mapToSource(index);
    const QString folder = m_dialogs->getExistingDirectory(
            parentWidget(), tr(PropertiesWidgetTexts::SelectDirectory), startPath(source));
    if (folder.isEmpty())
        return;
    // This changes the directory of the whole process. startPath falls back to it, so the next
    // choice for a cell without a path begins here.
    QDir::setCurrent(folder);
    writeToSource(source, folder);
}

void PropertiesWidget::handleSelectFile(QModelIndex index)
{
    const QModelIndex source = m_proxyModel->mapToSource(index);
    const QString file = m_dialogs->getOpenFileName(parentWidget(),
                                                    tr(PropertiesWidgetTexts::SelectImage),
                                                    startPath(source),
                                                    tr(PropertiesWidgetTexts::ImageFilter));
    if (file.isEmpty())
        return;
    // The working directory must be a folder, so the file name is cut off: /show/img/a.png gives
    // /show/img.
    QDir::setCurrent(QFileInfo(file).absolutePath());
    writeToSource(source, file);
}

// A QWidget subclass does not draw a style sheet background by itself, so it is painted here. The
// child widgets paint themselves on top.
void PropertiesWidget::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    ColorPickerLib::paintStyledBackground(this);
}
