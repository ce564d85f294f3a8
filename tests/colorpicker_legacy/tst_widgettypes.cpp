#include "LegacyPickerTestSupport.h"

#include "../common/TemporarySettings.h"

#include "colorpicker_legacy/LegacyWidgetTypes.h"

#include <QMetaType>

using namespace VTColorPickerLib;

class tst_WidgetTypes : public QObject
{
    Q_OBJECT

    // The picker fills the colour library and reads settings when built.
    ColorLibraryTestHome m_home;
    TemporarySettings m_settings;

private slots:
    void cleanupTestCase() { ColorLibraryTestHome::reset(); }

    // Every widget type is known by name; the concrete ones are built by
    // the meta-type system without a parent, the abstract bases are not.
    void registeredByName()
    {
        registerWidgetTypes();
        registerWidgetTypes();
        const QStringList abstract = {QStringLiteral("VTColorPickerLib::GradientColorSelectorWidget"),
                                      QStringLiteral("VTColorPickerLib::ColorSlidersWidget"),
                                      QStringLiteral("VTColorPickerLib::ColorZoomWidget")};
        QCOMPARE(widgetTypes().size(), 29);
        for (const QMetaObject *type : widgetTypes()) {
            const QString name = QString::fromLatin1(type->className());
            QVERIFY2(name.startsWith(QLatin1String("VTColorPickerLib::")), qPrintable(name));
            const QMetaType pointer = QMetaType::fromName((name + QLatin1Char('*')).toLatin1());
            QVERIFY2(pointer.isValid(), qPrintable(name));
            QCOMPARE(pointer.metaObject(), type);
            if (abstract.contains(name)) {
                QCOMPARE(type->constructorCount(), 0);
                continue;
            }
            std::unique_ptr<QObject> made(type->newInstance());
            QVERIFY2(made, qPrintable(name));
            auto *widget = qobject_cast<QWidget *>(made.get());
            QVERIFY(widget);
            QVERIFY(!widget->parentWidget());
            QCOMPARE(widget->metaObject(), type);
        }
    }
};

QTEST_MAIN(tst_WidgetTypes)
#include "tst_widgettypes.moc"
