/*
 * Turns short XML fragments into lights and supplies through their own XML constructors, so the
 * tests exercise the real reading code. The add functions also load what they build into a model
 * and return a plain pointer for later checks, while the make functions leave the new object to
 * the caller.
 */
#pragma once

// Builds small maps in memory for the model tests.

#include "model/DataSupply.h"
#include "model/Group.h"
#include "model/Light.h"
#include "model/MapModel.h"

#include <QDomDocument>
#include <QList>
#include <QString>

namespace ModelBuilder {

inline QDomElement element(QDomDocument &document, const QString &xml)
{
    // The parse stays outside the assertion, since Q_ASSERT and its argument vanish in release
    // builds.
    const bool parsed = bool(document.setContent(xml));
    Q_ASSERT(parsed);
    Q_UNUSED(parsed);
    return document.documentElement();
}

// A fixture read from the children of a light element.
inline Light *makeLight(const QString &children)
{
    QDomDocument document;
    return new Light(element(document, QStringLiteral("<l>%1</l>").arg(children)));
}

// A fixture at a place, in the model, with its own single-light group.
inline Light *addLight(MapModel &model, quint64 uid, double x = 0.0, double y = 0.0, const QString &more = {})
{
    // The uid goes in as hexadecimal, the form the reader expects. The extra children are inserted
    // last, so a "%1" in them is not replaced.
    Light *light = makeLight(QStringLiteral("<s>%1</s><n>Light %1</n><x>%2</x><y>%3</y>%4")
                                 .arg(QString::number(uid, 16))
                                 .arg(x)
                                 .arg(y)
                                 .arg(more));
    model.loadLight(light);
    auto *group = new Group(Group::SingleLight, uid, light->name());
    group->addChild(uid);
    model.loadGroup(group);
    return light;
}

inline Group *addGroup(MapModel &model, int type, quint64 uid, const QList<quint64> &children)
{
    auto *group = new Group(type, uid, QStringLiteral("Group %1").arg(uid));
    group->setChildren(children);
    model.loadGroup(group);
    return group;
}

inline DataSupply *makeSupply(const QString &children, int type = DataSupply::DravoIp)
{
    QDomDocument document;
    return new DataSupply(type, element(document, QStringLiteral("<c>%1</c>").arg(children)));
}

inline QList<quint64> uidsOf(const QList<Light *> &lights)
{
    QList<quint64> uids;
    // A null entry shows up as 0 instead of crashing the test.
    for (const Light *light : lights)
        uids.append(light ? light->uid() : 0);
    return uids;
}

} // namespace ModelBuilder
