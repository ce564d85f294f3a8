#pragma once

#include <Qt>

// Item data roles of the side panels' trees (devices, groups, effect
// library), counted from the toolkit's first user role. Every model that
// carries one of these meanings uses the same number.
namespace ItemRoles {
inline constexpr int ItemTypeRole = Qt::UserRole + 1;        // 257
inline constexpr int UidRole = Qt::UserRole + 2;             // 258
inline constexpr int NoExpandRole = Qt::UserRole + 3;        // 259
inline constexpr int HighlightRole = Qt::UserRole + 4;       // 260
inline constexpr int SpareRole261 = Qt::UserRole + 5;
inline constexpr int SpareRole262 = Qt::UserRole + 6;
inline constexpr int SecondaryTextRole = Qt::UserRole + 7;   // 263
inline constexpr int SpareRole264 = Qt::UserRole + 8;
inline constexpr int IpAddressRole = Qt::UserRole + 9;       // 265
inline constexpr int SerialNumberRole = Qt::UserRole + 10;   // 266
inline constexpr int DmxAddressRole = Qt::UserRole + 11;     // 267
inline constexpr int LocationRole = Qt::UserRole + 12;       // 268
inline constexpr int SpareRole269 = Qt::UserRole + 13;
inline constexpr int SpareRole270 = Qt::UserRole + 14;
inline constexpr int FirmwareVersionRole = Qt::UserRole + 15; // 271
inline constexpr int MapNameRole = Qt::UserRole + 16;        // 272
} // namespace ItemRoles

// Values of ItemTypeRole in the device trees.
namespace DeviceItemTypes {
inline constexpr int NoItem = 0;          // the root, or a row whose type was never set
inline constexpr int NetworkItem = 1;     // map source, or a network adapter
inline constexpr int DataSupplyItem = 2;  // an output interface
inline constexpr int PortItem = 3;
inline constexpr int FixtureItem = 4;
inline constexpr int ControllerItem = 5;  // a show controller
inline constexpr int LastType = ControllerItem;
} // namespace DeviceItemTypes

// Item types of the group trees and the effect library (role ItemTypeRole).
namespace TreeItemType {
inline constexpr int None = 0;
// A group, or an effect category.
inline constexpr int Group = 1;
// A sub-group, or an effect type.
inline constexpr int SubGroup = 2;
inline constexpr int Category = Group;
inline constexpr int Effect = SubGroup;
}
