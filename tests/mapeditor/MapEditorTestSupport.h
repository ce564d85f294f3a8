#pragma once

// Helpers of the map editor tests: a fixed keyboard state for the tools and
// fixtures placed in a scene.

#include "mapeditor/InputState.h"
#include "mapeditor/MapGraphicsScene.h"
#include "mapeditor/SimLight.h"
#include "model/Light.h"

#include <QDomDocument>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSet>

#include <memory>
#include <vector>

// Keyboard modifiers and pointer as a test sets them; installed for its
// lifetime.
class FakeInput : public InputState
{
public:
    FakeInput() { InputState::install(this); }
    ~FakeInput() override { InputState::install(nullptr); }
    Qt::KeyboardModifiers keyboardModifiers() const override { return modifiers; }
    QPoint cursorPos() const override { return cursor; }

    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    QPoint cursor;
};

// A light made from a map-file fixture element's children.
inline std::unique_ptr<Light> makeLight(quint64 uid, double x, double y, const QString &extra = {})
{
    QDomDocument document;
    document.setContent(QStringLiteral("<l><s>%1</s><x>%2</x><y>%3</y>%4</l>")
                                .arg(QString::number(uid, 16))
                                .arg(x)
                                .arg(y)
                                .arg(extra));
    return std::make_unique<Light>(document.documentElement());
}

// Lights with their items in a scene; lights outlive the items.
struct SceneLights
{
    MapGraphicsScene scene {1000, 1000};
    std::vector<std::unique_ptr<Light>> lights;
    QList<SimLight *> items;

    SimLight *add(quint64 uid, double x, double y)
    {
        lights.push_back(makeLight(uid, x, y));
        auto *item = new SimLight(lights.back().get(), &scene, MapItems::LightItemSize,
                                  MapItems::LightItemSize);
        items.append(item);
        return item;
    }
    ~SceneLights()
    {
        qDeleteAll(items);
    }
};
