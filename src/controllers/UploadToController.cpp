/*
 * Asks which zone the current map and show go to, then accompanies the upload with a busy window.
 * Zones and file paths come in through handleZonesReceived() and handleFilesChanged(), and
 * resetInputs() puts the dialog in its opening state. The typing and selection handlers switch the
 * Upload button, whose enabled state on_buttonBox_accepted() takes as permission before it checks
 * the names again and emits the request. The outcome returns through handleUploadZoneStatus() or
 * handleUploadFailed(), or the user cancels; each way clears m_uploading and closes the busy
 * window.
 */
#include "controllers/UploadToController.h"

#include "controllers/ControllerDisplayText.h"
#include "controllers/ControllerFormParts.h"
#include "controllers/ControllerTransferNames.h"
#include "controllers/ControllerWidgetConstants.h"
#include "guicommon/DialogWindowFlags.h"
#include "guicommon/PlainToolTip.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMetaMethod>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <algorithm>

using ControllerFormParts::named;
using ControllerFormParts::text;
using ControllerTransferNames::isSendableName;
using namespace ControllerWidgetLayout;
using namespace ControllerWidgetTexts;

namespace {

// The file's name without its folders, cut before the first suffix.
QString baseName(const QString &path, QLatin1String suffix)
{
    // Splitting an empty path still yields one empty part, so last() has an element and the result
    // is empty. The suffix is matched case-sensitively at its first occurrence: with a suffix of
    // ".x", "plan.x.old" gives "plan" and "plan.X" stays whole.
    QString name = path.split(PathSeparator).last();
    const int at = name.indexOf(suffix);
    if (at >= 0)
        name.truncate(at);
    return name;
}

// The file listed by the name the upload gives it: the file's own name.
void showFileName(QLabel *label, const QString &path, QLatin1String suffix)
{
    // A file name may hold characters that look like markup, which a label would otherwise try to
    // render.
    label->setTextFormat(Qt::PlainText);
    label->setText(QFileInfo(path).fileName());
    label->setToolTip(plainToolTip(baseName(path, suffix)));
}

} // namespace

void UploadToControllerForm::setupUi(QDialog *dialog)
{
    auto *outer = ControllerFormParts::fixedDialogLayout(
            dialog, "UploadToController", QSize(UploadWidth, UploadHeight), UploadSpacing,
            QMargins(UploadMarginLeft, UploadMarginTop, UploadMarginRight, UploadMarginBottom));

    uploadFilesLabel = named<QLabel>(dialog, "uploadFilesLabel");
    uploadFilesLabel->setWordWrap(true);
    outer->addWidget(uploadFilesLabel);
    outer->addSpacing(UploadSmallSpacer);
    zonesComboBox = named<QComboBox>(dialog, "zonesComboBox");
    zonesComboBox->setFixedHeight(UploadInputHeight);
    outer->addWidget(zonesComboBox);
    labelZoneName = named<QLabel>(dialog, "labelZoneName");
    // The new zone's label, field and error line start hidden; showZoneNameField() and the error
    // methods bring them up.
    labelZoneName->hide();
    outer->addWidget(labelZoneName);
    lineEditZone = named<QLineEdit>(dialog, "lineEditZone");
    lineEditZone->setFixedHeight(UploadInputHeight);
    lineEditZone->setMaxLength(ZoneNameMaximumLength);
    lineEditZone->hide();
    outer->addWidget(lineEditZone);
    labelZoneError = named<QLabel>(dialog, "labelZoneError");
    labelZoneError->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The error can quote the show's name, which must not be read as markup.
    labelZoneError->setTextFormat(Qt::PlainText);
    labelZoneError->setWordWrap(true);
    labelZoneError->hide();
    outer->addWidget(labelZoneError);

    frame = named<QFrame>(dialog, "frame");
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    frame->setMinimumSize(FilesPanelMinimumWidth, FilesPanelHeight);
    frame->setMaximumHeight(FilesPanelHeight);
    auto *files = new QVBoxLayout(frame);
    files->setSpacing(0);
    // Only the top margin is changed, so the style's other three are read first and put back.
    const QMargins margins = files->contentsMargins();
    files->setContentsMargins(margins.left(), FilesPanelTopMargin, margins.right(), margins.bottom());
    fileAssociateZonelabel = named<QLabel>(frame, "fileAssociateZonelabel");
    mapNamelabel = named<QLabel>(frame, "mapNamelabel");
    showNamelabel = named<QLabel>(frame, "showNamelabel");
    files->addWidget(fileAssociateZonelabel);
    files->addStretch();
    files->addWidget(mapNamelabel);
    files->addWidget(showNamelabel);
    outer->addWidget(frame);
    noteLabel = named<QLabel>(dialog, "noteLabel");
    noteLabel->setTextFormat(Qt::PlainText);
    noteLabel->setWordWrap(true);
    noteLabel->hide();
    outer->addWidget(noteLabel);
    // Room above the buttons takes what the fixed size leaves over.
    outer->addSpacerItem(
            new QSpacerItem(0, UploadButtonSpacer, QSizePolicy::Minimum, QSizePolicy::Expanding));

    buttonBox = named<QDialogButtonBox>(dialog, "buttonBox");
    buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QPushButton *upload = buttonBox->button(QDialogButtonBox::Ok);
    upload->setDefault(true);
    // Stays off until a complete name is typed or an existing zone is picked.
    upload->setEnabled(false);
    outer->addWidget(buttonBox);

    retranslateUi(dialog);
}

// Leaves the zone list alone: its "Create new zone" entry is written by handleZonesReceived().
void UploadToControllerForm::retranslateUi(QDialog *dialog)
{
    dialog->setWindowTitle(text(UploadTitle));
    uploadFilesLabel->setText(text(OverwriteOrCreate));
    labelZoneName->setText(text(NewZoneName));
    fileAssociateZonelabel->setText(text(FilesOfZone));
    buttonBox->button(QDialogButtonBox::Ok)->setText(text(Upload));
}

UploadToController::UploadToController(QWidget *parent)
    : QDialog(parent),
      m_ui(std::make_unique<UploadToControllerForm>()),
      m_zoneNameValidator(
              new QRegularExpressionValidator(QRegularExpression(QLatin1String(ZoneNamePattern)), this))
{
    m_ui->setupUi(this);
    setWindowFlags(DialogWindowFlags);
    setModal(true);
    // The validator keeps characters that can never fit the pattern out of the field; the field
    // then reports inputRejected instead of a text change.
    m_ui->lineEditZone->setValidator(m_zoneNameValidator);

    QLineEdit *zone = m_ui->lineEditZone;
    connect(zone, &QLineEdit::textChanged, this, &UploadToController::handleEditZoneTextChanged);
    connect(zone, &QLineEdit::editingFinished, this,
            &UploadToController::handleEditZoneInputAccepted);
    connect(zone, &QLineEdit::inputRejected, this,
            &UploadToController::handleEditZoneInputRejected);
    // This signal comes only from a choice by the user, even when the same entry is picked again.
    // Clearing the name and switching Upload belong to it, while a plain index change just shows
    // or hides the name field.
    connect(m_ui->zonesComboBox, qOverload<int>(&QComboBox::activated), this,
            &UploadToController::on_zonesComboBox_activated);
    // By the mouse, the keyboard, the wheel or the program.
    connect(m_ui->zonesComboBox, &QComboBox::currentIndexChanged, this,
            [this](int index) { showZoneNameField(index == 0); });
    connect(m_ui->buttonBox, &QDialogButtonBox::accepted, this,
            &UploadToController::on_buttonBox_accepted);
    connect(m_ui->buttonBox, &QDialogButtonBox::rejected, this,
            &UploadToController::on_buttonBox_rejected);
}

UploadToController::~UploadToController() = default;

// An empty note hides the label, so it takes no room in the layout.
void UploadToController::setNote(const QString &note)
{
    m_ui->noteLabel->setText(note);
    m_ui->noteLabel->setVisible(!note.isEmpty());
}

QString UploadToController::note() const
{
    return m_ui->noteLabel->text();
}

QPushButton *UploadToController::uploadButton() const
{
    return m_ui->buttonBox->button(QDialogButtonBox::Ok);
}

// Replaces the whole list and returns the selection to "Create new zone". For zones "b" and "a"
// the entries become 0 "Create new zone", 1 the separator, 2 "a" and 3 "b".
void UploadToController::handleZonesReceived(const QList<ZoneInfo> &zones)
{
    QComboBox *box = m_ui->zonesComboBox;
    box->clear();
    m_zoneCount = int(zones.size());

    // Every zone can be chosen: zones of one name are told apart by id.
    QHash<QString, int> perName;
    // Names are counted before any entry is made, because the first of two namesakes must already
    // show its id.
    for (const ZoneInfo &zone : zones)
        ++perName[zone.name()];
    QList<ZoneInfo> sorted = zones;
    // The comparison is case-sensitive, so "Zoo" comes before "attic". Being stable, the sort
    // leaves zones of one name in the order they were received.
    std::stable_sort(sorted.begin(), sorted.end(), [](const ZoneInfo &a, const ZoneInfo &b) {
        return a.name() < b.name();
    });
    for (const ZoneInfo &zone : sorted) {
        // Two zones called "Lab" with ids 3 and 7 each show their id; a single "Hall" shows its
        // name alone.
        const QString shown = perName.value(zone.name()) > 1
                ? QString(SameNameZone).arg(zone.name(), QString::number(zone.id()))
                : zone.name();
        // addItem() stores the id under Qt::UserRole, so UploadZoneRoles::Id has to be that role
        // for on_buttonBox_accepted() to find it.
        box->addItem(ControllerDisplayText::oneLine(shown), zone.id());
        const int item = box->count() - 1;
        // The real name is kept apart from the shown text, which may carry an id or be flattened
        // to one line. The upload and the check for taken names use this one.
        box->setItemData(item, zone.name(), UploadZoneRoles::Name);
        box->setItemData(item,
                         plainToolTip(ControllerDisplayText::oneLine(zone.name())),
                         Qt::ToolTipRole);
    }
    // Gets no name data, which is how zoneNameError() knows to compare its visible text instead.
    box->insertItem(0, text(CreateNewZone));
    box->insertSeparator(1);
    box->setCurrentIndex(0);
}

// Meant to run before the dialog is shown again. The order matters: clearing the field can raise a
// name error through textChanged, so errors are hidden after it, and the show's own error is put
// up last so that it stays.
void UploadToController::resetInputs()
{
    m_ui->lineEditZone->clear();
    m_ui->zonesComboBox->setFocus();
    hideZoneNameError();
    // A red field left by a closed dialog does not come back with it.
    ControllerFormParts::setStyleFlag(m_ui->lineEditZone, ControllerWidgetProperties::ValidZoneName,
                                      true);
    // The dialog opens on "Create new zone": its name is asked for at once.
    showZoneNameField(m_ui->zonesComboBox->currentIndex() <= 0);
    uploadButton()->setEnabled(false);
    // A show name that cannot be sent is told on opening, before a zone is chosen. The field is
    // not marked, as the zone name is not at fault.
    const QString showError = showNameError();
    if (!showError.isEmpty()) {
        m_ui->labelZoneError->setText(showError);
        m_ui->labelZoneError->show();
    }
}

// Visibility here is also state: on_buttonBox_accepted() takes a name field that is not hidden to
// mean a new zone.
void UploadToController::showZoneNameField(bool shown)
{
    m_ui->labelZoneName->setVisible(shown);
    m_ui->lineEditZone->setVisible(shown);
}

// An empty result means the show's name can be sent. The name is flattened to one line before it
// goes into the message.
QString UploadToController::showNameError() const
{
    const QString showName = baseName(m_showPath, ShowSuffix);
    if (isSendableName(showName))
        return {};
    return text(ShowNameNotSendable).arg(ControllerDisplayText::oneLine(showName));
}

void UploadToController::on_zonesComboBox_activated(int index)
{
    QLineEdit *zone = m_ui->lineEditZone;
    showZoneNameField(index == 0);
    if (index == 0) {
        zone->clear();
        zone->setFocus();
        m_ui->zonesComboBox->setCurrentIndex(0);
        uploadButton()->setEnabled(false);
    } else {
        zone->clear();
        m_ui->zonesComboBox->setFocus();
        // Must follow the clear() above: emptying a filled field runs handleEditZoneTextChanged(),
        // which turns Upload off.
        uploadButton()->setEnabled(true);
    }
    // isHidden() tells whether the label itself was hidden; isVisible() would also be false while
    // the dialog is closed.
    if (!m_ui->labelZoneError->isHidden())
        hideZoneNameError();
}

// Text the validator rates as merely on its way to a match counts as incomplete. It is checked on
// a copy because validate() may change what it is given.
bool UploadToController::zoneNameComplete(const QString &name) const
{
    QString checked = name;
    int position = 0;
    return !name.isEmpty()
            && m_zoneNameValidator->validate(checked, position) == QValidator::Acceptable;
}

QString UploadToController::zoneNameError(const QString &name) const
{
    // The first failing check decides the message.
    if (!isSendableName(name))
        return text(ZoneNameNotSendable);
    if (!name.isEmpty() && name.back().isSpace())
        return text(TrailingWhitespace);
    if (name.isEmpty())
        return {};
    // The controller's zone names are not case-sensitive; "Create new zone"
    // counts as taken too.
    const QComboBox *box = m_ui->zonesComboBox;
    // With "Lab" in the list, "lab" is refused. The separator has neither a name nor a text, so it
    // cannot match the non-empty name compared here.
    for (int item = 0; item < box->count(); ++item) {
        const QVariant zoneName = box->itemData(item, UploadZoneRoles::Name);
        const QString taken = zoneName.isValid() ? zoneName.toString() : box->itemText(item);
        if (taken.compare(name, Qt::CaseInsensitive) == 0)
            return text(ZoneNameTaken);
    }
    return {};
}

// Marks the field, shows the reason and blocks the upload together. hideZoneNameError() undoes the
// first two only; its callers decide about the button.
void UploadToController::showZoneNameError(const QString &error)
{
    m_ui->labelZoneError->setText(error);
    ControllerFormParts::setStyleFlag(m_ui->lineEditZone, ControllerWidgetProperties::ValidZoneName,
                                      false);
    m_ui->labelZoneError->show();
    uploadButton()->setEnabled(false);
}

void UploadToController::hideZoneNameError()
{
    m_ui->labelZoneError->hide();
    ControllerFormParts::setStyleFlag(m_ui->lineEditZone, ControllerWidgetProperties::ValidZoneName,
                                      true);
}

void UploadToController::handleEditZoneTextChanged(const QString &name)
{
    // A character the controller cannot receive is told at once.
    if (!isSendableName(name)) {
        showZoneNameError(text(ZoneNameNotSendable));
        return;
    }
    // An unfinished name is no error, so Upload goes off without a message, and an error already
    // shown stays until the name is complete.
    if (!zoneNameComplete(name)) {
        uploadButton()->setEnabled(false);
        return;
    }
    // Trailing spaces and taken names are not checked while typing: with "Lab" in the list,
    // someone typing "Lab2" would meet an error halfway.
    if (!m_ui->labelZoneError->isHidden())
        hideZoneNameError();
    uploadButton()->setEnabled(true);
}

// The refused input never entered the field, so the button is set again from the text that is
// still there.
void UploadToController::handleEditZoneInputRejected()
{
    const QString name = m_ui->lineEditZone->text();
    uploadButton()->setEnabled(zoneNameComplete(name) && name.size() <= ZoneNameMaximumLength);
}

// Runs on Return or when the field loses focus, when the name can be taken as finished, and
// applies the checks left out during typing.
void UploadToController::handleEditZoneInputAccepted()
{
    const QString name = m_ui->lineEditZone->text();
    const QString error = zoneNameError(name);
    if (!error.isEmpty()) {
        showZoneNameError(error);
        return;
    }
    if (!m_ui->labelZoneError->isHidden())
        hideZoneNameError();
    uploadButton()->setEnabled(zoneNameComplete(name));
}

// The paths are kept for the upload and the labels follow them; any other kind is ignored. An
// empty map path makes the upload fail when it is requested.
void UploadToController::handleFilesChanged(QString path, bool saved, QString kind)
{
    Q_UNUSED(saved);
    if (kind == MapKind) {
        m_mapPath = path;
        showFileName(m_ui->mapNamelabel, path, MapSuffix);
    } else if (kind == ShowKind) {
        m_showPath = path;
        showFileName(m_ui->showNamelabel, path, ShowSuffix);
    }
}

void UploadToController::on_buttonBox_accepted()
{
    // Only what Upload allows goes out, and never a name that fails its checks.
    if (!uploadButton()->isEnabled())
        return;
    // Asks the field rather than the list, relying on showZoneNameField() having kept the two in
    // step.
    const bool newZone = !m_ui->lineEditZone->isHidden();
    if (newZone) {
        const QString name = m_ui->lineEditZone->text();
        const QString error = zoneNameError(name);
        if (!error.isEmpty()) {
            showZoneNameError(error);
            return;
        }
        if (!zoneNameComplete(name)) {
            uploadButton()->setEnabled(false);
            return;
        }
    }
    // Without a map, or without a client to send it, nothing would ever
    // answer: the upload fails at once instead of leaving a busy window.
    const bool heard = isSignalConnected(QMetaMethod::fromSignal(
            &UploadToController::signalUploadToController));
    // An empty map path or no connected receiver ends here with an error message, and the dialog
    // closes.
    if (m_mapPath.isEmpty() || !heard) {
        emit signalSetStatusMessage(text(UploadFailed), StatusMessageError);
        accept();
        return;
    }

    const QString showName = baseName(m_showPath, ShowSuffix);
    QString zoneName;
    int zoneId = 0;
    // A new zone goes out as its typed name with id 0; an existing one goes out with its stored
    // name and its id.
    if (newZone) {
        zoneName = m_ui->lineEditZone->text().trimmed();
    } else {
        zoneName = m_ui->zonesComboBox->currentData(UploadZoneRoles::Name).toString();
        zoneId = m_ui->zonesComboBox->currentData(UploadZoneRoles::Id).toInt();
    }
    // Nothing is sent that would arrive damaged: the dialog stays open and
    // says why.
    const QString nameError =
            !isSendableName(zoneName) ? text(ZoneNameNotSendable) : showNameError();
    // This can be about the show's name, so the text is set directly: showZoneNameError() would
    // mark the zone field as wrong.
    if (!nameError.isEmpty()) {
        m_ui->labelZoneError->setText(nameError);
        m_ui->labelZoneError->show();
        uploadButton()->setEnabled(false);
        return;
    }
    // The busy window comes first: a client that fails at once (a file it
    // cannot read) reports while the request is being emitted.
    showProgress();
    // Cancelled while the busy window was being drawn: nothing goes out.
    if (m_uploading)
        emit signalUploadToController(m_mapPath, m_showPath, zoneName, zoneId, showName);
    if (newZone)
        m_ui->labelZoneError->hide();
    // This object has to outlive the closing: the busy window is its child, and the client's
    // answer comes to its slots.
    accept();
}

// The typed text and the error line are left as they are; resetInputs() clears them for the next
// opening.
void UploadToController::on_buttonBox_rejected()
{
    uploadButton()->setEnabled(false);
    m_ui->buttonBox->button(QDialogButtonBox::Cancel)->clearFocus();
    ControllerFormParts::setStyleFlag(m_ui->lineEditZone, ControllerWidgetProperties::ValidZoneName,
                                      true);
    reject();
}

void UploadToController::showProgress()
{
    // A window left from an earlier upload goes at once, so at most one is tracked; deleting null
    // does nothing.
    delete m_busyWindow.data();
    auto *busy = new QProgressDialog(this);
    m_busyWindow = busy;
    busy->setLabelText(QString());
    busy->setCancelButtonText(text(CancelUpload));
    // An empty range shows a moving indicator without a percentage, as no progress is reported
    // here.
    busy->setRange(0, 0);
    // With both off, the window does not reset or close by itself and stays until
    // closeBusyWindow().
    busy->setAutoReset(false);
    busy->setAutoClose(false);
    // Only a title is asked for, so there is no close button and the Cancel button is the visible
    // way out.
    busy->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    busy->setWindowTitle(text(Uploading));
    busy->setModal(true);
    // One cancel may arrive by both signals; the m_uploading check in the handler lets only the
    // first through.
    connect(busy, &QProgressDialog::canceled, this, &UploadToController::handleBusyWindowCancelled);
    connect(busy, &QDialog::rejected, this, &UploadToController::handleBusyWindowCancelled);
    // Set before the window can take input, as the handler ignores a cancel while this is false.
    m_uploading = true;
    busy->show();
    // Draws the window before the client starts work. Other events run here too, so a cancel may
    // have cleared m_uploading by the time this returns.
    QCoreApplication::processEvents();
}

void UploadToController::handleBusyWindowCancelled()
{
    if (!m_uploading)
        return;
    // The state is settled before the signal goes out, so whatever answers it finds the upload
    // already over and cannot cancel it twice.
    m_uploading = false;
    closeBusyWindow();
    emit signalCancelUpload();
}

void UploadToController::handleUploadZoneStatus(bool uploadZoneStatus)
{
    // A plain failure carries no reason, and the empty string selects the general message.
    if (!uploadZoneStatus) {
        handleUploadFailed(QString());
        return;
    }
    emit signalSetStatusMessage(text(UploadSucceeded), StatusMessageSuccess);
    m_uploading = false;
    closeBusyWindow();
}

// A client that fails at once gets here while on_buttonBox_accepted() is still emitting the
// request; that method then goes on to close the dialog.
void UploadToController::handleUploadFailed(const QString &reason)
{
    if (reason.isEmpty())
        emit signalSetStatusMessage(text(UploadFailed), StatusMessageError);
    else
        emit signalSetStatusMessage(text(UploadFailedBecause).arg(reason), StatusMessageError);
    m_uploading = false;
    closeBusyWindow();
}

void UploadToController::closeBusyWindow()
{
    if (!m_busyWindow)
        return;
    // Hidden, not closed (closing reports a cancel), and gone for good, so
    // that its own show timer cannot bring it back.
    m_busyWindow->hide();
    // A cancel arrives from inside this window's own signal, so deleting it at once would destroy
    // the sender while it is still running.
    m_busyWindow->deleteLater();
    // The window lives until the event loop deletes it, so the pointer is cleared now: a second
    // call then returns early and showProgress() starts afresh.
    m_busyWindow = nullptr;
}
