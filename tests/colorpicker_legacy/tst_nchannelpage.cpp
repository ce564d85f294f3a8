/*
 * Drives the channel page through its own controls: the profile selector, the Huelock check box,
 * the channel sliders, drops and the info button. A choice or a move becomes an N-channel colour
 * that the page keeps and reports, and the tests compare both. Reports are collected from the
 * moment a Reports object is made, so the starting colour and profile are set before it. The
 * picker spec, 1 beside the RGB page and 3 beside the white page, decides which drops are taken
 * and how the colour is marked.
 */
#include "LegacyPickerTestSupport.h"

#include "color/FixtureProfile.h"
#include "color/FixtureProfileDatabase.h"
#include "color/FixtureProfileInfoTable.h"
#include "colorpicker_legacy/DmxSliderWidget.h"
#include "colorpicker_legacy/DmxSlidersWidget.h"
#include "colorpicker_legacy/NChannelPickerWidget.h"
#include "colorpicker_legacy/ProfileSelector.h"

#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>

#include <algorithm>
#include <stdexcept>

using namespace VTColorPickerLib;

namespace {

FixtureProfileInfoTable *table()
{
    return FixtureProfileInfoTable::instance();
}

// The database is asked for the profile together with the colour type that the table lists for it.
// The result is used at once, so the id has to be one the database has a profile for.
int channelCountOf(int profile)
{
    return FixtureProfileDatabase::instance()
            ->profile(profile, table()->colorType(profile), 0)
            ->channelCount();
}

// The first profile whose fixtures have that many channels; -1 for none.
int profileWithChannels(int count)
{
    for (int id : table()->profileIds(true)) {
        if (channelCountOf(id) == count)
            return id;
    }
    return -1;
}

// isHidden reads the slider's own state, so the page need not be on screen. The text comes from
// the label the user sees, not from the slider's name().
QStringList shownCaptions(const NChannelPickerWidget &page)
{
    QStringList captions;
    for (DmxSliderWidget *slider : page.dmxSliders()->sliders()) {
        if (!slider->isHidden())
            captions << slider->findChild<QLabel *>(QStringLiteral("dmxSliderLabel"))->text();
    }
    return captions;
}

// The user choosing a profile in the selector.
void chooseProfile(NChannelPickerWidget &page, int id)
{
    // Setting the profile from code does not count as a choice, so the combo box's activated
    // signal, which Qt sends for user action, is emitted by hand after it.
    ProfileSelector *selector = page.profileSelector();
    selector->setProfile(id);
    emit selector->activated(selector->currentIndex());
}

// What the page reported (its signal passes references, which a signal
// spy cannot hold).
struct Reports
{
    // The two lists grow together: the same index in both is one report.
    QList<VTColor> colors;
    QStringList uids;

    // The connection captures this and lasts as long as the page, so the object must not be copied
    // or moved and has to exist while the page can still report. The tests make it as a local
    // after the page.
    explicit Reports(NChannelPickerWidget &page)
    {
        QObject::connect(&page, &NChannelPickerWidget::colorChanged, &page,
                         [this](VTColor &color, QString &uid) {
                             // Copies both values on arrival, since the references need not be
                             // valid after the signal returns.
                             colors << color;
                             uids << uid;
                         });
    }
    int count() const { return int(colors.size()); }
};

} // namespace

class tst_NChannelPage : public QObject
{
    Q_OBJECT

    ColorLibraryTestHome m_home;

private slots:
    // Qt Test runs init before each data row too, so a colour that one drop row adds to the
    // library is gone for the next.
    void init() { ColorLibraryTestHome::reset(); }
    void cleanupTestCase() { ColorLibraryTestHome::reset(); }

    // All profiles by name, upper case before lower case; a name that two
    // ids share gives two items, both with the later id.
    void selectorListsEveryProfileSorted()
    {
        ProfileSelector selector;
        QCOMPARE(selector.count(), 55);
        QStringList names;
        QHash<QString, int> lastIdOfName;
        // insert replaces an earlier entry of the same name, so the map ends with the last id, the
        // rule the selector's items are checked against.
        for (int id : table()->profileIds(true))
            lastIdOfName.insert(table()->profileName(id), id);
        for (int i = 0; i < selector.count(); ++i) {
            names << selector.itemText(i);
            QCOMPARE(selector.itemData(i).toInt(), lastIdOfName.value(selector.itemText(i)));
        }
        QStringList sorted = names;
        // QString's own order compares code units and ignores the locale, which is what puts upper
        // case before lower case.
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(names, sorted);
        QVERIFY(!selector.isPopup());

        const int before = selector.currentIndex();
        // An id that is not in the list leaves the selection where it was.
        selector.setProfile(999);
        QCOMPARE(selector.currentIndex(), before);
        QSignalSpy chosen(&selector, &ProfileSelector::selectedProfile);
        selector.setProfile(5);
        QCOMPARE(selector.profile(), 5);
        QCOMPARE(selector.property("profile").toInt(), 5);
        // Choosing from code stays silent; selectedProfile is not sent for setProfile.
        QCOMPARE(chosen.count(), 0);
    }

    // An id without a record has the generic profile's name: two ids of
    // one name give two items, both with the later id.
    void sharedNamesCarryTheLaterId_data()
    {
        QTest::addColumn<QList<int>>("ids");
        QTest::addColumn<int>("id");
        // Later means later in the list given, not the larger number: the second row ends with 0
        // although 99 is larger.
        QTest::newRow("record first") << QList<int>{0, 99} << 99;
        QTest::newRow("record last") << QList<int>{99, 0} << 0;
    }
    void sharedNamesCarryTheLaterId()
    {
        QFETCH(QList<int>, ids);
        QFETCH(int, id);
        ProfileSelector selector(nullptr, ids);
        QCOMPARE(selector.count(), 2);
        QCOMPARE(selector.itemText(1), selector.itemText(0));
        QCOMPARE(selector.itemData(0).toInt(), id);
        QCOMPARE(selector.itemData(1).toInt(), id);
    }

    void freshPage()
    {
        NChannelPickerWidget page;
        QCOMPARE(page.profileSelector()->profile(), 0);
        // The fresh page starts on profile 0 with the box enabled but unchecked. The rule that a
        // calibrated profile checks the box works on a profile change, and none has happened yet.
        QVERIFY(!page.huelockCheckBox()->isChecked());
        QVERIFY(page.huelockCheckBox()->isEnabled());
        QCOMPARE(page.huelockCheckBox()->text(), QStringLiteral("+ Huelock"));
        QCOMPARE(shownCaptions(page),
                 (QStringList{QStringLiteral("Red"), QStringLiteral("Green"),
                              QStringLiteral("Blue")}));
        // Goes through all the sliders of the row, the hidden ones too.
        for (DmxSliderWidget *slider : page.dmxSliders()->sliders())
            QCOMPARE(slider->value(), 0);
        QCOMPARE(page.pickerSpec(), 1);
        QVERIFY(page.acceptDrops());
    }

    // The check box follows the profile: uncalibrated profiles uncheck and
    // disable it, the others check and enable it; each change of its state
    // reports once, and so does the profile change.
    void huelockFollowsTheProfile_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("reports");
        // Choosing the profile that is already set is no change, so nothing is reported.
        QTest::newRow("same profile: nothing") << 5 << 5 << true << true << 0;
        // Two reports: one for the box going from checked to unchecked, one for the profile.
        QTest::newRow("checked to uncalibrated 21") << 5 << 21 << false << false << 2;
        QTest::newRow("checked to uncalibrated 40") << 5 << 40 << false << false << 2;
        // The box stays checked from 5 to 7, so the profile's own report is the only one.
        QTest::newRow("checked to calibrated") << 5 << 7 << true << true << 1;
        // Profile 1 is uncalibrated and leaves the box unchecked; going to 5 checks it again,
        // which adds the second report.
        QTest::newRow("unchecked to calibrated") << 1 << 5 << true << true << 2;
        // The box is already unchecked and disabled, which leaves one report for the profile.
        QTest::newRow("uncalibrated to uncalibrated") << 1 << 22 << false << false << 1;
    }
    void huelockFollowsTheProfile()
    {
        QFETCH(int, start);
        QFETCH(int, chosen);
        QFETCH(bool, checked);
        QFETCH(bool, enabled);
        QFETCH(int, reports);
        NChannelPickerWidget page;
        page.setColor(VTColor(Qt::red));
        chooseProfile(page, start);
        // Makes sure that the starting profile really took, otherwise the count below would
        // measure a different change.
        QCOMPARE(page.color().profileId, start);
        // Connected after the starting choice, so that the reports of that choice are not counted.
        Reports changed(page);
        chooseProfile(page, chosen);
        QCOMPARE(page.huelockCheckBox()->isChecked(), checked);
        QCOMPARE(page.huelockCheckBox()->isEnabled(), enabled);
        QCOMPARE(changed.count(), reports);
        QCOMPARE(page.color().profileId, chosen);
        QCOMPARE(page.color().spec, VTColor::Nchannel);
    }

    void slidersFollowTheChannelCount_data()
    {
        QTest::addColumn<int>("channels");
        QTest::newRow("two") << 2;
        QTest::newRow("five") << 5;
    }
    void slidersFollowTheChannelCount()
    {
        QFETCH(int, channels);
        // The profile is looked up by its channel count, which keeps the test free of a fixed id.
        const int profile = profileWithChannels(channels);
        // -1 means that the table has no such profile, and it is not an id that could be chosen.
        QVERIFY(profile >= 0);
        NChannelPickerWidget page;
        page.setColor(VTColor(Qt::white));
        chooseProfile(page, profile);
        QCOMPARE(shownCaptions(page).size(), channels);
        if (channels == 5) {
            page.resize(840, 160);
            showOffscreen(&page);
            saveScreenshot(&page, QStringLiteral("channel-page-five"));
        }
        Reports changed(page);
        page.dmxSliders()->sliders().at(0)->findChild<QSpinBox *>()->setValue(128);
        QCOMPARE(changed.count(), 1);
        // The reported colour has as many channels as the profile, so the hidden sliders add
        // nothing to it.
        QCOMPARE(changed.colors.at(0).channelCount(), quint32(channels));
    }

    // A slider move becomes an N-channel colour of the exact 8-bit values,
    // made from a chromaticity exactly when the page serves the white page.
    void slidersMakeTheColour_data()
    {
        QTest::addColumn<int>("spec");
        QTest::addColumn<quint32>("fromChromaticity");
        QTest::newRow("beside the RGB page") << 1 << 0u;
        QTest::newRow("beside the white page") << 3 << 1u;
    }
    void slidersMakeTheColour()
    {
        QFETCH(int, spec);
        QFETCH(quint32, fromChromaticity);
        NChannelPickerWidget page;
        // The spec is set first, so that the page already serves the right neighbour when the
        // colour and the slider move arrive.
        page.setPickerSpec(spec);
        page.setColor(VTColor::fromRgb(10, 20, 30));
        Reports changed(page);
        page.dmxSliders()->sliders().at(1)->findChild<QSpinBox *>()->setValue(77);
        QCOMPARE(changed.count(), 1);
        const VTColor color = changed.colors.at(0);
        QCOMPARE(changed.uids.at(0), QString());
        QCOMPARE(color.fromChromaticity(), fromChromaticity);
        // The first value is the opacity, full here, and the channels follow it: 10 and 30 from
        // the colour set above, with 77 in place of the 20.
        QCOMPARE(color.nchannelValues8(), (QList<int>{255, 10, 77, 30}));
        QCOMPARE(color.huelockEnabled, false);
    }

    void dropsSuitThePage_data()
    {
        QTest::addColumn<int>("spec");
        QTest::addColumn<VTColor>("color");
        QTest::addColumn<bool>("accepted");
        // With spec 3 the page takes whites and channel colours made from a chromaticity; with
        // spec 1 it takes RGB and plain channel colours. The rows pair the same colour with both
        // specs where the answer changes.
        QTest::newRow("RGB on the white page's") << 3 << VTColor(Qt::red) << false;
        QTest::newRow("RGB on the RGB page's") << 1 << VTColor(Qt::red) << true;
        QTest::newRow("white on the white page's") << 3 << VTColor(0.35, 0.36) << true;
        QTest::newRow("channels from xy on the RGB page's") << 1 << channelTestColor(true) << false;
        QTest::newRow("channels from xy on the white page's") << 3 << channelTestColor(true) << true;
        QTest::newRow("plain channels on the RGB page's") << 1 << channelTestColor(false) << true;
    }
    void dropsSuitThePage()
    {
        QFETCH(int, spec);
        QFETCH(VTColor, color);
        QFETCH(bool, accepted);
        NChannelPickerWidget page;
        page.setPickerSpec(spec);
        // The drop carries a key to a library entry, so the colour has to be in the library first.
        const QString uid = addToLibrary(color, QStringLiteral("Dropped"));
        // The mime data is a temporary that lives to the end of the statement, long enough for the
        // call that uses its pointer.
        QCOMPARE(acceptsDragEnter(&page, colorKeyMime(color, uid).get()), accepted);
        // For a refused colour the test ends at the drag enter; no drop is tried.
        if (!accepted)
            return;
        Reports changed(page);
        QVERIFY(dropOn(&page, colorKeyMime(color, uid).get()));
        QCOMPARE(changed.count(), 1);
        // Reported as it came; shown converted for the page's profile.
        QCOMPARE(changed.colors.at(0), color);
        QCOMPARE(changed.uids.at(0), uid);
        QCOMPARE(page.color().spec, VTColor::Nchannel);
        QCOMPARE(page.color(), color.convertTo(VTColor::Nchannel, 1, 0, 1));
    }

    // A throw from what the check box runs is logged; the profile change
    // still goes through.
    void huelockThrowsAreCaught_data()
    {
        QTest::addColumn<bool>("standard");
        QTest::addColumn<QString>("log");
        // ignoreMessage matches the whole text, so the trailing space is part of the expectation.
        QTest::newRow("standard exception") << true << QStringLiteral("Error box broke ");
        QTest::newRow("anything else")
                << false
                << QStringLiteral("Unknown error in setting the state of huelock "
                                  "enabled/disabled checkbox");
    }
    void huelockThrowsAreCaught()
    {
        QFETCH(bool, standard);
        QFETCH(QString, log);
        NChannelPickerWidget page;
        page.setColor(VTColor(Qt::green));
        // Replaces the function that sets the check box by one that throws, which is how the test
        // gets an exception into the middle of a profile change.
        page.setHuelockBoxSetter([standard](QCheckBox *, bool, bool) {
            if (standard)
                throw std::runtime_error("box broke");
            // An int does not derive from std::exception, so only a catch-all handler can stop it.
            throw 42;
        });
        Reports changed(page);
        // Has to come before the change that logs. It also makes the message compulsory: Qt Test
        // fails the test if the message does not arrive.
        QTest::ignoreMessage(QtCriticalMsg, qPrintable(log));
        chooseProfile(page, 5);
        // The one report is that of the profile; the box threw before its state changed, so it
        // adds none.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(page.color().profileId, 5);
    }

    void infoButton()
    {
        NChannelPickerWidget page;
        int shown = 0;
        // The runner is replaced by a counter, so the click opens no message box that would wait
        // for an answer.
        page.setInfoRunner([&shown] { ++shown; });
        page.infoButton()->click();
        QCOMPARE(shown, 1);
        std::unique_ptr<QMessageBox> box = NChannelPickerWidget::makeInfoBox();
        QCOMPARE(box->text(), QStringLiteral("Target Fixture Settings"));
        QCOMPARE(box->informativeText(),
                 QStringLiteral("Select the fixture type and check the \"+ Huelock\" box if it "
                                "is enabled on your target fixture.  Then select a color or "
                                "adjust the sliders.\n\nThe channel sliders represent the values "
                                "sent to the fixture to achieve the desired color."));
        QCOMPARE(box->icon(), QMessageBox::Information);
        QCOMPARE(box->standardButtons(), QMessageBox::Close);
        // The box has no parent, so the returned unique_ptr is its sole owner.
        QVERIFY(!box->parentWidget());
    }
};

QTEST_MAIN(tst_NChannelPage)
#include "tst_nchannelpage.moc"
