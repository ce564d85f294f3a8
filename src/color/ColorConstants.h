#pragma once

// Keys, paths and fixed log texts of the colour model, defined once.
namespace ColorConstants {

// Text form of a colour.
inline constexpr char RgbTag[] = "aRgb";
inline constexpr char YxyTag[] = "aYxy";
inline constexpr char NchannelTag[] = "aNchannel";
inline constexpr char FieldSeparator = ';';
inline constexpr char HuelockSuffix[] = " Huelock";

// Meta-type name under which colours travel in QVariant and queued signals.
inline constexpr char MetaTypeName[] = "VTColor";

// Built-in colour-profile database.
inline constexpr char ProfileResourcePrefix[] = ":/";
inline constexpr char ProfileResourceName[] = "FixtureProfiles.xml";
inline constexpr char ProfilesElement[] = "Profiles";
inline constexpr char ProfileElement[] = "Profile";
inline constexpr char ChannelElement[] = "Channel";
inline constexpr char IndexAttribute[] = "index";
inline constexpr char NameAttribute[] = "name";
inline constexpr char XAttribute[] = "X";
inline constexpr char YAttribute[] = "Y";
inline constexpr char ZAttribute[] = "Z";
inline constexpr char NominalXAttribute[] = "Xn";
inline constexpr char NominalYAttribute[] = "Yn";
inline constexpr char NominalZAttribute[] = "Zn";
// Translation context of the channel names.
inline constexpr char ChannelNameContext[] = "FixtureProfile";

// Debug-log lines.
inline constexpr char CannotOpenProfilesMessage[] = "could not open huelock profile database";
inline constexpr char InvalidProfileMessage[] = "invalid profile definition";
inline constexpr char InvalidHashMessage[] = "Hit Invalid case in VTColor:qHash";
inline constexpr char Alpha16RangeMessage[] = "VTColor::setAlpha16: value out of range";

// Catalogue ids with a fixed meaning.
inline constexpr int GenericRgbProfile = 0;
inline constexpr int SingleChannelProfile = 4;
inline constexpr int UniversalProfile = 48;
inline constexpr int ProfileCount = 55;

} // namespace ColorConstants
