#pragma once

#include <QDialog>
#include <QList>
#include <QModelIndex>

#include <functional>

class ColorPickerDialog;
class PaletteItemDelegate;
class PaletteModel;
class PaletteTableView;
class QDialogButtonBox;
class QFrame;
class QLabel;
class QPushButton;
struct colorEntry;

// The modal editor of a colour palette ("Palette Creator"): entries are
// added, given a colour in the colour dialog, typed a hold and a fade time,
// deleted and dragged into a new order, while the dialog shows the cycle
// time beside the effect's duration. Created on the stack for one edit.
class PaletteDialog : public QDialog
{
    Q_OBJECT
public:
    // Runs the prepared colour dialog; true when it was accepted.
    using ColorDialogRunner = std::function<bool(ColorPickerDialog *)>;

    explicit PaletteDialog(QWidget *parent = nullptr);

    // Copies of the entries, every field of each; the list stays the caller's.
    void setColorEntries(const QList<colorEntry *> &entries);
    // The edited entries in order. They remain the dialog's: read them
    // before it goes.
    QList<colorEntry *> colorEntries() const;
    void setEffectDuration(int seconds);
    // Tests answer the colour dialog; the dialog runs it modally otherwise.
    void setColorDialogRunner(ColorDialogRunner runner);

    void updateCycleTime();
    void resizeTable();

    PaletteModel *model() const { return m_model; }
    PaletteTableView *tableView() const { return m_tableView; }
    PaletteItemDelegate *delegate() const { return m_delegate; }
    QPushButton *addButton() const { return m_addButton; }
    QLabel *cycleTimeLabel() const { return m_cycleTimeLabel; }
    QLabel *durationLabel() const { return m_durationLabel; }
    QFrame *tableFrame() const { return m_frameTable; }
    QDialogButtonBox *buttonBox() const { return m_buttonBox; }

public slots:
    void handleAddColorEntry();
    void handleEditColor(QModelIndex index);
    void handleDeleteEntry(QModelIndex index);
    void handleRowsInserted(QModelIndex parent, int first, int last);
    void handleRowsRemoved(QModelIndex parent, int first, int last);
    void handleSelectRowAfterDrop(int row);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildForm();
    void setRowHeights(int first, int last);
    // Where the colour dialog opens when no place is remembered: beside
    // this dialog, on its left when there is room, tops level.
    QPoint colorDialogBeside(const QSize &colorDialog) const;
    void setButtonsEnabled(bool enabled);

    QLabel *m_titleLabel = nullptr;
    QFrame *m_frameTable = nullptr;
    PaletteTableView *m_tableView = nullptr;
    QPushButton *m_addButton = nullptr;
    QFrame *m_frameLabels = nullptr;
    QLabel *m_cycleTimeLabel = nullptr;
    QLabel *m_durationLabel = nullptr;
    QDialogButtonBox *m_buttonBox = nullptr;

    PaletteModel *m_model = nullptr;
    PaletteItemDelegate *m_delegate = nullptr;
    ColorDialogRunner m_colorDialogRunner;
};
