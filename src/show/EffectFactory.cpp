#include "show/EffectFactory.h"

#include "show/EffectType.h"
#include "show/EffectXml.h"
#include "show/MetaEffect.h"
#include "show/ShowConstants.h"
#include "show/UnknownTypeEffect.h"
#include "show/effects/ChasingRainbowEffect.h"
#include "show/effects/CrossFadeEffect.h"
#include "show/effects/CustomRainbowEffect.h"
#include "show/effects/SparkleEffect.h"
#include "show/effects/SparkleGroupEffect.h"
#include "show/effects/StreakEffect.h"
#include "show/effects/SweepEffect.h"
#include "show/effects/WhiteCrossFadeEffect.h"
#include "show/effects/FixedColorEffect.h"
#include "show/effects/FixedWhiteEffect.h"
#include "show/effects/RandomColorEffect.h"
#include "show/effects/FlashEffect.h"
#include "show/effects/ImageEffect.h"
#include "show/effects/SelectionEffect.h"
#include "show/effects/XYBurstEffect.h"
#include "show/effects/XYSpiralEffect.h"
#include "show/effects/XYTextEffect.h"

#include <QDebug>
#include <QDomElement>

#include <array>

namespace {

using Maker = Effect *(*)(MapModel *, TargetGroupId, const QDomElement *);

template <class T>
Effect *make(MapModel *model, TargetGroupId groupId, const QDomElement *node)
{
    return new T(model, groupId, node);
}

// One constructor per type value; a type whose class is not built in yet
// is left null and is reported as unsupported.
constexpr std::array<Maker, EffectTypeCount> Makers = {
    &make<FixedColorEffect>,   // 0 Fixed Color
    &make<ChasingRainbowEffect>, // 1 Chasing Rainbow
    &make<CrossFadeEffect>,    // 2 Cross Fade
    &make<CustomRainbowEffect>, // 3 Custom Rainbow
    &make<FixedWhiteEffect>,   // 4 White Fixed Color
    &make<FlashEffect>,        // 5 Animation
    &make<ImageEffect>,        // 6 Image Scroll
    &make<MetaEffect>,         // 7 Meta Effect
    &make<RandomColorEffect>,  // 8 Random Color
    &make<SparkleEffect>,      // 9 Sparkle
    &make<SparkleGroupEffect>, // 10 Sparkle Group
    &make<StreakEffect>,       // 11 Streak
    &make<SweepEffect>,        // 12 Sweep
    &make<WhiteCrossFadeEffect>, // 13 White Cross Fade
    &make<XYBurstEffect>,      // 14 XYBurst
    &make<XYSpiralEffect>,     // 15 XYSpiral
    &make<XYTextEffect>,       // 16 Text
    &make<SelectionEffect>,    // 17 Selection
};

} // namespace

Effect *createEffect(const QString &typeName, MapModel *model, const QDomElement *node)
{
    const int type = findEffectType(typeName);
    const Maker maker = type >= 0 ? Makers[type] : nullptr;
    // An element of a type not known here, as a newer version may write,
    // is kept whole.
    if (!maker && node && !node->isNull())
        return new UnknownTypeEffect(model, EffectDefaults::NoGroup, node);
    if (!maker) {
        qDebug().noquote() << EffectTexts::UnsupportedType + typeName;
        return nullptr;
    }
    return maker(model, EffectDefaults::NoGroup, node);
}

Effect *createEffectFromXml(const QDomNode *node, MapModel *model)
{
    if (!node || node->isNull() || node->nodeName() != EffectXmlTag::name(EffectXmlTag::Effect))
        return nullptr;
    const QString typeTag = EffectXmlTag::name(EffectXmlTag::Type);
    for (QDomNode child = node->firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (child.nodeName() == typeTag) {
            const QDomElement element = node->toElement();
            return createEffect(EffectXml::text(child), model, &element);
        }
    }
    return nullptr;
}
