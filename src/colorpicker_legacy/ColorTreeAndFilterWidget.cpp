/*
 * Assembles the library browser and ties its parts together with signals. Text typed in the filter
 * box goes both to the tree, which filters by it, and to one string shared by the process; when a
 * tree reports that it was shown, its browser loads that string back into its filter box. New
 * lists and imported files go straight to the shared colour library, while export is handed to the
 * tree.
 */
#include "colorpicker_legacy/ColorTreeAndFilterWidget.h"

#include "colorpicker/PropertyColorPickers.h"
#include "colorpicker/VTColorLibrary.h"
#include "colorpicker_legacy/LegacyPickerConstants.h"
#include "colorpicker_legacy/LevelControls.h"
#include "colorpicker_legacy/VTColorLibraryTreeView.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QSettings>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

namespace VTColorPickerLib {

using namespace LegacyPickerConstants;

namespace {

// Shared by every browser of the process.
QString &filterTextStore()
{
    // Created on the first call and kept until the process ends; nothing here writes it to the
    // settings. Callers get a reference, so they assign through it.
    static QString text;
    return text;
}

} // namespace

ColorTreeAndFilterWidget::ColorTreeAndFilterWidget(QWidget *parent)
    : QWidget(parent), m_chooseOpenFile(defaultOpenFileChooser())
{
    buildForm();
    connect(m_filter, SIGNAL(textChanged(QString)), m_tree, SLOT(handleFilterChanged(QString)));
    connect(m_filter, SIGNAL(textChanged(QString)), this, SLOT(handleFilterChanged(QString)));
    connect(m_newGroupButton, SIGNAL(clicked()), this, SLOT(handleNewGroupButtonClicked()));
    connect(m_loadGroupButton, SIGNAL(clicked()), this, SLOT(handleLoadGroupFromFile()));
    connect(m_exportButton, SIGNAL(clicked()), this, SLOT(handleExportSwatchesButtonClicked()));
    connect(m_tree, SIGNAL(selectionChangedSignal(QItemSelection,QItemSelection)), this,
            SLOT(handleSelectionChanged(QItemSelection,QItemSelection)));
    connect(m_tree, SIGNAL(showed()), this, SLOT(reloadSavedFilter()));
    // Signal to signal: the message passes on unchanged without a slot in between.
    connect(m_tree, &VTColorLibraryTreeView::signalSetStatusMessage, this,
            &ColorTreeAndFilterWidget::signalSetStatusMessage);
    // Nothing is selected yet; handleSelectionChanged enables the button once items are selected.
    m_exportButton->setEnabled(false);
    // Comes after the connections, so that a textChanged raised by the saved text reaches the tree
    // and filters it from the start.
    m_filter->setText(filterTextStore());
}

// The button becomes a child of m_buttonBar, so the bar must exist before the first call. The
// caller still has to add the button to the layout. Text and tip are translated in the context of
// the form's name.
QToolButton *ColorTreeAndFilterWidget::barButton(const char *name, const char *icon,
                                                 const char *text, const char *tip)
{
    auto *button = namedChild<QToolButton>(m_buttonBar, name);
    button->setIcon(QIcon(QString::fromLatin1(icon)));
    button->setIconSize(QSize(TreeButtonIconSide, TreeButtonIconSide));
    button->setText(QCoreApplication::translate(ColorTreeAndFilterName, text));
    button->setToolTip(QCoreApplication::translate(ColorTreeAndFilterName, tip));
    return button;
}

void ColorTreeAndFilterWidget::buildForm()
{
    setObjectName(QLatin1String(ColorTreeAndFilterName));
    resize(ColorTreeFormWidth, ColorTreeFormHeight);
    setWindowTitle(QCoreApplication::translate(ColorTreeAndFilterName, FormTitle));

    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    // Created without a parent; outer takes ownership when addLayout is called at the end.
    auto *column = new QVBoxLayout;
    column->setObjectName(QStringLiteral("verticalLayout"));

    m_buttonBar = namedChild<QFrame>(this, "colorTreeButtonBar");
    auto *buttons = new QHBoxLayout(m_buttonBar);
    buttons->setContentsMargins(0, 0, 0, 0);
    m_newGroupButton = barButton("newGroupButton", AddColorGroupImage, NewGroupText, NewGroupTip);
    m_loadGroupButton =
            barButton("loadGroupButton", ImportColorsImage, LoadGroupText, LoadGroupTip);
    m_exportButton =
            barButton("exportButton", ExportColorsImage, ExportSwatchesText, ExportSwatchesTip);
    for (QToolButton *button : {m_newGroupButton, m_loadGroupButton, m_exportButton})
        buttons->addWidget(button);
    // The expanding spacer takes the width left over, which keeps the buttons together at the
    // leading edge. The layout owns it.
    buttons->addItem(new QSpacerItem(TreeButtonSpacerWidth, TreeButtonSpacerHeight,
                                     QSizePolicy::Expanding, QSizePolicy::Minimum));
    column->addWidget(m_buttonBar);

    m_filter = new VTWidgetsLib::FilterBox(this);
    m_filter->setObjectName(QStringLiteral("treeViewFilter"));
    column->addWidget(m_filter);
    m_tree = namedChild<VTColorLibraryTreeView>(this, "colorTreeView");
    column->addWidget(m_tree);
    outer->addLayout(column);
}

QString ColorTreeAndFilterWidget::savedFilterText()
{
    return filterTextStore();
}

void ColorTreeAndFilterWidget::handleNewGroupButtonClicked()
{
    VTColorLibrary::instance()->createColorList(
            QCoreApplication::translate(ColorTreeAndFilterName, NewColorGroupName), true);
}

void ColorTreeAndFilterWidget::handleLoadGroupFromFile()
{
    const QString path = m_chooseOpenFile(
            this, QCoreApplication::translate(ColorTreeAndFilterName, ImportCaption),
            VTColorLibraryTreeView::exportDirectory(),
            QCoreApplication::translate(ColorTreeAndFilterName, ColorFilesFilter));
    // An empty path means that no file was chosen; the remembered directory and the library then
    // stay as they are.
    if (path.isEmpty())
        return;
    // Only the directory is kept, so "/data/colors/a.xml" stores "/data/colors". It is saved
    // before loading, so it is remembered whatever the load does with the file.
    QSettings().setValue(QLatin1String(ExportDirKey), QFileInfo(path).absolutePath());
    VTColorLibrary::instance()->loadLibraryFile(path);
}

void ColorTreeAndFilterWidget::handleExportSwatchesButtonClicked()
{
    // The tree holds the selection, so it does the export; its failure message comes back through
    // the relay set up in the constructor.
    m_tree->handleExportRequest();
}

void ColorTreeAndFilterWidget::handleSelectionChanged(QItemSelection selected, QItemSelection)
{
    m_exportButton->setEnabled(!selected.isEmpty());
}

void ColorTreeAndFilterWidget::handleFilterChanged(QString text)
{
    // Other open browsers are not told about the new text; they take it over when their own tree
    // is next shown.
    filterTextStore() = text;
}

void ColorTreeAndFilterWidget::reloadSavedFilter()
{
    // If this changes the box's text, textChanged makes handleFilterChanged store the same string
    // again. That assignment emits nothing, so the round trip ends there.
    m_filter->setText(filterTextStore());
}

} // namespace VTColorPickerLib
