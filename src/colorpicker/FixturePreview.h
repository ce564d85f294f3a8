/*
 * Declares the fixture preview: a panel window whose first page asks for a fixture type and whose
 * second page stacks FixtureWidget previews. Colour and type list flow down from the panel to the
 * previews; the previews answer with two signals, one for a first type chosen and one for a
 * request to be removed. The panel alone changes the list of previews, and at least one stays in
 * it.
 */
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

class QComboBox;
class QFrame;
class QLabel;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace ColorPickerLib {

using FixtureTypeList = QList<QPair<QString, int>>;

// One comparison of the fixture preview: a fixture type, the output
// colour and the share of each LED channel.
class FixtureWidget : public QWidget
{
    Q_OBJECT
public:
    explicit FixtureWidget(QWidget *parent = nullptr);

    void setColor(double red, double green, double blue, double amber, double white);
    void setFixtureTypes(const FixtureTypeList &types);
    void selectFixtureType(int profileId);
    bool hasSelection() const;
    void collapse();
    void clearSelection();

    int profileId() const { return m_profileId; }
    int channelCount() const { return m_channelCount; }
    QComboBox *typeBox() const { return m_typeBox; }
    QFrame *outputFrame() const { return m_outputFrame; }
    QFrame *frame() const { return m_frame; }
    QWidget *outputWidget() const { return m_outputWidget; }
    QToolButton *removeButton() const { return m_removeButton; }
    // The same index in this list and in percentLabels() belongs to the same channel.
    const QList<QLabel *> &channelCells() const { return m_cells; }
    const QList<QLabel *> &percentLabels() const { return m_percentLabels; }

    // The share of each channel of the chosen type in the display colour.
    QList<double> ledMixLevels(double red, double green, double blue) const;

signals:
    void signalRemovePreview();
    // Sent before profileId() is updated, so a directly connected slot still reads -1 there, while
    // hasSelection() already reflects the box.
    void signalFirstSelectionMade(ColorPickerLib::FixtureWidget *fixtureWidget);

public slots:
    void handleFixtureTypeChanged(int index);
    void handleRemove();

private:
    void buildForm();
    void updatePreview();

    // -1 means that no type is active; updatePreview then draws nothing and the next choice
    // expands the frame.
    int m_profileId = -1;
    int m_channelCount = 0;
    // Red, green, blue, amber and white. updatePreview reads indices 0 to 4 directly, so the list
    // must keep five entries.
    QList<double> m_levels = {1.0, 1.0, 1.0, 1.0, 1.0};
    QList<QLabel *> m_cells;
    QList<QLabel *> m_percentLabels;
    QFrame *m_frame = nullptr;
    QVBoxLayout *m_frameLayout = nullptr;
    QComboBox *m_typeBox = nullptr;
    QWidget *m_outputWidget = nullptr;
    QFrame *m_outputFrame = nullptr;
    QToolButton *m_removeButton = nullptr;
};

// The frameless window beside the picker that compares the colour on up to
// four fixture types.
class FixturePreviewPanel : public QWidget
{
    Q_OBJECT
public:
    explicit FixturePreviewPanel(QWidget *parent = nullptr);

    void setColor(double red, double green, double blue, double amber, double white);
    void setFixtureTypes(const QList<int> &profileIds);
    void showPanel();
    // Fades take this long; tests shorten it.
    void setFadeDuration(int ms) { m_fadeMs = ms; }

    const FixtureTypeList &fixtureTypes() const { return m_fixtureTypes; }
    const QList<FixtureWidget *> &previews() const { return m_previews; }
    QComboBox *typeBox() const { return m_typeBox; }
    QStackedWidget *stack() const { return m_stack; }
    QWidget *addPreviewWidget() const { return m_addPreviewWidget; }
    QToolButton *addPreviewButton() const { return m_addPreviewButton; }
    QToolButton *closeButton() const { return m_closeButton; }

public slots:
    void handleClose();
    void handleFixtureTypeSelected(int index);
    void handleAddPreview();
    void handleRemovePreview();
    void handleFirstSelectionMade(ColorPickerLib::FixtureWidget *fixtureWidget);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void buildForm();
    void fade(bool out);
    void connectPreview(FixtureWidget *preview);

    // Taken once in the constructor; showPanel places the window by it even if the width has
    // changed since.
    int m_widthAtConstruction = 0;
    double m_red = 1.0;
    double m_green = 1.0;
    double m_blue = 1.0;
    // Amber and white start at 0 here but at 1 in a FixtureWidget, so a new preview needs setColor
    // to match the panel.
    double m_amber = 0.0;
    double m_white = 0.0;
    FixtureTypeList m_fixtureTypes;
    QList<FixtureWidget *> m_previews;
    // Has no default here because the constructor sets it. It is read when a fade begins, so a
    // change does not affect one already running.
    int m_fadeMs;
    QComboBox *m_typeBox = nullptr;
    QStackedWidget *m_stack = nullptr;
    QVBoxLayout *m_previewsLayout = nullptr;
    QWidget *m_addPreviewWidget = nullptr;
    QToolButton *m_addPreviewButton = nullptr;
    QToolButton *m_closeButton = nullptr;
    FixtureWidget *m_firstPreview = nullptr;
};

} // namespace ColorPickerLib

// The macro has to stand at global scope, hence the full name with its namespace. It lets the
// pointer be stored in a QVariant.
Q_DECLARE_METATYPE(ColorPickerLib::FixtureWidget *)
