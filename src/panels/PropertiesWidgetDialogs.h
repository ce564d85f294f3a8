#pragma once

#include <QPoint>
#include <QString>

class ColorPickerDialog;
class PaletteDialog;
class QWidget;

// Every modal step of the properties panel: the colour dialog, the palette
// editor, the load questions, the folder and file choices and the
// delete-colour menu. Tests answer them without a window opening.
class PropertiesWidgetDialogs
{
public:
    virtual ~PropertiesWidgetDialogs() = default;

    // Runs the prepared colour dialog; true when it was accepted.
    virtual bool runColorDialog(ColorPickerDialog *dialog) = 0;
    // Runs the prepared palette editor; true when it was accepted.
    virtual bool runPaletteDialog(PaletteDialog *dialog) = 0;
    // Yes and No, No the default.
    virtual bool askYesNo(QWidget *parent, const QString &title, const QString &text) = 0;
    virtual QString getExistingDirectory(QWidget *parent, const QString &caption,
                                         const QString &directory) = 0;
    virtual QString getOpenFileName(QWidget *parent, const QString &caption,
                                    const QString &directory, const QString &filter) = 0;
    // The one-action context menu at a screen position; true when chosen.
    virtual bool chooseMenuAction(QWidget *parent, const QString &action, const QPoint &pos) = 0;
};

// The same steps as the application's modal dialogs and menus.
class WidgetPropertiesDialogs : public PropertiesWidgetDialogs
{
public:
    bool runColorDialog(ColorPickerDialog *dialog) override;
    bool runPaletteDialog(PaletteDialog *dialog) override;
    bool askYesNo(QWidget *parent, const QString &title, const QString &text) override;
    QString getExistingDirectory(QWidget *parent, const QString &caption,
                                 const QString &directory) override;
    QString getOpenFileName(QWidget *parent, const QString &caption, const QString &directory,
                            const QString &filter) override;
    bool chooseMenuAction(QWidget *parent, const QString &action, const QPoint &pos) override;
};
