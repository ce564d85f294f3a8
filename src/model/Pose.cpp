/*
 * Converts between the stored quaternion and a Z angle in degrees, through Qt's single-precision
 * quaternion.
 */
#include "model/Pose.h"

#include <QQuaternion>
#include <QVector3D>

double Pose::zRotation() const
{
    const QQuaternion rotation{float(qw), float(qx), float(qy), float(qz)};
    return double(rotation.toEulerAngles().z());
}

void Pose::setZRotation(double angle)
{
    // The X and Y angles are zero, so any tilt is lost; the position stays.
    const QQuaternion rotation = QQuaternion::fromEulerAngles(0.0f, 0.0f, float(angle));
    qx = double(rotation.x());
    qy = double(rotation.y());
    qz = double(rotation.z());
    qw = double(rotation.scalar());
}
