#pragma once

#include "show/effects/GroupEffect.h"
#include "show/effects/WhiteSetting.h"

// One constant white on every light of the target group, from a warm/cool
// balance and an intensity or from a warm and a cool level. Its values come
// only from the constructor and the show file.
class FixedWhiteEffect : public GroupEffect
{
    Q_OBJECT
public:
    FixedWhiteEffect(MapModel *model, TargetGroupId groupId, const QDomElement *node = nullptr);

    QDomElement toXml(QDomDocument &document) override;
    int typeId() const override;
    quint32 cycleTimeMs() const override;
    void render() override;
    void fromXml(const QDomNode *node) override;

    const WhiteSetting &white() const { return m_white; }

protected:
    // Its frame is its writes.
    bool renderCovered() override { return true; }

private:
    WhiteSetting m_white;
};
