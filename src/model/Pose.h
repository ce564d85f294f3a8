#pragma once

// A fixture's place and rotation on the map: position, then the rotation
// quaternion's vector part and scalar.
struct Pose
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double qx = 0.0;
    double qy = 0.0;
    double qz = 0.0;
    double qw = 1.0;

    // Rotation about the Z axis in degrees.
    double zRotation() const;
    // Replaces the rotation by one of angle degrees about the Z axis.
    void setZRotation(double angle);
};
