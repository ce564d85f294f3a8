/*
 * Builds a dialog of four number fields and reads them back as integers on request. The
 * constructor has Form create the widget tree, then fills in captions, start values and validators
 * through the pointers Form keeps. The fields sit in two frames side by side, the counts in one
 * and the gaps in the other, with the buttons added to the outer layout after them. Nothing is
 * cached: each getter parses the text its field holds at that moment.
 */
#include "mapeditor/CloningSelectionDialog.h"

#include "guicommon/DialogWindowFlags.h"
#include "mapeditor/ArrangeConstants.h"
#include "mapeditor/ArrangeWidgetParts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

QFrame *fieldFrame(QWidget *parent, const char *name)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    // Constructing the layout with the frame installs it there, which is what addRow relies on
    // when it fetches frame->layout().
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    return frame;
}

} // namespace

// The widget tree, as a designer form would build it; the constructor sets
// the label texts.
struct CloningSelectionDialog::Form
{
    QVBoxLayout *verticalLayout = nullptr;
    QFrame *frameContents = nullptr;
    QHBoxLayout *horizontalLayout_9 = nullptr;
    QFrame *frameRowsColumns = nullptr;
    QFrame *frameSpaceBetween = nullptr;
    QLabel *rowsLabel = nullptr;
    QLabel *columnsLabel = nullptr;
    QLabel *rowsSpaceLabel = nullptr;
    QLabel *columnsSpaceLabel = nullptr;
    QLineEdit *rowsLineEdit = nullptr;
    QLineEdit *columnsLineEdit = nullptr;
    QLineEdit *rowsSpaceLineEdit = nullptr;
    QLineEdit *columnsSpaceLineEdit = nullptr;
    QDialogButtonBox *buttonBox = nullptr;

    // Appends one caption and field to a frame. The edit is returned and the label comes back
    // through the reference, so one call fills two of the form's pointers.
    static QLineEdit *addRow(QFrame *frame, const char *layoutName, QLabel *&label, const char *labelName,
                             QSize labelSize, const char *editName)
    {
        auto *row = new QHBoxLayout();
        row->setObjectName(QLatin1String(layoutName));
        row->setSpacing(CloningLayout::RowSpacing);
        label = new QLabel(frame);
        label->setObjectName(QLatin1String(labelName));
        // Equal fixed widths within a frame make the fields below each other start at the same x.
        label->setFixedSize(labelSize);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto *edit = new QLineEdit(frame);
        edit->setObjectName(QLatin1String(editName));
        row->addWidget(label);
        row->addWidget(edit);
        // The cast is unchecked and holds only for frames made by fieldFrame, whose layout is a
        // QVBoxLayout. addLayout also takes ownership of the row, which was created without a
        // parent.
        static_cast<QVBoxLayout *>(frame->layout())->addLayout(row);
        return edit;
    }

    void setupUi(QDialog *dialog)
    {
        using namespace CloningLayout;
        dialog->setObjectName(QStringLiteral("CloningSelectionDialog"));
        dialog->resize(Size);
        verticalLayout = new QVBoxLayout(dialog);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        verticalLayout->setSpacing(OuterSpacing);
        verticalLayout->setContentsMargins(MarginLeft, MarginTop, MarginRight, MarginBottom);
        frameContents = new QFrame(dialog);
        frameContents->setObjectName(QStringLiteral("frameContents"));
        horizontalLayout_9 = new QHBoxLayout(frameContents);
        horizontalLayout_9->setObjectName(QStringLiteral("horizontalLayout_9"));
        horizontalLayout_9->setSpacing(FramesSpacing);
        horizontalLayout_9->setContentsMargins(0, 0, 0, 0);
        frameRowsColumns = fieldFrame(frameContents, "frameRowsColumns");
        frameSpaceBetween = fieldFrame(frameContents, "frameSpaceBetween");
        rowsLineEdit = addRow(frameRowsColumns, "rowsHorizontalLayout", rowsLabel, "rowsLabel", CountLabelSize,
                              "rowsLineEdit");
        columnsLineEdit = addRow(frameRowsColumns, "columnsHorizontalLayout", columnsLabel, "columnsLabel",
                                 CountLabelSize, "columnsLineEdit");
        rowsSpaceLineEdit = addRow(frameSpaceBetween, "rowsSpaceHorizontalLayout", rowsSpaceLabel,
                                   "rowsSpaceLabel", SpaceLabelSize, "rowsSpaceLineEdit");
        columnsSpaceLineEdit = addRow(frameSpaceBetween, "columnsSpaceHorizontalLayout", columnsSpaceLabel,
                                      "columnsSpaceLabel", SpaceLabelSize, "columnsSpaceLineEdit");
        horizontalLayout_9->addWidget(frameRowsColumns);
        horizontalLayout_9->addWidget(frameSpaceBetween);
        verticalLayout->addWidget(frameContents);
        buttonBox = addOkCancelButtons(dialog, verticalLayout);
    }

    // Valid only after setupUi, since the pointers are null until then. A field added to the form
    // has to be listed here too, or it gets neither start value nor validator.
    QList<QLineEdit *> edits() const
    {
        return {rowsLineEdit, columnsLineEdit, rowsSpaceLineEdit, columnsSpaceLineEdit};
    }
};

CloningSelectionDialog::CloningSelectionDialog(QWidget *parent)
    : QDialog(parent)
    , m_form(std::make_unique<Form>())
{
    // Must come first, because the lines below dereference the widgets it creates.
    m_form->setupUi(this);
    setStyleSheet(arrangeStyleSheet());
    setWindowFlags(DialogWindowFlags);
    setWindowTitle(CloningTexts::Title);
    m_form->rowsLabel->setText(CloningTexts::Rows);
    m_form->columnsLabel->setText(CloningTexts::Columns);
    // Both gap fields carry the same caption; only their order, rows above columns as in the
    // counts frame, tells them apart.
    m_form->rowsSpaceLabel->setText(CloningTexts::SpaceBetween);
    m_form->columnsSpaceLabel->setText(CloningTexts::SpaceBetween);
    for (QLineEdit *edit : m_form->edits()) {
        edit->setText(CloningTexts::StartValue);
        // A line edit does not own its validator, so the dialog is made its parent and deletes it.
        // The validator limits typing but lets an empty field stand, so the getters can return 0
        // whatever the minimum is.
        edit->setValidator(new QIntValidator(CloningLayout::MinimumValue, CloningLayout::MaximumValue, this));
    }
}

// Defined here because unique_ptr needs the complete Form to delete it, and the header only
// declares it.
CloningSelectionDialog::~CloningSelectionDialog() = default;

int CloningSelectionDialog::getRows() const
{
    return m_form->rowsLineEdit->text().toInt();
}

int CloningSelectionDialog::getColumns() const
{
    return m_form->columnsLineEdit->text().toInt();
}

int CloningSelectionDialog::getRowsSpace() const
{
    return m_form->rowsSpaceLineEdit->text().toInt();
}

int CloningSelectionDialog::getColumnsSpace() const
{
    return m_form->columnsSpaceLineEdit->text().toInt();
}
