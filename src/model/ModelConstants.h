#pragma once

#include <QLatin1String>
#include <QtGlobal>

// Texts, keys and resource paths of the fixture model, defined once.

namespace ModelResources {
inline constexpr QLatin1String PropertyMap(":/PropertyMap/PropertyMap.json");
inline constexpr QLatin1String RdmPropertyMap(":/PropertyMap/DRDMPropertyMap.json");
inline constexpr QLatin1String DeviceConfigFolder(":/DeviceConfigFiles");
inline constexpr QLatin1String DeviceConfigFilter("*.json");
}

// Sources of property-map entries: which built-in map an entry came from.
namespace PropertySource {
inline constexpr int Standard = 0;
inline constexpr int Rdm = 1;
}

// Keys of the property-map resources.
namespace PropertyMapKeys {
inline constexpr QLatin1String PropertyMap("PropertyMap");
inline constexpr QLatin1String TokenName("tokenName");
inline constexpr QLatin1String StringName("stringName");
inline constexpr QLatin1String Description("description");
inline constexpr QLatin1String Category("category");
inline constexpr QLatin1String Access("access");
inline constexpr QLatin1String Values("values");
inline constexpr QLatin1String ParameterId("parameterID");
inline constexpr QLatin1String PayloadSize("payloadSize");
inline constexpr QLatin1String Min("min");
inline constexpr QLatin1String Max("max");
inline constexpr QLatin1String Name("name");
inline constexpr QLatin1String Value("value");
}

// How an entry's "values" translate between raw and display form.
namespace MappingKind {
inline constexpr QLatin1String None("None");
inline constexpr QLatin1String Range("Range");
inline constexpr QLatin1String List("List");
}

// Keys of the device definition files.
namespace DeviceKeys {
inline constexpr QLatin1String DeviceType("DeviceType");
inline constexpr QLatin1String DeviceName("DeviceName");
inline constexpr QLatin1String SerialNumberRanges("SerialNumberRanges");
inline constexpr QLatin1String Start("start");
inline constexpr QLatin1String End("end");
inline constexpr QLatin1String ProductCode("productCode");
inline constexpr QLatin1String FileVerification("FileVerification");
inline constexpr QLatin1String Verified("Verified");
inline constexpr QLatin1String VerifiedBy("Verified By");
inline constexpr QLatin1String VerifiedDate("Verified Date");
inline constexpr QLatin1String HuelockProfiles("HuelockProfiles");
inline constexpr QLatin1String LedChemistry("ledChemistry");
inline constexpr QLatin1String ProfileId("profileId");
inline constexpr QLatin1String InputModeMap("inputModeMap");
inline constexpr QLatin1String MemoryMap("MemoryMap");
inline constexpr QLatin1String StaticValues("StaticValues");
inline constexpr QLatin1String DiscoverPort("DiscoverPort");
inline constexpr QLatin1String BootloaderInfo("BootloaderInfo");
inline constexpr QLatin1String Firmware("Firmware");
// Memory-map elements.
inline constexpr QLatin1String Name("name");
inline constexpr QLatin1String Value("value");
inline constexpr QLatin1String UserConfigurable("userConfigurable");
inline constexpr QLatin1String ReadOnly("readOnly");
inline constexpr QLatin1String DefaultValue("defaultValue");
inline constexpr QLatin1String Values("values");
inline constexpr QLatin1String Category("category");
inline constexpr QLatin1String Access("access");
inline constexpr QLatin1String Address("address");
inline constexpr QLatin1String ReadAddress("readAddress");
inline constexpr QLatin1String WriteAddress("writeAddress");
inline constexpr QLatin1String HexPrefix("0x");
}

// Defaults of device definitions.
namespace DeviceDefaults {
inline constexpr quint32 DiscoverPort = 6038;
}

// Texts the model answers with or logs.
namespace ModelTexts {
inline constexpr QLatin1String UnknownDevice("Unknown Device");
inline constexpr QLatin1String UnsupportedToken("Unsupported Token");
inline constexpr QLatin1String UnsupportedProperty("Unsupported Property");
inline constexpr QLatin1String NameSeparator(": ");
inline constexpr QLatin1String NotVerified("Not Verified");
inline constexpr QLatin1String UnknownTokenName("UNKNOWN_TOKEN_NAME");
inline constexpr QLatin1String DefaultLightName("Default Light");
inline constexpr QLatin1String DeviceInfoFormat("D.%1-P.%2-F.0004");
inline constexpr QLatin1String FileWord("File");
inline constexpr QLatin1String BadFormat("is empty or improperly formatted");
inline constexpr QLatin1String MissingAddresses("Json file missing read/write addresses or is invalid");
inline constexpr QLatin1String DuplicatedRange("DeviceDictionary - Duplicated sn range");
inline constexpr QLatin1String DuplicatedBy("is duplicated by");
}

// Property tokens the model itself relies on.
namespace PropertyTokens {
inline constexpr QLatin1String DmxOffset("DMX_OFFSET");
inline constexpr QLatin1String LedChemistry("LED_CHEMISTRY");
}

// Display names of the device properties the model acts on.
namespace PropertyNames {
inline constexpr QLatin1String DmxAddress("DMX Address");
inline constexpr QLatin1String Resolution("Resolution");
inline constexpr QLatin1String DimmingCurve("Dimming Curve");
inline constexpr QLatin1String ColorControlMode("Color Control Mode");
inline constexpr QLatin1String TandrelMode("Tandrel Mode");
inline constexpr QLatin1String LedChemistry("LED Chemistry");
inline constexpr QLatin1String HalfFullMode("Half / Full Mode");
inline constexpr QLatin1String WhiteInputMode("Qv/Dz Input Mode");
inline constexpr QLatin1String QvInputMode("Qv Input Mode");
inline constexpr QLatin1String Huelock("Huelock");
inline constexpr QLatin1String DeviceInfo("Device Info");
inline constexpr QLatin1String StartupColors("Startup Colors");
inline constexpr QLatin1String StartupChannel("Startup Channel");   // prefix
inline constexpr QLatin1String StartupChannelN("Startup Channel "); // followed by a number
inline constexpr QLatin1String PixelCellCount("Pixel Cell Count");
inline constexpr QLatin1String ModelId("Model ID");
inline constexpr QLatin1String ProductCategory("Product Category");
inline constexpr QLatin1String FirmwareVersion("Firmware Version");
}

// Child elements of a fixture in the map file: short tag, long tag.
namespace LightTags {
inline constexpr QLatin1String Light("l"), LightLong("light");
inline constexpr QLatin1String Name("n"), NameLong("name");
inline constexpr QLatin1String Supply("c"), SupplyLong("DataSupply");
inline constexpr QLatin1String FixtureCode("fc"), FixtureCodeLong("fixturecode");
inline constexpr QLatin1String Fixture("f"), FixtureLong("fixture");
inline constexpr QLatin1String Self("s"), SelfLong("self");
inline constexpr QLatin1String PortNumber("pn");
inline constexpr QLatin1String LightNumber("ln"), LightNumberLong("lightnumber");
inline constexpr QLatin1String X("x"), Y("y"), Z("z");
inline constexpr QLatin1String Q0("q0"), Q1("q1"), Q2("q2"), Q3("q3");
inline constexpr QLatin1String Channel("ch"), ChannelLong("channel");
inline constexpr QLatin1String SerialNumber("sn");
inline constexpr QLatin1String HuelockProfileId("huelockprofileid");
inline constexpr QLatin1String HuelockIoMode("huelockiomode");
inline constexpr QLatin1String Properties("properties");
inline constexpr QLatin1String AdditionalData("additional_data");
inline constexpr QLatin1String NodeId("node_id");
inline constexpr QLatin1String ReadingLog("Reading");
}

// Child elements of an output interface in the map file: short tag, long tag.
namespace SupplyTags {
inline constexpr QLatin1String Supply("c"), SupplyLong("DataSupply");
inline constexpr QLatin1String Type("t"), TypeLong("type");
inline constexpr QLatin1String Name("n"), NameLong("name");
inline constexpr QLatin1String Self("s"), SelfLong("self");
inline constexpr QLatin1String Light("l"), LightLong("light");
inline constexpr QLatin1String Missing("m"), MissingLong("missing");
inline constexpr QLatin1String SerialNumber("sn"), SerialNumberLong("serialnumber");
inline constexpr QLatin1String Universe("u"), UniverseLong("universenumber");
inline constexpr QLatin1String IpAddress("ip"), IpAddressLong("ipaddress");
inline constexpr QLatin1String MacAddress("mac"), MacAddressLong("macaddress");
inline constexpr QLatin1String DmxBufferSize("d"), DmxBufferSizeLong("dmxbuffersize");
inline constexpr QLatin1String Version("v"), VersionLong("version");
inline constexpr QLatin1String VersionString("vs"), VersionStringLong("versionstring");
inline constexpr QLatin1String Family("family");
inline constexpr QLatin1String PortList("pl"), PortListLong("portlist");
inline constexpr QLatin1String Port("p"), PortLong("port");
inline constexpr QLatin1String PortNumber("pn"), PortNumberLong("portnum");
inline constexpr QLatin1String PortType("pt"), PortTypeLong("porttype");
inline constexpr QLatin1String PortFlags("pf"), PortFlagsLong("portflags");
inline constexpr QLatin1String Properties("properties");
}

// Child elements of a group in the map file: short tag, long tag.
namespace GroupTags {
inline constexpr QLatin1String Group("g"), GroupLong("group");
inline constexpr QLatin1String Type("t"), TypeLong("type");
inline constexpr QLatin1String Self("s"), SelfLong("self");
inline constexpr QLatin1String Name("n"), NameLong("name");
inline constexpr QLatin1String Child("c"), ChildLong("child");
inline constexpr QLatin1String Order("o");
}

// Children of the map file's root element.
namespace MapTags {
inline constexpr QLatin1String Map("map");
inline constexpr QLatin1String ImageFile("imagefile");
inline constexpr QLatin1String PostSync("postsync");
inline constexpr QLatin1String Version("version");
inline constexpr QLatin1String DocumentName("mydocument");
// An XML declaration, as scripts and XML libraries begin a file; QDom reads
// it as a processing instruction of this name.
inline constexpr QLatin1String Declaration("<?xml");
inline constexpr QLatin1String DeclarationEnd("?>");
inline constexpr QLatin1String DeclarationTarget("xml");
}

// Values the map writer always writes.
namespace MapFileValues {
inline constexpr QLatin1String PostSync("0");
inline constexpr QLatin1String Version("2.3.1");
// Indentation of the written document: one space per level.
inline constexpr int Indent = 1;
// Ports a port list can hold: the port count is eight bits wide.
inline constexpr int MaxPorts = 255;
// A relative picture name that leaves the map's folder.
inline constexpr QLatin1String ParentFolder("..");
inline constexpr QLatin1String ParentFolderPrefix("../");
// A real that rounds to zero, as written, and as it would be with its sign.
inline constexpr QLatin1String ZeroReal("0.000000");
inline constexpr QLatin1String NegativeZeroReal("-0.000000");
}

// What a map can hold. A file may carry any number; the reader keeps each
// inside these bounds, so that every sum and conversion of them stays exact.
namespace MapLimits {
// 0-based start channels that a 16-bit DMX address (1 to 65536) can name;
// address 0 gives channel -1, a fixture that sends nothing.
inline constexpr int MinChannel = -1;
inline constexpr int MaxChannel = 65535;
// Positions on the map, in either direction: a bounding rectangle of them
// still fits the integers of a QRect.
inline constexpr double MaxCoordinate = 1e9;
}

// Reasons the readers of every XML file give alike.
namespace XmlTexts {
// The bytes, in hexadecimal.
inline constexpr QLatin1String NotUtf8("bytes that are not UTF-8 (%1)");
}

// Messages and progress texts of the map model, reader and writer.
namespace MapTexts {
inline constexpr QLatin1String OpeningMapFile("Opening map file: ");
inline constexpr QLatin1String UnableToOpen("Error: Unable to open file.");
// A map not written whole, where the system gave no reason.
inline constexpr QLatin1String WriteIncomplete("the file could not be written completely");
inline constexpr QLatin1String ParseErrorLog("Error:");
inline constexpr QLatin1String ParseErrorInLine("in line ");
inline constexpr QLatin1String ParseErrorColumn("column");
inline constexpr QLatin1String ParseErrorAt("Error in line: %1, column: %2");
// Why a map file is refused: given to the caller, and announced as an
// error message.
inline constexpr QLatin1String ErrorMessage("Error: %1.");
inline constexpr QLatin1String NotWellFormed("line %1, column %2: %3");
inline constexpr QLatin1String NotAMap("its root is not a single \"map\" element");
inline constexpr QLatin1String NotAMapNamed("its root is the element \"%1\", not \"map\"");
// What stands beside the root, for NotAMapBeside.
inline constexpr QLatin1String NotAMapBeside("its root is not a single \"map\" element; beside it: %1");
inline constexpr QLatin1String BesideElement("the element \"%1\"");
inline constexpr QLatin1String BesideInstruction("the processing instruction \"%1\"");
inline constexpr QLatin1String BesideComment("a comment");
inline constexpr QLatin1String BesideOther("text");
inline constexpr QLatin1String FileTooLarge("the file holds %1 bytes, at most %2 are read");
inline constexpr QLatin1String NestedTooDeep("elements nested deeper than %1 levels");
inline constexpr QLatin1String ChangedWhileRead("the file changed while it was read");
inline constexpr QLatin1String DocHas("Doc has ");
inline constexpr QLatin1String Children(" children.");
inline constexpr QLatin1String MapHasChildren("Map has %1 children.");
inline constexpr QLatin1String LoadingMap("Loading Map");
inline constexpr QLatin1String ClearingMap("Clearing Map...");
inline constexpr QLatin1String SavingInterfaces("Saving Interfaces...");
inline constexpr QLatin1String SavingLights("Saving Lights...");
inline constexpr QLatin1String SavingGroups("Saving Groups...");
inline constexpr QLatin1String SupplyUidExists("loadDataSupply: uid already exists");
inline constexpr QLatin1String LightUidExists("loadLight: uid already exists");
inline constexpr QLatin1String GroupUidExists("loadGroup: uid already exists");
inline constexpr QLatin1String LoadingDravoIp("Loading a Dravo IP DataSupply.");
inline constexpr QLatin1String LoadingDravoBroadcast("Loading a Dravo Broadcast DataSupply.");
inline constexpr QLatin1String LoadingSacn("Loading a SACN DataSupply.");
inline constexpr QLatin1String TooManyPorts("interface %1 lists %2 ports, at most 255 are possible");
inline constexpr QLatin1String SharedPortNumber("Interface %1 (%2): %3 ports are numbered %4; only the last "
                                                "of them sends, with the fixtures on that number.");
// The interfaces, the address, what the number is and the number.
inline constexpr QLatin1String SharedAddressNumber("Interfaces %1 at %2 all send %3 %4: each sends it in every "
                                                   "frame, with its own fixtures.");
inline constexpr QLatin1String InterfaceNamed("%1 (%2)");
inline constexpr QLatin1String DravoPortNumber("Dravo port");
inline constexpr QLatin1String SacnUniverseNumber("sACN universe");
inline constexpr QLatin1String ArtNetPortAddressNumber("Art-Net port-address");
// Groups of this name hold a transient selection and are never saved.
inline constexpr QLatin1String SelectionGroupName("XRT Selection Group");
}

// What the frame threads log, each at most once per run.
namespace FrameTexts {
inline constexpr QLatin1String JobAbandoned("A frame's work did not finish in time on the frame threads and was "
                                            "given up; frames go on");
inline constexpr QLatin1String JobStillRunning("A frame thread is still busy with work that was given up; the "
                                               "frame waits for it");
inline constexpr QLatin1String SecondCaller("The frame threads were asked for work by a second thread while one "
                                            "job ran; it waited for its turn");
}

// Defaults of output interfaces.
namespace SupplyDefaults {
inline constexpr QLatin1String Name("New DataSupply");
inline constexpr QLatin1String MacAddress("FF:FF:FF:FF:FF:FF");
inline constexpr QLatin1String UnreadableMac("00:00:00:00:00:00");
inline constexpr QLatin1String IpAddress("0.0.0.0");
inline constexpr QLatin1String UnreadableIp("10.0.0.0");
inline constexpr QLatin1String UsbAddress("USB_Device");
inline constexpr QLatin1Char MacSeparator(':');
inline constexpr int MacParts = 6;
inline constexpr int DmxBufferSize = 12;
inline constexpr int UnreadableDmxBufferSize = 512;
inline constexpr quint16 ProtocolVersion = 1;
inline constexpr quint64 Uid = 0xFFFFFFFFu;
inline constexpr quint64 SerialNumber = 0xFFFFFFFFu;
// Start code of a port of type 3.
inline constexpr quint8 StartCodePortType = 3;
inline constexpr quint16 PortTypeStartCode = 0xFFF0;
// Port flag bit that is never written to a file.
inline constexpr quint32 TransientPortFlag = 0x4;
inline constexpr QLatin1String VersionSeparator(".[:]");
inline constexpr QLatin1String VersionJoin(" V");
}

// Output-interface properties with side effects, and the values they compare.
namespace SupplyProperties {
inline constexpr QLatin1String BaseLightNumber("Base Light Number");
inline constexpr QLatin1String ProtocolVersion("Protocol Version");
inline constexpr QLatin1String SftVersion("SFT Version");
inline constexpr QLatin1String SixteenBit("16 bit");
inline constexpr QLatin1String EightBit("8 bit");
inline constexpr QLatin1String TandrelThreeIn("3-Ch In/4-Ch Out");
inline constexpr QLatin1String TandrelFourIn("4-Ch In/Out");
}

// Defaults and names of groups.
namespace GroupDefaults {
inline constexpr QLatin1String Name("New Group");
inline constexpr qint32 Order = 40;   // "Click order"
inline constexpr quint64 UnreadableUid = 0xFFFFFFFFu;
inline constexpr double EmptyMin = 2147483647.0;
inline constexpr double EmptyMax = -2147483647.0;
// A white-input fixture of this profile in warm/cool mode uses the next one.
inline constexpr int WarmCoolProfile = 26;
}
