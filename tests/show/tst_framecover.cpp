#include <QtTest>

#include "ShowTestSegments.h"

#include "model/Group.h"
#include "show/FrameCover.h"
#include "show/MetaEffect.h"
#include "show/effects/CrossFadeEffect.h"
#include "show/effects/CustomRainbowEffect.h"
#include "show/effects/FixedColorEffect.h"
#include "show/effects/FlashEffect.h"
#include "show/effects/ImageEffect.h"
#include "show/effects/XYBurstEffect.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <array>
#include <functional>
#include <memory>
#include <vector>

// Work a higher priority covers is left out of a frame only where the
// frame's colours and display colours come out as they would with it.
class tst_FrameCover : public QObject
{
    Q_OBJECT
private slots:
    void rule_data();
    void rule();
    void sameFrames_data();
    void sameFrames();
};

namespace {

// Four fixture addresses; the rule compares them and never reads them.
alignas(64) char s_fixtures[4][64];
Light *fixture(int i)
{
    return reinterpret_cast<Light *>(s_fixtures[i]);
}

// The fixtures an entry writes: 'A' all four in one list, 'S' all four as
// two segments, 'P' the first two, 'R' all four backwards, 'U' unknown.
struct Runs
{
    std::array<Light *, 4> flat {fixture(0), fixture(1), fixture(2), fixture(3)};
    std::array<Light *, 4> reversed {fixture(3), fixture(2), fixture(1), fixture(0)};
    GroupSegments segments;

    Runs()
    {
        segments.lights = {{fixture(0), fixture(1)}, {fixture(2), fixture(3)}};
        segments.segmentCount = 2;
    }

    LightRuns of(QChar kind) const
    {
        switch (kind.toLatin1()) {
        case 'A': return LightRuns(flat.data(), 4);
        case 'S': return LightRuns(segments);
        case 'P': return LightRuns(flat.data(), 2);
        case 'R': return LightRuns(reversed.data(), 4);
        default: return LightRuns();
        }
    }
};

} // namespace

// Each entry: its priority, its fixtures, then '*' for an opaque write,
// 'm' for a meta effect (whose children write at other priorities) and 't'
// for one whose frame may change the show times.
void tst_FrameCover::rule_data()
{
    QTest::addColumn<QString>("entries");
    QTest::addColumn<QString>("covered");

    QTest::newRow("opaque higher after") << "1A 2A*" << "10";
    QTest::newRow("same fixtures, other runs") << "1A 2S*" << "10";
    QTest::newRow("several under one") << "1A 1S 2A*" << "110";
    QTest::newRow("lower write between") << "1A 1P 2A*" << "100";
    QTest::newRow("each covered by the next") << "1A 2A* 3A*" << "110";
    QTest::newRow("partial opaque, then a whole one") << "1A 2P* 3A*" << "100";
    QTest::newRow("meta effect after the cover") << "1A 2A* 1Um" << "100";
    QTest::newRow("translucent higher") << "1A 2A" << "00";
    QTest::newRow("equal priority: averaged") << "2A 2A*" << "00";
    QTest::newRow("lower priority after") << "2A 1A*" << "00";
    QTest::newRow("part of the fixtures") << "1A 2P*" << "00";
    QTest::newRow("other order") << "1A 2R*" << "00";
    QTest::newRow("unknown fixtures") << "1U 2A*" << "00";
    QTest::newRow("meta effect between") << "1A 1Um 2A*" << "000";
    QTest::newRow("write at the cover's priority first") << "1A 2P 2A*" << "000";
    QTest::newRow("higher write between") << "1A 3P 2A*" << "000";
    QTest::newRow("times may change between") << "1A 1Pt 2A*" << "000";
    QTest::newRow("times may change first") << "1Pt 1A 2A*" << "000";
    QTest::newRow("times may change after the cover") << "1A 2A* 1Pt 2S 3S*" << "10000";
}

void tst_FrameCover::rule()
{
    QFETCH(QString, entries);
    QFETCH(QString, covered);

    const Runs runs;
    std::vector<FrameCover::Entry> frame;
    for (const QString &text : entries.split(QLatin1Char(' '))) {
        FrameCover::Entry &entry = frame.emplace_back();
        entry.priority = text.left(1).toInt();
        entry.lights = runs.of(text.at(1));
        entry.opaque = text.contains(QLatin1Char('*'));
        entry.ownPriorityOnly = !text.contains(QLatin1Char('m'));
        entry.keepsTimes = !text.contains(QLatin1Char('t'));
        entry.index = qsizetype(frame.size()) - 1;
    }
    FrameCover::mark(frame.data(), qsizetype(frame.size()));

    QString result;
    for (const FrameCover::Entry &entry : frame)
        result += entry.covered ? QLatin1Char('1') : QLatin1Char('0');
    QCOMPARE(result, covered);
}

namespace {

// An effect that counts its renders and may be kept from leaving its
// writes out of a covered frame.
template<class Base>
class Counted : public Base
{
public:
    using Base::Base;
    void render() override
    {
        ++renders;
        Base::render();
    }
    int renders = 0;
    bool mayLeaveOut = true;

protected:
    bool renderCovered() override { return mayLeaveOut && Base::renderCovered(); }
};

constexpr int Segments = 4;
constexpr int PerSegment = 3;
constexpr qint64 FrameMs = 100;
constexpr qint64 ShowMs = 6000;
// The cover plays from 1 s to 4 s: 30 of the 60 frames.
constexpr int CoverBegin = 1000;
constexpr int CoverEnd = 4000;
const QDateTime T0 = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);

VTColor translucent(Qt::GlobalColor colour)
{
    VTColor c(colour);
    c.setAlphaF(0.5);
    return c;
}

// A show on a map of four segments of three fixtures: ShowTestMap's group
// of all of them, the nested group of the segments (the same fixtures in
// the same order) and a group of the first segment. The effect under test
// plays on all of them at priority 1 for the whole show; what lies over it
// plays from 1 s to 4 s.
struct Stage
{
    ShowTestSegments map {Segments, PerSegment};
    quint64 firstSegment = 0;
    MetaEffect root {&map.model, 0};
    std::function<int()> renders;
    // The frame before which the animation loses frames and must load again.
    qint64 reloadAt = -1;
    QDir animationFrames;

    Stage(const QString &under, const QString &over, bool leaveOut, const QDir &pictures)
    {
        Group *nested = map.model.getGroup(map.group);
        auto *first = new Group(Group::Plain, map.group + 100, QStringLiteral("First"));
        first->setChildren(map.model.getGroup(nested->children().first())->children());
        map.model.loadGroup(first);
        firstSegment = first->uid();
        root.setStartTime(T0);
        addUnder(under, leaveOut);
        addOver(over, pictures);
    }

    template<class T>
    T *add(T *effect, int priority, int begin, int end, int fadeIn = 0)
    {
        effect->setPriority(priority);
        // Fixed times, which the show's new times after a change of a
        // cycle length keep.
        effect->setStartFixedTime(quint32(begin));
        effect->setEndFixedTime(quint32(end - begin));
        effect->setBegin(begin);
        effect->setEnd(end);
        effect->setFadeIn(uint(fadeIn));
        effect->resolveTargets();
        root.addEffect(effect);
        return effect;
    }

    template<class T>
    Counted<T> *addCounted(bool leaveOut)
    {
        auto *effect = add(new Counted<T>(&map.model, ShowTestMap::AllGroup), 1, 0, int(ShowMs));
        effect->mayLeaveOut = leaveOut;
        renders = [effect] { return effect->renders; };
        return effect;
    }

    void addUnder(const QString &under, bool leaveOut)
    {
        if (under == QLatin1String("fixed")) {
            addCounted<FixedColorEffect>(leaveOut)->setColor(VTColor(Qt::red));
        } else if (under == QLatin1String("cross fade")) {
            auto *fade = addCounted<CrossFadeEffect>(leaveOut);
            fade->setStartColor(VTColor(Qt::blue));
            fade->setTime(0.7);
        } else {
            // Runs of 0.3 s: the rainbow starts over many times under the cover.
            auto *rainbow = addCounted<CustomRainbowEffect>(leaveOut);
            QList<colorEntry *> palette;
            for (Qt::GlobalColor colour : {Qt::green, Qt::magenta}) {
                palette.append(new colorEntry);
                palette.last()->color = VTColor(colour);
                palette.last()->duration = 0.1;
                palette.last()->fade = 0.05;
            }
            rainbow->setPalette(palette);
            qDeleteAll(palette);
            rainbow->setGroupOffset(0.04);
            rainbow->resolveTargets();
        }
    }

    XYBurstEffect *burst(quint64 group, int priority, int fadeIn = 0)
    {
        return add(new XYBurstEffect(&map.model, group), priority, CoverBegin, CoverEnd, fadeIn);
    }

    void fixed(quint64 group, int priority, const VTColor &colour)
    {
        add(new FixedColorEffect(&map.model, group), priority, CoverBegin, CoverEnd)->setColor(colour);
    }

    void image(const QString &file, bool smooth)
    {
        auto *image = new ImageEffect(&map.model, map.group);
        image->setImageFile(file);
        image->setSmooth(smooth);
        // Zoomed out, so that some fixtures fall beside the picture.
        image->setStartScale(4.0);
        image->setEndScale(4.0);
        image->setBgColor(translucent(Qt::yellow));
        add(image, 2, CoverBegin, CoverEnd);
    }

    void animation(const QString &folder, bool transparentBlack)
    {
        auto *animation = new FlashEffect(&map.model, map.group);
        animation->setFps(20);
        animation->setTransparentColor(VTColor(Qt::black));
        animation->setTransparentEnabled(transparentBlack);
        animation->setAnimationDir(folder);
        add(animation, 2, CoverBegin, CoverEnd);
    }

    // An animation of the first segment, at the priority of the effect
    // under it, plays its three frames 30 times; an opaque colour above both
    // ends with it. In the frame at 2 s the animation loads again, with one
    // frame left, and the colour ends before that frame's time.
    void reloadingAnimation(const QDir &pictures)
    {
        animationFrames = QDir(pictures.filePath(QStringLiteral("animation")));
        auto *animation = new FlashEffect(&map.model, firstSegment);
        animation->setFps(20);
        animation->setAnimationDir(animationFrames.path());
        add(animation, 1, 0, int(ShowMs));
        animation->setEndType(Effect::EndCycles);
        animation->setEndCycleCount(30);
        auto *colour = add(new FixedColorEffect(&map.model, map.group), 2, CoverBegin, CoverEnd);
        colour->setColor(VTColor(Qt::cyan));
        colour->setEndType(Effect::EndLinked);
        colour->setEndLinkEid(animation->eid());
        colour->setEndLinkStart(false);
        root.updateEffectTimes();
        reloadAt = 2000;
    }

    void addOver(const QString &over, const QDir &pictures)
    {
        const QString imageFile = pictures.filePath(QStringLiteral("picture.png"));
        if (over == QLatin1String("burst")) {
            burst(map.group, 2);
        } else if (over == QLatin1String("burst fading in")) {
            burst(map.group, 2, 1000);
        } else if (over == QLatin1String("burst on a segment")) {
            burst(firstSegment, 2);
        } else if (over == QLatin1String("burst of equal priority")) {
            burst(map.group, 1);
        } else if (over == QLatin1String("burst in a translucent show")) {
            burst(map.group, 2);
            root.setTransparency(0.5);
        } else if (over == QLatin1String("opaque colour")) {
            fixed(map.group, 2, VTColor(Qt::cyan));
        } else if (over == QLatin1String("translucent colour")) {
            fixed(map.group, 2, translucent(Qt::cyan));
        } else if (over == QLatin1String("translucent colour, then burst")) {
            fixed(ShowTestMap::AllGroup, 2, translucent(Qt::cyan));
            burst(map.group, 2);
        } else if (over == QLatin1String("meta effect, then burst")) {
            // Its child writes at 1 + 3, above the burst, over the fixture
            // colours below.
            auto *meta = new MetaEffect(&map.model, 0);
            auto *inner = new FixedColorEffect(&map.model, ShowTestMap::AllGroup);
            inner->setColor(translucent(Qt::white));
            inner->setPriority(3);
            inner->setEnd(int(ShowMs));
            inner->resolveTargets();
            meta->addEffect(inner);
            meta->resolveTargets();
            add(meta, 1, 0, int(ShowMs));
            burst(map.group, 2);
        } else if (over == QLatin1String("smooth image")) {
            image(imageFile, true);
        } else if (over == QLatin1String("image on a translucent background")) {
            image(imageFile, false);
        } else if (over == QLatin1String("animation")) {
            animation(pictures.filePath(QStringLiteral("animation")), false);
        } else if (over == QLatin1String("animation with black transparent")) {
            animation(pictures.filePath(QStringLiteral("animation")), true);
        } else if (over == QLatin1String("reloading animation, then opaque colour")) {
            reloadingAnimation(pictures);
        }
    }

    // The frame at show time ms: the fixtures' bytes, then their colours
    // and display colours, as text; the fixtures are reset for the next one.
    QByteArray frame(qint64 ms)
    {
        if (ms == reloadAt) {
            // The folder is shared: the first stage here takes the frames.
            animationFrames.remove(QStringLiteral("frame_2.png"));
            animationFrames.remove(QStringLiteral("frame_3.png"));
            Group *first = map.model.getGroup(firstSegment);
            first->setChildren(first->children());
        }
        root.tick(T0.addMSecs(ms));
        QByteArray bytes(Segments * PerSegment * 3, 0);
        QByteArray colours;
        for (Light *light : map.lights()) {
            light->writeDmx(bytes.data(), int(bytes.size()));
            const VTColor &c = light->color();
            colours += QByteArray::number(c.spec) + ' ' + QByteArray::number(c.alpha, 16) + ' '
                    + QByteArray(reinterpret_cast<const char *>(&c.ct), sizeof(c.ct)).toHex() + ' '
                    + light->displayColor().name(QColor::HexArgb).toLatin1() + '\n';
        }
        map.resetLights();
        return bytes.toHex() + '\n' + colours;
    }
};

} // namespace

void tst_FrameCover::sameFrames_data()
{
    QTest::addColumn<QString>("under");
    QTest::addColumn<QString>("over");
    // Frames (of 60) in which the effect under renders.
    QTest::addColumn<int>("renders");

    QTest::newRow("colour under a burst") << "fixed" << "burst" << 30;
    QTest::newRow("rainbow under a burst") << "custom rainbow" << "burst" << 30;
    QTest::newRow("cross fade under a burst") << "cross fade" << "burst" << 30;
    QTest::newRow("under an opaque colour") << "fixed" << "opaque colour" << 30;
    QTest::newRow("under a smooth image") << "fixed" << "smooth image" << 30;
    QTest::newRow("under an animation") << "cross fade" << "animation" << 30;
    // Covered once the fade in is over, at 2 s.
    QTest::newRow("under a burst fading in") << "fixed" << "burst fading in" << 40;
    QTest::newRow("under a burst of a segment") << "fixed" << "burst on a segment" << 60;
    QTest::newRow("beside a burst of its priority") << "fixed" << "burst of equal priority" << 60;
    QTest::newRow("in a translucent show") << "fixed" << "burst in a translucent show" << 60;
    QTest::newRow("under a translucent colour") << "fixed" << "translucent colour" << 60;
    QTest::newRow("averaged at the burst's priority") << "fixed" << "translucent colour, then burst" << 60;
    QTest::newRow("meta effect between") << "fixed" << "meta effect, then burst" << 60;
    QTest::newRow("image on a translucent background") << "fixed" << "image on a translucent background" << 60;
    QTest::newRow("animation with black transparent") << "fixed" << "animation with black transparent" << 60;
    // Covered from 1 s; at 2 s the animation between loads again and ends
    // the cover in that frame.
    QTest::newRow("animation between ending the cover") << "fixed" << "reloading animation, then opaque colour" << 50;
}

void tst_FrameCover::sameFrames()
{
    QFETCH(QString, under);
    QFETCH(QString, over);
    QFETCH(int, renders);

    // A picture, and an animation of three frames with black in the row
    // the fixtures take.
    QTemporaryDir dir;
    QImage picture(4, 4, QImage::Format_RGB32);
    for (int i = 0; i < 16; ++i)
        picture.setPixelColor(i % 4, i / 4, QColor::fromHsv(i * 22, 255, 255));
    QVERIFY(picture.save(dir.filePath(QStringLiteral("picture.png"))));
    const QDir pictures(dir.path());
    QVERIFY(pictures.mkpath(QStringLiteral("animation")));
    for (int frame = 1; frame <= 3; ++frame) {
        picture.setPixelColor(frame, 0, Qt::black);
        QVERIFY(picture.save(dir.filePath(QStringLiteral("animation/frame_%1.png").arg(frame))));
    }

    // The same show twice: in one the effect under may leave its covered
    // writes out, in the other it renders every frame.
    Stage leaving(under, over, true, pictures);
    Stage rendering(under, over, false, pictures);
    for (qint64 ms = 0; ms < ShowMs; ms += FrameMs)
        QCOMPARE(leaving.frame(ms), rendering.frame(ms));
    QCOMPARE(rendering.renders(), int(ShowMs / FrameMs));
    QCOMPARE(leaving.renders(), renders);
}

QTEST_MAIN(tst_FrameCover)
#include "tst_framecover.moc"
