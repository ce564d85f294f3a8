/*
 * Builds the palette editor and keeps its table height, row heights, cycle time label and
 * selection in step with a PaletteModel. User actions arrive from the add button and the item
 * delegate and change the model; the model's signals then come back here to resize the table,
 * refresh the label or select a dropped row. setColorEntries() fills the model and colorEntries()
 * reads the result from it. Editing a colour opens a second dialog beside this one and writes the
 * chosen colour back through the model.
 */
#include "panels/PaletteDialog.h"

#include "color/VTColor.h"
#include "guicommon/DialogWindowFlags.h"
#include "panels/ColorDialogLocation.h"
#include "panels/ColorPickerDialog.h"
#include "panels/DurationText.h"
#include "panels/PaletteConstants.h"
#include "panels/PaletteItemDelegate.h"
#include "panels/PaletteModel.h"
#include "panels/PaletteProxyStyle.h"
#include "panels/PaletteTableView.h"
#include "show/ColorEntry.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QVBoxLayout>

using namespace PaletteLayout;

PaletteDialog::PaletteDialog(QWidget *parent)
    : QDialog(parent)
{
    // Comes first because it creates the widgets that the rest of the constructor configures.
    buildForm();
    setWindowFlags(DialogWindowFlags);
    setWindowTitle(tr(PaletteTexts::Title));
    m_titleLabel->setText(tr(PaletteTexts::Heading));

    m_model = new PaletteModel(this);
    m_tableView->setModel(m_model);
    // A view does not own its delegate, so the table is made its parent and deletes it.
    m_delegate = new PaletteItemDelegate(m_tableView);
    m_tableView->setItemDelegate(m_delegate);

    m_tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tableView->setEditTriggers(QAbstractItemView::DoubleClicked);
    m_tableView->setSortingEnabled(false);
    m_tableView->setCornerButtonEnabled(false);
    m_tableView->verticalHeader()->hide();

    // The style stays its owner's; the table draws through a proxy of its own.
    auto *proxyStyle = new PaletteProxyStyle(style());
    // setStyle() takes no ownership either; the parent ties the proxy's life to the table.
    proxyStyle->setParent(m_tableView);
    m_tableView->setStyle(proxyStyle);

    m_tableView->setDragEnabled(true);
    m_tableView->setDefaultDropAction(Qt::MoveAction);
    m_tableView->setDragDropMode(QAbstractItemView::InternalMove);
    // With overwriting off, a drop inserts a row between the others instead of replacing cells.
    m_tableView->setDragDropOverwriteMode(false);

    QHeaderView *header = m_tableView->horizontalHeader();
    // Widths can be set only after setModel(), since the header has no sections before that.
    // ColumnWidths has five entries, so ColumnCount must not exceed five. They add up to 309
    // pixels, and the stretched last section takes what is left of the table's width.
    for (int column = 0; column < PaletteModel::ColumnCount; ++column)
        m_tableView->setColumnWidth(column, ColumnWidths[column]);
    header->setStretchLastSection(true);
    header->setFixedHeight(HeaderHeight);
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_tableView->setFixedHeight(StartTableHeight);

    m_addButton->setIcon(QIcon(PaletteIcons::AddEntry));
    m_addButton->setIconSize(QSize(AddIconSide, AddIconSide));
    m_addButton->setText(tr(PaletteTexts::AddEntry));
    m_addButton->setFocusPolicy(Qt::NoFocus);

    m_cycleTimeLabel->setText(tr(PaletteTexts::CycleTime).arg(QLatin1String(PaletteTexts::NoTime)));
    m_durationLabel->setText(tr(PaletteTexts::EffectDuration).arg(QLatin1String(PaletteTexts::NoTime)));
    // The add button, label bar and table already have their fixed heights here: 32 + 34 + 42 =
    // 108. resizeTable() later keeps the same sum through FrameExtra.
    m_frameTable->setFixedHeight(m_addButton->height() + m_frameLabels->height()
                                 + m_tableView->height());

    connect(m_delegate, &PaletteItemDelegate::signalEditColor, this, &PaletteDialog::handleEditColor);
    connect(m_delegate, &PaletteItemDelegate::signalDeleteEntry, this,
            &PaletteDialog::handleDeleteEntry);
    connect(m_addButton, &QPushButton::clicked, this, &PaletteDialog::handleAddColorEntry);
    connect(m_model, &PaletteModel::signalTimeChanged, this, &PaletteDialog::updateCycleTime);
    connect(m_model, &PaletteModel::rowsRemoved, this, &PaletteDialog::handleRowsRemoved);
    connect(m_model, &PaletteModel::rowsInserted, this, &PaletteDialog::handleRowsInserted);
    connect(m_model, &PaletteModel::signalSelectRowAfterDrop, this,
            &PaletteDialog::handleSelectRowAfterDrop);
}

void PaletteDialog::buildForm()
{
    setObjectName(QStringLiteral("PaletteDialog"));
    const QSize size(Width, Height);
    resize(size);
    // Equal minimum and maximum make the dialog a fixed size, so a growing table has to find its
    // room inside it.
    setMinimumSize(size);
    setMaximumSize(size);

    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    outer->setSpacing(0);
    const QMargins margins = outer->contentsMargins();
    outer->setContentsMargins(LeftMargin, margins.top(), RightMargin, margins.bottom());

    m_titleLabel = new QLabel(this);
    m_titleLabel->setObjectName(QStringLiteral("labelTitle"));
    outer->addWidget(m_titleLabel);
    outer->addItem(new QSpacerItem(SpacerWidth, TitleGap, QSizePolicy::Minimum, QSizePolicy::Fixed));

    m_frameTable = new QFrame(this);
    m_frameTable->setObjectName(QStringLiteral("frameTable"));
    m_frameTable->setFrameShape(QFrame::StyledPanel);
    m_frameTable->setFrameShadow(QFrame::Raised);
    auto *frameLayout = new QVBoxLayout(m_frameTable);
    frameLayout->setObjectName(QStringLiteral("verticalLayout"));
    frameLayout->setSpacing(0);
    frameLayout->setContentsMargins(0, 0, 0, 0);

    m_tableView = new PaletteTableView(m_frameTable);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    // These two limits hold only until the constructor's setFixedHeight() replaces both.
    m_tableView->setMinimumHeight(TableMinHeight);
    m_tableView->setMaximumHeight(TableMaxHeight);
    m_tableView->setFrameShape(QFrame::NoFrame);
    m_tableView->setLineWidth(0);
    m_tableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frameLayout->addWidget(m_tableView);

    m_addButton = new QPushButton(m_frameTable);
    m_addButton->setObjectName(QStringLiteral("buttonAddColorEntry"));
    m_addButton->setFlat(true);
    m_addButton->setFixedHeight(AddButtonHeight);
    m_addButton->setStyleSheet(QLatin1String(PaletteTexts::AddButtonStyle));
    frameLayout->addWidget(m_addButton);

    m_frameLabels = new QFrame(m_frameTable);
    m_frameLabels->setObjectName(QStringLiteral("frameLabels"));
    m_frameLabels->setFrameShape(QFrame::Box);
    m_frameLabels->setFrameShadow(QFrame::Plain);
    m_frameLabels->setFixedHeight(LabelBarHeight);
    auto *labelsLayout = new QHBoxLayout(m_frameLabels);
    labelsLayout->setSpacing(0);
    labelsLayout->setContentsMargins(LabelBarMarginX, LabelBarMarginY, LabelBarMarginX,
                                     LabelBarMarginY);
    m_cycleTimeLabel = new QLabel(m_frameLabels);
    m_cycleTimeLabel->setObjectName(QStringLiteral("labelCycleTime"));
    labelsLayout->addWidget(m_cycleTimeLabel);
    // The expanding spacer pushes the two labels to opposite ends of the bar.
    labelsLayout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_durationLabel = new QLabel(m_frameLabels);
    m_durationLabel->setObjectName(QStringLiteral("labelDuration"));
    labelsLayout->addWidget(m_durationLabel);
    frameLayout->addWidget(m_frameLabels);
    outer->addWidget(m_frameTable);

    // This spacer gives up height as the frame grows, and takes it back when rows go.
    outer->addItem(new QSpacerItem(SpacerWidth, BottomSpace, QSizePolicy::Minimum,
                                   QSizePolicy::Expanding));

    m_buttonBox = new QDialogButtonBox(Qt::Horizontal, this);
    m_buttonBox->setObjectName(QStringLiteral("buttonBox"));
    m_buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    outer->addWidget(m_buttonBox);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Nothing is removed first, so the entries join what the model already holds. An empty list leaves
// the table height as it was, and the range 0 to -1 sets no row height in an empty model.
void PaletteDialog::setColorEntries(const QList<colorEntry *> &entries)
{
    for (const colorEntry *entry : entries) {
        m_model->appendEntry(entry);
        resizeTable();
    }
    updateCycleTime();
    setRowHeights(0, m_model->rowCount() - 1);
}

QList<colorEntry *> PaletteDialog::colorEntries() const
{
    return m_model->entries();
}

void PaletteDialog::setEffectDuration(int seconds)
{
    m_durationLabel->setText(tr(PaletteTexts::EffectDuration).arg(formatTime(float(seconds))));
}

void PaletteDialog::setColorDialogRunner(ColorDialogRunner runner)
{
    // An empty runner brings back the dialog's own exec() in handleEditColor().
    m_colorDialogRunner = std::move(runner);
}

void PaletteDialog::updateCycleTime()
{
    // One cycle is the hold plus the fade of every entry: two entries held 4 s and faded over 1 s
    // give 10 s. The sum is kept in double and narrowed to float once, for formatTime().
    double seconds = 0.0;
    for (const colorEntry *entry : m_model->entries())
        seconds += entry->duration + entry->fade;
    m_cycleTimeLabel->setText(tr(PaletteTexts::CycleTime).arg(formatTime(float(seconds))));
}

void PaletteDialog::resizeTable()
{
    const int rows = m_model->rowCount();
    // Three rows give 3 * 40 + 34 = 154, and a frame of 154 + 66 = 220. Thirteen rows would come
    // to 554 by the same formula, which is ScrollingTableHeight, so the height reaches its limit
    // without a jump. A change to RowHeight or TableChrome needs that constant changed too.
    const int height = rows > MaxRowsShown ? ScrollingTableHeight : rows * RowHeight + TableChrome;
    m_tableView->setFixedHeight(height);
    m_frameTable->setFixedHeight(height + FrameExtra);
    updateGeometry();
}

void PaletteDialog::setRowHeights(int first, int last)
{
    // Both ends are clipped to the rows that exist, so callers may pass a range that has partly or
    // wholly gone.
    for (int row = std::max(first, 0); row <= last && row < m_model->rowCount(); ++row)
        m_tableView->setRowHeight(row, RowHeight);
}

void PaletteDialog::handleAddColorEntry()
{
    // Inserting at rowCount() puts the entry last. Table and row heights follow through
    // handleRowsInserted(), so only the label is left to refresh.
    if (m_model->insertRows(m_model->rowCount(), 1))
        updateCycleTime();
}

void PaletteDialog::handleDeleteEntry(QModelIndex index)
{
    if (m_model->removeRows(index.row(), 1))
        updateCycleTime();
}

void PaletteDialog::handleRowsInserted(QModelIndex, int first, int last)
{
    setRowHeights(first, last);
    resizeTable();
}

void PaletteDialog::handleRowsRemoved(QModelIndex, int first, int last)
{
    // The numbers are those of the removed rows, so they now name the rows that moved up into
    // their place. After the last row is removed the range lies past the end and nothing is set.
    setRowHeights(first, last);
    resizeTable();
}

void PaletteDialog::handleSelectRowAfterDrop(int row)
{
    // A number past the end falls back to the last row: row 3 of a three-row table selects row 2.
    // An empty table gives -1, and nothing is selected.
    if (row >= m_model->rowCount())
        row = m_model->rowCount() - 1;
    if (row >= 0)
        m_tableView->selectRow(row);
}

QPoint PaletteDialog::colorDialogBeside(const QSize &colorDialog) const
{
    // A copy of the geometry, so moving it below shifts only the computed position and not this
    // dialog.
    QRect frame = frameGeometry();
    const QScreen *screen = this->screen();
    const QRect screenRect = screen ? screen->geometry() : QRect();
    // When this dialog reaches below the screen height, the colour dialog is centred vertically
    // instead of aligned with its top: height 500 on a 1080 screen gives 290.
    if (frame.bottom() > screenRect.height())
        frame.moveTop((screenRect.height() - colorDialog.height()) / 2);
    const int left = frame.left() - colorDialog.width();
    // The left side is preferred. With the screen starting at 0 and a colour dialog 400 wide, a
    // frame at 500 gives x = 100; a frame at 300 would give -100, so the right edge is used.
    const int x = left > screenRect.left() ? left : frame.right();
    return QPoint(x, frame.top());
}

void PaletteDialog::setButtonsEnabled(bool enabled)
{
    // Disabled while a colour is being picked, so that OK or Cancel cannot close this dialog under
    // the open colour dialog.
    m_buttonBox->button(QDialogButtonBox::Ok)->setEnabled(enabled);
    m_buttonBox->button(QDialogButtonBox::Cancel)->setEnabled(enabled);
}

void PaletteDialog::handleEditColor(QModelIndex index)
{
    // The row may go while the colour dialog runs its own event loop.
    const QPersistentModelIndex cell(index);
    ColorPickerDialog dialog(parentWidget());
    dialog.setColor(VTColor(index.data(Qt::DisplayRole).toString()));

    QPoint position = rememberedColorDialogLocation();
    // A null point means no place is remembered, so (0, 0) also leads to the computed position.
    if (position.isNull())
        position = colorDialogBeside(dialog.size());
    dialog.move(position);
    setButtonsEnabled(false);
    // A runner, when set, replaces exec(), and its return value alone decides whether the colour
    // is taken.
    const bool accepted = m_colorDialogRunner ? m_colorDialogRunner(&dialog)
                                              : dialog.exec() == QDialog::Accepted;
    if (accepted && cell.isValid())
        m_model->setData(cell, dialog.getColor().name(), Qt::EditRole);
    // Runs after a cancel as well, and is given the starting position along with the dialog.
    rememberColorDialogLocation(dialog, position);
    setButtonsEnabled(true);
}

void PaletteDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The fixed size from buildForm() bounds what adjustSize() can choose, so this call settles
    // instead of setting off resize after resize.
    adjustSize();
}
