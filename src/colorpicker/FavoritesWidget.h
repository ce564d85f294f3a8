/*
 * Declares a favourites page, the row widget that shows one favourite, and a dialog with a line
 * edit for names. The page holds its palettes as a hash of hashes, from palette name to colour
 * name to VTColor, and beside that a list of row widgets and a pointer to the selected one. A row
 * reports selection, renaming and deletion through signals whose arguments match the page's slots,
 * and the page passes colours on through signals of its own. Naming and delete confirmation go
 * through two replaceable callbacks.
 */
#pragma once

#include "color/VTColor.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QWidget>

#include <functional>

class QComboBox;
class QDialogButtonBox;
class QGraphicsEllipseItem;
class QGraphicsScene;
class QLabel;
class QLineEdit;
class QSettings;
class QToolButton;
class QVBoxLayout;

namespace ColorPickerLib {

// The small dialog that asks for a colour or palette name.
class LineEditDialog : public QDialog
{
    Q_OBJECT
public:
    explicit LineEditDialog(QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    void setOkButtonText(const QString &text);
    QLineEdit *lineEdit() const { return m_lineEdit; }
    QDialogButtonBox *buttonBox() const { return m_buttonBox; }

public slots:
    void handleTextEdited(const QString &text);

private:
    QLineEdit *m_lineEdit = nullptr;
    QDialogButtonBox *m_buttonBox = nullptr;
};

// One favourite: colour disc, editable name, RGB read-out, delete button.
class FavoriteColorWidget : public QWidget
{
    Q_OBJECT
public:
    explicit FavoriteColorWidget(QWidget *parent = nullptr);

    QString name() const { return m_name; }
    VTColor color() const { return m_color; }
    bool isSelected() const { return m_selected; }
    void setName(const QString &name);
    void setColor(VTColor color);
    void setSelected(bool selected);

    QLineEdit *nameEdit() const { return m_nameEdit; }
    QLabel *colorLabel() const { return m_labelColor; }
    QToolButton *deleteButton() const { return m_deleteButton; }
    QToolButton *fixturePreviewButton() const { return m_fixturePreviewButton; }
    QWidget *frame() const { return m_frame; }

    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void signalFixturePreview();
    // Carries no row, and neither does signalFavoriteSelected, so a receiver serving several rows
    // has to learn from sender() or its own state which one is meant.
    void signalDeleteFavorite();
    void signalFavoriteRenamed(QString name);
    void signalFavoriteSelected();

public slots:
    void onEditingFinished();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void updateColorLabel();

    QGraphicsScene *m_scene = nullptr;
    QGraphicsEllipseItem *m_disc = nullptr;
    VTColor m_color = VTColor(Qt::black);
    QString m_name;
    bool m_selected = false;
    QWidget *m_frame = nullptr;
    QLineEdit *m_nameEdit = nullptr;
    QLabel *m_labelColor = nullptr;
    QToolButton *m_fixturePreviewButton = nullptr;
    QToolButton *m_deleteButton = nullptr;
};

// The favourites page: named palettes of named colours, kept in the
// settings store, and a scratch palette that is never stored.
class FavoritesWidget : public QWidget
{
    Q_OBJECT
public:
    using Palette = QHash<QString, VTColor>;
    // Asks for a name (title, proposed text, OK button text or empty for the
    // standard one); false when the user cancels. Replaceable so tests never block.
    using NameAsker = std::function<bool(QWidget *parent, const QString &title,
                                         const QString &text, const QString &okText,
                                         QString *name)>;
    using DeleteConfirmer = std::function<bool(QWidget *parent)>;

    explicit FavoritesWidget(QWidget *parent = nullptr);

    // The callable is moved in and kept, so whatever it captures by reference must outlive the
    // page. Calling an empty std::function throws std::bad_function_call.
    void setNameAsker(NameAsker asker) { m_askName = std::move(asker); }
    void setDeleteConfirmer(DeleteConfirmer confirmer) { m_confirmDelete = std::move(confirmer); }

    void clearSelection();
    void deselectFavorite();

    QString currentPalette() const { return m_currentPalette; }
    // A live reference to the page's own hash, so it follows later changes; copy it to keep a
    // snapshot. QHash has no fixed order, so names need sorting wherever order matters.
    const QHash<QString, Palette> &palettes() const { return m_palettes; }
    const QList<FavoriteColorWidget *> &rows() const { return m_rows; }
    FavoriteColorWidget *selectedRow() const { return m_selectedRow; }
    QComboBox *paletteBox() const { return m_paletteBox; }
    QToolButton *addPaletteButton() const { return m_addPaletteButton; }
    QToolButton *savePaletteButton() const { return m_savePaletteButton; }
    QToolButton *deletePaletteButton() const { return m_deleteButton; }

    // The store's key of a palette name: "/" and "\" would open nested keys.
    static QString paletteKey(const QString &name);
    static QString paletteName(const QString &key);
    // The caller supplies the test for names in use, so one static function can serve both colour
    // names and palette names.
    static QString uniqueName(const QString &name, const std::function<bool(const QString &)> &taken);

signals:
    void signalSelectedFavoriteColor(VTColor color);
    // Has the same five values in the same order as FixturePreviewPanel::setColor, so the two
    // signatures can be connected directly.
    void signalSetColorData(double red, double green, double blue, double amber, double white);
    void signalFixturePreview();
    void signalSelectedFavorite();

public slots:
    void handleAddFavorite(VTColor color);
    void handlePaletteChanged(int index);
    void handleDeleteFavorite();
    void handleFavoriteSelected();
    void handleRenameFavorite(QString name);
    void handleAddPalette();
    void handleSavePalette();
    void handleDeletePalette();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void buildForm();
    void addFavoriteRow(const QString &name, const VTColor &color);
    void clearFavoriteRows();
    void removeRow(FavoriteColorWidget *row);
    void loadPalettes();
    // Being static, it builds the palette from its arguments alone and leaves storing it in
    // m_palettes to the caller.
    static Palette readPalette(QSettings &store, const QString &key);
    void savePalettes();
    QString askPaletteName();
    QWidget *dialogParent();

    // Keys are unique at both levels: inserting a colour under a name already in the palette
    // replaces the earlier colour, so a new favourite needs a free name if both are to stay.
    QHash<QString, Palette> m_palettes;
    QString m_currentPalette;
    // A plain pointer that Qt does not clear when the row is destroyed, so code that removes the
    // selected row has to reset it too. Null means no selection.
    FavoriteColorWidget *m_selectedRow = nullptr;
    QList<FavoriteColorWidget *> m_rows;
    QVBoxLayout *m_listLayout = nullptr;
    QComboBox *m_paletteBox = nullptr;
    QToolButton *m_addPaletteButton = nullptr;
    QToolButton *m_savePaletteButton = nullptr;
    QToolButton *m_deleteButton = nullptr;
    NameAsker m_askName;
    DeleteConfirmer m_confirmDelete;
};

} // namespace ColorPickerLib
