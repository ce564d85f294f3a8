#pragma once

#include "colorpicker_legacy/PickerSeams.h"
#include "guicommon/StatusMessageType.h"

#include <QItemSelection>
#include <QWidget>

class QFrame;
class QToolButton;

namespace VTWidgetsLib {
class FilterBox;
}

namespace VTColorPickerLib {

class VTColorLibraryTreeView;

// The colour-library browser: buttons to create a user list, import a
// colour file and export the selection, a filter line and the tree. The
// filter typed last is shown again in every browser shown later.
class ColorTreeAndFilterWidget : public QWidget
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit ColorTreeAndFilterWidget(QWidget *parent = nullptr);

    VTColorLibraryTreeView *treeView() const { return m_tree; }
    VTWidgetsLib::FilterBox *filterBox() const { return m_filter; }
    QToolButton *newGroupButton() const { return m_newGroupButton; }
    QToolButton *loadGroupButton() const { return m_loadGroupButton; }
    QToolButton *exportButton() const { return m_exportButton; }
    void setOpenFileChooser(FileChooser chooser) { m_chooseOpenFile = std::move(chooser); }
    static QString savedFilterText();

signals:
    // Relayed from the tree: an export that failed.
    void signalSetStatusMessage(QString message, StatusMessageType statusMessageType);

public slots:
    void handleNewGroupButtonClicked();
    void handleLoadGroupFromFile();
    void handleExportSwatchesButtonClicked();
    void handleSelectionChanged(QItemSelection selected, QItemSelection deselected);
    void handleFilterChanged(QString text);
    void reloadSavedFilter();

private:
    void buildForm();
    QToolButton *barButton(const char *name, const char *icon, const char *text, const char *tip);

    QFrame *m_buttonBar = nullptr;
    QToolButton *m_newGroupButton = nullptr;
    QToolButton *m_loadGroupButton = nullptr;
    QToolButton *m_exportButton = nullptr;
    VTWidgetsLib::FilterBox *m_filter = nullptr;
    VTColorLibraryTreeView *m_tree = nullptr;
    FileChooser m_chooseOpenFile;
};

} // namespace VTColorPickerLib
