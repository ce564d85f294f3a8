#pragma once

#include <Qt>

// Item data roles of the side panels' trees (device tree, group trees and
// effect library), counted from the toolkit's first user role.
namespace ItemRoles {
inline constexpr int ItemType = Qt::UserRole + 1;
inline constexpr int Uid = Qt::UserRole + 2;
inline constexpr int NoExpand = Qt::UserRole + 3;
inline constexpr int Highlight = Qt::UserRole + 4;
inline constexpr int SecondaryText = Qt::UserRole + 7;
inline constexpr int IpAddress = Qt::UserRole + 9;
inline constexpr int SerialNumber = Qt::UserRole + 10;
inline constexpr int DmxAddress = Qt::UserRole + 11;
inline constexpr int Location = Qt::UserRole + 12;
inline constexpr int FirmwareVersion = Qt::UserRole + 15;
inline constexpr int MapName = Qt::UserRole + 16;
}

// Item types of the group trees and the effect library (role ItemType).
namespace TreeItemType {
inline constexpr int None = 0;
// A group, or an effect category.
inline constexpr int Group = 1;
// A sub-group, or an effect type.
inline constexpr int SubGroup = 2;
inline constexpr int Category = Group;
inline constexpr int Effect = SubGroup;
}
