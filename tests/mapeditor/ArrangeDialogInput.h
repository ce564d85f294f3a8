#pragma once

// Typing into the arrange dialogs' fields and confirming them, as a user
// does.

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>

// Replaces the field's text by `text`, key by key.
inline void typeInto(QWidget *field, const QString &text)
{
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

inline void typeInto(const QDialog &dialog, const char *name, const QString &text)
{
    typeInto(dialog.findChild<QWidget *>(QLatin1String(name)), text);
}

inline void clickButton(const QDialog &dialog, QDialogButtonBox::StandardButton which)
{
    auto *buttons = dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    QTest::mouseClick(buttons->button(which), Qt::LeftButton);
}
