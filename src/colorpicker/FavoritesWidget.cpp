/*
 * Keeps named palettes of named colours, shows the current one as a list of editable rows and
 * stores the palettes with QSettings. The palettes live in m_palettes, and the combo box,
 * m_currentPalette and m_rows have to be kept in step with it. Rows hold no link to the palette:
 * they emit signals, and FavoritesWidget finds the row through sender() and changes the map.
 * Adding, renaming or deleting a favourite changes memory only until the palettes are saved, while
 * deleting a palette reaches the store at once. One extra palette, the unsaved one, is present
 * from the start and is not written under its own name.
 */
#include "colorpicker/FavoritesWidget.h"

#include "guicommon/DialogWindowFlags.h"
#include "colorpicker/ColorPickerConstants.h"
#include "colorpicker/PickerPageLayout.h"
#include "colorpicker/StyledWidgetPaint.h"
#include "colorpicker/UniqueNames.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFrame>
#include <QGraphicsEllipseItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSettings>
#include <QSpacerItem>
#include <QStandardItemModel>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace CPC = ColorPickerConstants;

namespace ColorPickerLib {

namespace {

// Removes the matches from a copy and tests what is left, so the caller's text keeps its blanks.
// The expression is static and is therefore built only on the first call.
bool isBlank(const QString &text)
{
    static const QRegularExpression leadingBlanks(QLatin1String(CPC::LeadingBlanksPattern));
    return QString(text).remove(leadingBlanks).isEmpty();
}

QToolButton *toolButton(QWidget *parent, const char *name, int iconSize)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(CPC::HeaderButtonSize, CPC::HeaderButtonSize);
    button->setIconSize(QSize(iconSize, iconSize));
    return button;
}

// Writes to name only when the dialog is accepted; after a cancel the caller's string is
// unchanged. An empty okText leaves the standard button label.
bool runNameDialog(QWidget *parent, const QString &title, const QString &text,
                   const QString &okText, QString *name)
{
    LineEditDialog dialog(parent);
    dialog.setWindowTitle(title);
    dialog.setText(text);
    if (!okText.isEmpty())
        dialog.setOkButtonText(okText);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *name = dialog.text();
    return true;
}

// Ok is the default button, so Enter confirms. Closing the box counts as Cancel and returns false.
bool runDeleteQuestion(QWidget *parent)
{
    QMessageBox box(QMessageBox::NoIcon, QLatin1String(CPC::DeletePaletteTitle),
                    QLatin1String(CPC::DeletePaletteQuestion),
                    QMessageBox::Ok | QMessageBox::Cancel, parent, DialogWindowFlags);
    box.setDefaultButton(QMessageBox::Ok);
    return box.exec() == QMessageBox::Ok;
}

// The caller owns the returned object. The callers here hold it in a unique_ptr, and its
// destructor writes pending changes out.
QSettings *openStore()
{
    return new QSettings(QLatin1String(CPC::SettingsOrganization),
                         QLatin1String(CPC::SettingsApplication));
}

} // namespace

// ---- LineEditDialog ---------------------------------------------------------

LineEditDialog::LineEditDialog(QWidget *parent) : QDialog(parent, DialogWindowFlags)
{
    setObjectName(QStringLiteral("LineEditDialog"));
    setWindowTitle(QLatin1String(CPC::LineEditDialogTitle));
    resize(320, 165);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(16);
    layout->setContentsMargins(17, 18, 20, 19);
    m_lineEdit = new QLineEdit(this);
    m_lineEdit->setObjectName(QStringLiteral("lineEdit"));
    m_lineEdit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_lineEdit->setMinimumHeight(36);
    layout->addWidget(m_lineEdit);
    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel,
                                       Qt::Horizontal, this);
    m_buttonBox->setObjectName(QStringLiteral("buttonBox"));
    layout->addWidget(m_buttonBox);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // textEdited comes from typing and not from setText, so a text preset by the caller does not
    // touch the Ok button. Callers test the returned name for blanks themselves.
    connect(m_lineEdit, &QLineEdit::textEdited, this, &LineEditDialog::handleTextEdited);
}

QString LineEditDialog::text() const
{
    return m_lineEdit->text();
}

void LineEditDialog::setText(const QString &text)
{
    m_lineEdit->setText(text);
}

void LineEditDialog::setOkButtonText(const QString &text)
{
    m_buttonBox->button(QDialogButtonBox::Ok)->setText(text);
}

void LineEditDialog::handleTextEdited(const QString &text)
{
    m_buttonBox->button(QDialogButtonBox::Ok)->setEnabled(!isBlank(text));
}

// ---- FavoriteColorWidget ----------------------------------------------------

FavoriteColorWidget::FavoriteColorWidget(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground);
    auto *frame = static_cast<QFrame *>(buildFramedForm(
            this, QStringLiteral("FavoriteColorWidget"), CPC::SelectedHeaderWidth,
            CPC::FavoriteRowHeight, QStringLiteral("verticalLayoutFavoriteColor"),
            QStringLiteral("frameFavoriteColorWidget")));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setMinimumHeight(CPC::FavoriteRowHeight);
    frame->setFixedHeight(CPC::FavoriteRowHeight);
    m_frame = frame;
    auto *row = new QHBoxLayout(frame);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(4);
    row->setContentsMargins(11, 9, 13, 9);
    auto *view = new QGraphicsView(frame);
    view->setObjectName(QStringLiteral("graphicsViewSelected"));
    view->setFixedSize(CPC::SelectedViewSize, CPC::SelectedViewSize);
    view->setFrameShape(QFrame::NoFrame);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    row->addWidget(view);
    row->addItem(new QSpacerItem(10, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    auto *texts = new QVBoxLayout();
    texts->setObjectName(QStringLiteral("verticalLayout"));
    texts->setSpacing(3);
    m_nameEdit = new QLineEdit(frame);
    m_nameEdit->setObjectName(QStringLiteral("lineEditColorName"));
    m_labelColor = new QLabel(frame);
    m_labelColor->setObjectName(QStringLiteral("labelColor"));
    texts->addWidget(m_nameEdit);
    texts->addWidget(m_labelColor);
    row->addLayout(texts);
    row->addItem(new QSpacerItem(151, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_fixturePreviewButton = toolButton(frame, "toolButtonFixturePreview", CPC::HeaderButtonSize);
    m_deleteButton = toolButton(frame, "toolButtonDelete", CPC::HeaderButtonSize);
    row->addWidget(m_fixturePreviewButton);
    row->addWidget(m_deleteButton);

    // The children receive the mouse and key events first, so the row watches them through
    // eventFilter. That lets a click on the label, the frame or the name select the row.
    for (QObject *watched : {static_cast<QObject *>(m_labelColor), static_cast<QObject *>(frame),
                             static_cast<QObject *>(m_nameEdit)})
        watched->installEventFilter(this);
    setProperty(CPC::SelectedProperty, false);
    m_fixturePreviewButton->hide();
    m_deleteButton->hide();
    // A name can be edited only while its row is selected; setSelected switches this together with
    // the delete button.
    m_nameEdit->setEnabled(false);

    // A view does not own its scene, so the row is made the scene's parent. The disc belongs to
    // the scene once it is added.
    m_scene = new QGraphicsScene(this);
    m_disc = new QGraphicsEllipseItem(0, 0, CPC::SelectedDiscSize, CPC::SelectedDiscSize);
    m_disc->setPen(Qt::NoPen);
    m_disc->setBrush(QColor(m_color.red8(), m_color.green8(), m_color.blue8(), 255));
    m_scene->addItem(m_disc);
    view->setScene(m_scene);
    view->setRenderHint(QPainter::Antialiasing);
    view->setInteractive(false);

    m_fixturePreviewButton->setIcon(QIcon(QLatin1String(CPC::FixturePreviewIcon)));
    m_fixturePreviewButton->setToolTip(QLatin1String(CPC::FixturePreviewToolTip));
    m_deleteButton->setIcon(QIcon(QLatin1String(CPC::DeleteIcon)));
    m_deleteButton->setToolTip(QLatin1String(CPC::DeleteFavoriteToolTip));
    // Fills the label from the initial colour, so it is right even if setColor later turns down an
    // invalid one.
    updateColorLabel();

    connect(m_nameEdit, &QLineEdit::editingFinished, this, &FavoriteColorWidget::onEditingFinished);
    connect(m_fixturePreviewButton, &QToolButton::clicked, this,
            &FavoriteColorWidget::signalFixturePreview);
    connect(m_deleteButton, &QToolButton::clicked, this, &FavoriteColorWidget::signalDeleteFavorite);
}

void FavoriteColorWidget::setName(const QString &name)
{
    // An empty name is ignored and the row keeps the one it has, because the name is the row's key
    // into the palette.
    if (name.isEmpty())
        return;
    m_name = name;
    m_nameEdit->setText(name);
}

void FavoriteColorWidget::setColor(VTColor color)
{
    // An invalid colour leaves the colour, label and disc as they were. In a new row that is the
    // initial colour, although the palette may hold something else under the same name.
    if (color.spec == VTColor::Invalid)
        return;
    m_color = color;
    updateColorLabel();
    m_disc->setBrush(QColor(color.red8(), color.green8(), color.blue8(), 255));
    m_disc->setVisible(true);
}

void FavoriteColorWidget::updateColorLabel()
{
    m_labelColor->setText(QString::fromLatin1(CPC::SelectedColorReadout)
                                  .arg(m_color.red8())
                                  .arg(m_color.green8())
                                  .arg(m_color.blue8()));
}

// Emits only when switched on. handleFavoriteSelected can therefore switch the former row off
// without being called again for it.
void FavoriteColorWidget::setSelected(bool selected)
{
    m_selected = selected;
    m_deleteButton->setVisible(selected);
    m_nameEdit->setEnabled(selected);
    m_frame->setProperty(CPC::SelectedProperty, selected);
    style()->unpolish(this);
    style()->polish(m_frame);
    if (selected)
        emit signalFavoriteSelected();
}

bool FavoriteColorWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        // A click on a row that is already selected does not announce the selection again. The
        // event is not consumed here but goes on to its widget.
        if (!m_selected)
            setSelected(true);
    } else if (watched == m_nameEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Dropping the focus is what finishes the edit: the line edit then emits
            // editingFinished. Consuming the key keeps the line edit from finishing a second time
            // and keeps Enter from reaching a default button of the window.
            m_nameEdit->clearFocus();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// A blank text is replaced by the last name. Any other text is only proposed: m_name stays as it
// is until handleRenameFavorite accepts the name and calls setName.
void FavoriteColorWidget::onEditingFinished()
{
    const QString text = m_nameEdit->text();
    if (isBlank(text))
        m_nameEdit->setText(m_name);
    else
        emit signalFavoriteRenamed(text);
}

void FavoriteColorWidget::paintEvent(QPaintEvent *)
{
    paintStyledBackground(this);
}

// ---- FavoritesWidget --------------------------------------------------------

FavoritesWidget::FavoritesWidget(QWidget *parent)
    : QWidget(parent), m_askName(runNameDialog), m_confirmDelete(runDeleteQuestion)
{
    buildForm();
    loadPalettes();
    // Taken before the unsaved palette is inserted below; otherwise that one would be listed
    // twice, since it is added to the box on its own as the first item.
    const QStringList loaded = m_palettes.keys();
    m_paletteBox->addItem(QLatin1String(CPC::UnsavedPalette));
    m_paletteBox->addItems(loaded);
    m_paletteBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_currentPalette = QLatin1String(CPC::UnsavedPalette);
    m_palettes.insert(m_currentPalette, Palette());

    m_addPaletteButton->setIcon(QIcon(QLatin1String(CPC::AddPaletteIcon)));
    m_addPaletteButton->setToolTip(QLatin1String(CPC::AddPaletteToolTip));
    m_savePaletteButton->setIcon(QIcon(QLatin1String(CPC::SavePaletteIcon)));
    m_savePaletteButton->setToolTip(QLatin1String(CPC::SavePaletteToolTip));
    m_deleteButton->setIcon(QIcon(QLatin1String(CPC::DeleteIcon)));
    m_deleteButton->setToolTip(QLatin1String(CPC::DeletePaletteToolTip));
    // The unsaved palette is current at the start and cannot be deleted.
    m_deleteButton->setEnabled(false);

    // activated is emitted for a choice by the user, not for setCurrentText or addItem. The
    // handlers that change the box from code must therefore update m_currentPalette, the rows and
    // the delete button themselves.
    connect(m_paletteBox, &QComboBox::activated, this, &FavoritesWidget::handlePaletteChanged);
    connect(m_addPaletteButton, &QToolButton::clicked, this, &FavoritesWidget::handleAddPalette);
    connect(m_savePaletteButton, &QToolButton::clicked, this, &FavoritesWidget::handleSavePalette);
    connect(m_deleteButton, &QToolButton::clicked, this, &FavoritesWidget::handleDeletePalette);
}

void FavoritesWidget::buildForm()
{
    setObjectName(QStringLiteral("FavoritesWidget"));
    setWindowTitle(QLatin1String(CPC::FormTitle));
    resize(CPC::SelectedHeaderWidth, CPC::FavoritesPageHeight);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 22);
    auto *scrollArea = new QScrollArea(this);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    scrollArea->setWidgetResizable(true);
    layout->addWidget(scrollArea);
    auto *contents = new QWidget();
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    contents->setGeometry(0, 0, 361, 623);
    m_listLayout = new QVBoxLayout(contents);
    m_listLayout->setObjectName(QStringLiteral("verticalLayoutScrollArea"));
    m_listLayout->setSpacing(0);
    m_listLayout->setContentsMargins(0, 8, 0, 0);
    auto *frame = new QFrame(contents);
    frame->setObjectName(QStringLiteral("framePalette"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    auto *row = new QHBoxLayout(frame);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(0);
    row->setContentsMargins(12, 0, 12, 8);
    m_paletteBox = new QComboBox(frame);
    m_paletteBox->setObjectName(QStringLiteral("comboBoxPalettes"));
    row->addWidget(m_paletteBox);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_addPaletteButton = toolButton(frame, "toolButtonAddPalette", 24);
    m_savePaletteButton = toolButton(frame, "toolButtonSavePalette", 16);
    m_deleteButton = toolButton(frame, "toolButtonDelete", 18);
    for (QToolButton *button : {m_addPaletteButton, m_savePaletteButton, m_deleteButton}) {
        button->setText(QStringLiteral("..."));
        row->addWidget(button);
    }
    m_listLayout->addWidget(frame);
    // The stretching spacer pushes the rows to the top. It has to stay the last item, because
    // addFavoriteRow inserts in front of the last one.
    m_listLayout->addItem(new QSpacerItem(20, 526, QSizePolicy::Minimum, QSizePolicy::Expanding));
    // The scroll area takes ownership of contents, which was created without a parent.
    scrollArea->setWidget(contents);
}

// Makes a name usable as one settings group. QSettings treats a slash as a group separator and
// does not keep backslashes apart from it, so both are escaped. The percent sign is escaped too,
// which lets paletteName undo the result without ambiguity: "a/b%" becomes "a%2Fb%25".
QString FavoritesWidget::paletteKey(const QString &name)
{
    QString key;
    key.reserve(name.size());
    for (const QChar c : name) {
        if (c == QLatin1Char('%'))
            key += QLatin1String("%25");
        else if (c == QLatin1Char('/'))
            key += QLatin1String("%2F");
        else if (c == QLatin1Char('\\'))
            key += QLatin1String("%5C");
        else
            key += c;
    }
    return key;
}

// Undoes paletteKey in a single pass, so decoded text is not decoded again: "%252F" gives "%2F",
// not a slash. Other percent sequences are copied unchanged.
QString FavoritesWidget::paletteName(const QString &key)
{
    QString name;
    name.reserve(key.size());
    for (int i = 0; i < key.size(); ++i) {
        // Near the end the view is shorter than three characters and then matches none of the
        // codes.
        const QStringView code = QStringView(key).mid(i, 3);
        if (code == QLatin1String("%25")) {
            name += QLatin1Char('%');
            // With the loop's own step this moves past all three characters of the code.
            i += 2;
        } else if (code.compare(QLatin1String("%2F"), Qt::CaseInsensitive) == 0) {
            name += QLatin1Char('/');
            i += 2;
        } else if (code.compare(QLatin1String("%5C"), Qt::CaseInsensitive) == 0) {
            name += QLatin1Char('\\');
            i += 2;
        } else {
            name += key.at(i);
        }
    }
    return name;
}

// Tries the name itself, then numbered forms from 2 upwards until one is free. Each form is built
// from the original name, so numbers do not pile up on one another.
QString FavoritesWidget::uniqueName(const QString &name,
                                    const std::function<bool(const QString &)> &taken)
{
    QString candidate = name;
    for (int n = 2; taken(candidate); ++n)
        candidate = numberedName(name, n);
    return candidate;
}

void FavoritesWidget::loadPalettes()
{
    std::unique_ptr<QSettings> store(openStore());
    store->beginGroup(QLatin1String(CPC::PalettesGroup));
    const QStringList keys = store->childGroups();
    for (const QString &key : keys) {
        // Only keys that a palette name is saved under: the empty key is the
        // whole group, and two spellings of one name would overwrite each
        // other. Saving must never reach beyond the palette it writes.
        const QString name = paletteName(key);
        // For example "a%2fb" decodes to "a/b", which is saved as "a%2Fb". The two keys differ, so
        // the entry is skipped.
        if (key.isEmpty() || paletteKey(name) != key)
            continue;
        m_palettes.insert(name, readPalette(*store, key));
    }
    store->endGroup();
}

FavoritesWidget::Palette FavoritesWidget::readPalette(QSettings &store, const QString &key)
{
    // The entries present below the stored size, in index order (a repeated
    // name keeps the later colour): a size written by hand says how far to
    // read, never how many entries to walk.
    store.beginGroup(key);
    const QStringList children = store.childGroups();
    store.endGroup();
    const int size = store.beginReadArray(key);
    std::vector<int> indexes;
    // Both limits matter: a stored size of 1000000 with three entries reserves three places, and a
    // negative size counts as 0.
    indexes.reserve(size_t(std::min<qsizetype>(children.size(), std::max(size, 0))));
    for (const QString &child : children) {
        bool isNumber = false;
        const int index = child.toInt(&isNumber);
        // toInt also accepts spellings such as "01" or "+1". Comparing the text again leaves one
        // spelling for each index, the one that setArrayIndex will look up.
        if (isNumber && index >= 1 && index <= size && QString::number(index) == child)
            indexes.push_back(index);
    }
    // Group names may come in text order, with "10" before "2". Numeric order makes the higher
    // index win when a name is repeated.
    std::sort(indexes.begin(), indexes.end());
    Palette palette;
    for (const int index : indexes) {
        // Array entries are stored counting from 1 but addressed from 0, so group "3" is read with
        // index 2.
        store.setArrayIndex(index - 1);
        VTColor color;
        color.setNamedColor(store.value(QLatin1String(CPC::ColorValueKey)).toString());
        palette.insert(store.value(QLatin1String(CPC::ColorNameKey)).toString(), color);
    }
    store.endArray();
    return palette;
}

// Writes every named palette, not just the current one. Each is removed and written afresh, and
// the unsaved palette is passed over.
void FavoritesWidget::savePalettes()
{
    std::unique_ptr<QSettings> store(openStore());
    store->beginGroup(QLatin1String(CPC::PalettesGroup));
    for (auto it = m_palettes.cbegin(); it != m_palettes.cend(); ++it) {
        if (it.key() == QLatin1String(CPC::UnsavedPalette))
            continue;
        const QString key = paletteKey(it.key());
        // Entries beyond the new size would otherwise linger in the store.
        store->remove(key);
        // No size is given here; endArray stores it from the indexes that were used, and
        // readPalette relies on it as its upper limit.
        store->beginWriteArray(key);
        int index = 0;
        for (auto entry = it->cbegin(); entry != it->cend(); ++entry) {
            store->setArrayIndex(index++);
            store->setValue(QLatin1String(CPC::ColorNameKey), entry.key());
            store->setValue(QLatin1String(CPC::ColorValueKey), entry.value().name());
        }
        store->endArray();
    }
    store->endGroup();
}

QWidget *FavoritesWidget::dialogParent()
{
    return window();
}

// Returns an empty string both for a cancelled dialog and for a blank name, so callers need a
// single test. A name in use is numbered rather than refused, and as the unsaved palette is in the
// map, its name counts as used too.
QString FavoritesWidget::askPaletteName()
{
    QString name;
    if (!m_askName(dialogParent(), QLatin1String(CPC::NamePaletteTitle),
                   QLatin1String(CPC::NamePaletteText), QString(), &name)
        || isBlank(name))
        return QString();
    return uniqueName(name, [this](const QString &c) { return m_palettes.contains(c); });
}

// Builds and connects the row only; the caller sees to it that the palette holds the same entry.
// The connections lead to handlers that identify the row by sender().
void FavoritesWidget::addFavoriteRow(const QString &name, const VTColor &color)
{
    auto *row = new FavoriteColorWidget();
    row->setName(name);
    row->setColor(color);
    connect(row, &FavoriteColorWidget::signalFixturePreview, this,
            &FavoritesWidget::signalFixturePreview);
    connect(row, &FavoriteColorWidget::signalDeleteFavorite, this,
            &FavoritesWidget::handleDeleteFavorite);
    connect(row, &FavoriteColorWidget::signalFavoriteRenamed, this,
            &FavoritesWidget::handleRenameFavorite);
    connect(row, &FavoriteColorWidget::signalFavoriteSelected, this,
            &FavoritesWidget::handleFavoriteSelected);
    // Goes in front of the closing spacer. With only the palette bar and the spacer present the
    // count is 2, so the first row gets index 1. The layout also gives the row its parent.
    m_listLayout->insertWidget(m_listLayout->count() - 1, row);
    m_rows.append(row);
}

// May run inside a signal from the row's own delete button, so the row must outlive the call:
// deleteLater destroys it once control is back in the event loop. Hiding it makes it disappear at
// once.
void FavoritesWidget::removeRow(FavoriteColorWidget *row)
{
    m_listLayout->removeWidget(row);
    m_rows.removeOne(row);
    row->hide();
    row->deleteLater();
}

void FavoritesWidget::clearFavoriteRows()
{
    // Comes first so that m_selectedRow does not go on pointing at a row that is about to be
    // deleted.
    deselectFavorite();
    // A copy, because removeRow takes entries out of m_rows during the loop.
    const QList<FavoriteColorWidget *> rows = m_rows;
    for (FavoriteColorWidget *row : rows)
        removeRow(row);
}

// Drops the selection without a signal, unlike deselectFavorite, which reports the row's colour
// once more.
void FavoritesWidget::clearSelection()
{
    if (!m_selectedRow)
        return;
    m_selectedRow->setSelected(false);
    m_selectedRow = nullptr;
}

void FavoritesWidget::deselectFavorite()
{
    if (!m_selectedRow)
        return;
    // The pointer is kept locally so that the member is already cleared when receivers of the
    // signal run.
    FavoriteColorWidget *row = m_selectedRow;
    row->setSelected(false);
    m_selectedRow = nullptr;
    emit signalSelectedFavoriteColor(row->color());
}

void FavoritesWidget::handleAddFavorite(VTColor color)
{
    QString typed;
    if (!m_askName(dialogParent(), QLatin1String(CPC::NameColorTitle),
                   QLatin1String(CPC::NameColorText), QLatin1String(CPC::NameColorOkText), &typed)
        || isBlank(typed))
        return;
    Palette &palette = m_palettes[m_currentPalette];
    // Names need to be unique only within the current palette; another palette may hold the same
    // one.
    const QString name = uniqueName(typed, [&palette](const QString &c) {
        return palette.contains(c);
    });
    palette.insert(name, color);
    addFavoriteRow(name, color);
    emit signalSelectedFavorite();
    // The name was made unique above, so it identifies the new row. Selecting it runs
    // handleFavoriteSelected, which switches off the row selected before.
    for (FavoriteColorWidget *row : std::as_const(m_rows)) {
        if (row->name() == name) {
            row->setSelected(true);
            break;
        }
    }
}

// Reached through a row's signal; in a direct call sender() is no row and nothing happens.
void FavoritesWidget::handleFavoriteSelected()
{
    auto *row = qobject_cast<FavoriteColorWidget *>(sender());
    if (!row)
        return;
    // The second test matters: without it, a row that is already the selected one would be
    // switched off by its own signal.
    if (m_selectedRow && m_selectedRow != row)
        m_selectedRow->setSelected(false);
    m_selectedRow = row;
    const VTColor color = row->color();
    emit signalSelectedFavoriteColor(color);
    emit signalSetColorData(color.redF(), color.greenF(), color.blueF(), 0, 0);
    emit signalSelectedFavorite();
}

void FavoritesWidget::handleRenameFavorite(QString name)
{
    auto *row = qobject_cast<FavoriteColorWidget *>(sender());
    if (!row)
        return;
    Palette &palette = m_palettes[m_currentPalette];
    // Covers two cases: a name used by another favourite, and an edit that ended without a change,
    // as the row's own name is in the palette too. Both put the row's current name back and leave
    // the palette alone.
    if (palette.contains(name)) {
        row->nameEdit()->setText(row->name());
        return;
    }
    // The palette's own entry, not the row's copy: a row shows an unreadable
    // stored colour as black, and the rename must not turn it into black.
    const VTColor stored = palette.value(row->name(), row->color());
    // Must come before setName, after which row->name() is the new name and the old entry could no
    // longer be found.
    palette.remove(row->name());
    row->setName(name);
    palette.insert(name, stored);
}

void FavoritesWidget::handleDeleteFavorite()
{
    auto *row = qobject_cast<FavoriteColorWidget *>(sender());
    if (!row)
        return;
    // Clears m_selectedRow before the row goes away, and reports the colour of the row that was
    // selected.
    deselectFavorite();
    m_palettes[m_currentPalette].remove(row->name());
    removeRow(row);
}

void FavoritesWidget::handlePaletteChanged(int index)
{
    const QString name = m_paletteBox->itemText(index);
    // Choosing the current palette again keeps its rows and the selection.
    if (name == m_currentPalette)
        return;
    clearFavoriteRows();
    const Palette palette = m_palettes.value(name);
    for (auto it = palette.cbegin(); it != palette.cend(); ++it)
        addFavoriteRow(it.key(), it.value());
    m_deleteButton->setEnabled(name != QLatin1String(CPC::UnsavedPalette));
    m_currentPalette = name;
}

// The new palette starts empty and exists only in memory until the palettes are saved. A cancelled
// or blank name changes nothing.
void FavoritesWidget::handleAddPalette()
{
    const QString name = askPaletteName();
    if (name.isEmpty())
        return;
    m_palettes.insert(name, Palette());
    m_paletteBox->addItem(name);
    m_paletteBox->setCurrentText(name);
    m_currentPalette = name;
    m_deleteButton->setEnabled(true);
    clearFavoriteRows();
}

void FavoritesWidget::handleSavePalette()
{
    // The unsaved palette needs a name first. Its colours move to the new palette and it starts
    // again empty, while the rows stay because they already show those colours. Giving no name
    // ends the call before anything is written.
    if (m_currentPalette == QLatin1String(CPC::UnsavedPalette)) {
        const QString name = askPaletteName();
        if (name.isEmpty())
            return;
        m_palettes.insert(name, m_palettes.value(m_currentPalette));
        m_palettes.insert(m_currentPalette, Palette());
        m_paletteBox->addItem(name);
        m_paletteBox->setCurrentText(name);
        m_currentPalette = name;
        m_deleteButton->setEnabled(true);
    }
    savePalettes();
}

void FavoritesWidget::handleDeletePalette()
{
    if (!m_confirmDelete(dialogParent()))
        return;
    // The box and m_currentPalette name the same palette here, and it is not the unsaved one, for
    // which the delete button is off.
    const QString name = m_paletteBox->currentText();
    m_palettes.remove(name);
    {
        std::unique_ptr<QSettings> store(openStore());
        store->beginGroup(QLatin1String(CPC::PalettesGroup));
        // Uses the same escaping as savePalettes, so a slash in the name cannot lead the removal
        // to another group.
        store->remove(paletteKey(name));
        store->endGroup();
    }
    m_paletteBox->removeItem(m_paletteBox->currentIndex());
    m_paletteBox->setCurrentText(QLatin1String(CPC::UnsavedPalette));
    // Called directly because changing the box from code does not emit activated. m_currentPalette
    // still holds the deleted name, so the call does not return early but clears the old rows,
    // shows those of the unsaved palette and turns the delete button off.
    handlePaletteChanged(m_paletteBox->currentIndex());
}

void FavoritesWidget::paintEvent(QPaintEvent *)
{
    paintStyledBackground(this);
}

} // namespace ColorPickerLib
