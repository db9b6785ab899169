/*
 * Declares the fields of the data module's client data sets as constant tables and applies them
 * when a module is constructed. DeclaredLayouts ties each table to a component name and to the TDM
 * member it describes; the constructor walks that list to fill the field definitions, and Layout
 * walks it to find a data set by name. Several fields recur in more than one table, so a change of
 * type or size in one usually has to be weighed against the others. TheDM gives access to the
 * current module or to a lasting fallback.
 */
#include "foundation/store/DM.h"

#include "foundation/core/AppServer.h"

#include <QSqlDatabase>

// While this is null, TheDM hands out its own fallback module.
TDM *gDM = nullptr;

namespace {
// Short aliases for the type column of the tables below. S and W are both text but different field
// types, and the same field name can be S in one table and W in another.
constexpr TFieldType I = ftInteger;
constexpr TFieldType F = ftFloat;
constexpr TFieldType S = ftString;
constexpr TFieldType W = ftWideString;
constexpr TFieldType D = ftDateTime;
constexpr TFieldType B = ftBoolean;
constexpr TFieldType Blob = ftBlob;
constexpr TFieldType Bcd = ftBCD;

// Each row gives field name, type and size, and the constructor adds the rows in this order. Text
// fields carry a size; the other types have 0. CrossColor is text here but an integer in
// kSysConfigure, so a value cannot pass between the two without conversion.
const LayoutField kMachine[] = {
    {"MachineId", I, 0},
    {"MachineNo", S, 30},
    {"Language", I, 0},
    {"ProgramerPassword", S, 20},
    {"AdministratorPassword", S, 20},
    {"OperPassword", S, 20},
    {"SaPassword", S, 20},
    {"AoiModelId", I, 0},
    {"CrossColor", S, 20},
    {"VideoWidth", I, 0},
    {"VideoHeight", I, 0},
    {"CapWidth", I, 0},
    {"CapHeight", I, 0},
    {"TestWaitingTime", I, 0},
    {"MotionMm2P", I, 0},
    {"MotionHiSpeedMm", I, 0},
    {"MotionLowSpeedMm", I, 0},
    {"MotionTime1", I, 0},
    {"MotionTime2", I, 0},
    {"PcbX0", F, 0},
    {"PcbY0", F, 0},
    {"MotionXMin0", F, 0},
    {"MotionXMax0", F, 0},
    {"MotionYMin0", F, 0},
    {"MotionYMax0", F, 0},
    {"SaveDays", I, 0},
    {"AutoCloseError", S, 1},
    {"Jtjd", F, 0},
    {"CamResetYn", S, 20},
    {"CamTime1", I, 0},
    {"CamTime2", I, 0},
    {"NgFont", I, 0},
    {"Tmp2", S, 20},
    {"mmvsp1", F, 0},
    {"mmvsp2", F, 0},
    {"mmvsp4x", F, 0},
    {"mmvsp4y", F, 0},
    {"P2mx0", F, 0},
    {"P2mx1", F, 0},
    {"P2mx2", F, 0},
    {"P2mx3", F, 0},
    {"P2mx4", F, 0},
    {"P2my0", F, 0},
    {"P2my1", F, 0},
    {"P2my2", F, 0},
    {"P2my3", F, 0},
    {"P2my4", F, 0},
    {"M2px0", F, 0},
    {"M2px1", F, 0},
    {"M2px2", F, 0},
    {"M2px3", F, 0},
    {"M2px4", F, 0},
    {"M2py0", F, 0},
    {"M2py1", F, 0},
    {"M2py2", F, 0},
    {"M2py3", F, 0},
    {"M2py4", F, 0},
    {"Tmp1", S, 20},
    {"Tmp3", I, 0},
};

// ParentTypeId has the size of CompTypeId, so any id of this table fits as a parent. SortId is a
// float, which lets a row take 1.5 to stand between 1 and 2 without renumbering. kProgType has the
// same shape, with a shorter name field.
const LayoutField kCompType[] = {
    {"CompTypeId", S, 10}, {"CompTypeName", W, 50}, {"ParentTypeId", S, 10},
    {"SortId", F, 0},      {"PreChar", S, 10},
};

// The colour fields are integers throughout. The ColorLayer and LdLayer groups each run from 1 to
// 4, so a loop can build their names from a prefix and a number.
const LayoutField kSysConfigure[] = {
    {"ResolvingPower", I, 0},
    {"LightGroup", I, 0},
    {"ApplicationMode", I, 0},
    {"ProductLine", S, 20},
    {"SoftX0", F, 0},
    {"SoftY0", F, 0},
    {"OrgmmPosTrackWidth", F, 0},
    {"NoJtColor", I, 0},
    {"NoBZColor", I, 0},
    {"NgColor", I, 0},
    {"OKColor", I, 0},
    {"fqColor", I, 0},
    {"CrossColor", I, 0},
    {"JtljColor", I, 0},
    {"ShowErrorColor", I, 0},
    {"BatchColor", I, 0},
    {"ConveyorOrg", I, 0},
    {"LightOpenLayers", I, 0},
    {"ColorLayer1", I, 0},
    {"ColorLayer2", I, 0},
    {"ColorLayer3", I, 0},
    {"ColorLayer4", I, 0},
    {"LdLayer1", I, 0},
    {"LdLayer2", I, 0},
    {"LdLayer3", I, 0},
    {"LdLayer4", I, 0},
};

// The name holds 30 characters against 50 in kCompType; the other four fields agree in type and
// size with their counterparts there.
const LayoutField kProgType[] = {
    {"ProgTypeId", S, 10}, {"ProgTypeName", W, 30}, {"ParentTypeId", S, 10},
    {"SortId", F, 0},      {"PreChar", S, 10},
};

// Id and ParentId share the size 6, so any id can serve as a parent. ActionCaption is wide text
// while ActionCaptionEng is narrow. Programmer and Operator are one-character texts rather than
// booleans, so code has to compare characters.
const LayoutField kActionInfo[] = {
    {"Id", S, 6},
    {"ParentId", S, 6},
    {"ActionName", S, 30},
    {"ActionCaption", W, 50},
    {"ActionCaptionEng", S, 50},
    {"Programmer", S, 1},
    {"Operator", S, 1},
};

// Password holds the salted hash of the password (up to 128 characters).
const LayoutField kUserInfo[] = {{"UserName", S, 20}, {"Password", S, 128}};

// ProgName is 100 characters here and in kFileLoad, kProgM, kMarkQuoteNG and kOffLineData; a new
// length has to be applied to all five, or a name that fits one will not fit another.
const LayoutField kProgList[] = {
    {"ProgId", I, 0},       {"ProgTypeId", S, 10}, {"ProgName", S, 100}, {"CreatedDate", D, 0},
    {"LastOpenDate", D, 0}, {"UpdateTime", D, 0},  {"CreatedBy", S, 20}, {"AppFilePath", S, 200},
    {"MiniSlt", Blob, 0},   {"sltbl", F, 0},       {"slt", Blob, 0},     {"Memo", S, 200},
    {"CompQty", I, 0},      {"Isbmp", B, 0},
};

// SID is text here, though kShield and kMarkQuoteNG declare a field of that name as an integer.
const LayoutField kFileLoad[] = {{"ProgName", S, 100}, {"SID", S, 10}};

// ProgTypeId allows 30 characters, but kProgType and kProgList allow 10, so an id of 11 or more
// fits here and not there. BeginStr and lengthStr are integers despite their names.
const LayoutField kProgM[] = {
    {"ProgId", I, 0},   {"ProgName", S, 100}, {"ProgTypeId", S, 30}, {"TrackWidthMm", F, 0},
    {"DBVer", I, 0},    {"mmvsp1", F, 0},     {"Memo", S, 200},      {"CodeStr", S, 60},
    {"BeginStr", I, 0}, {"lengthStr", I, 0},
};

// SideName is a single character, as in kMarkData, kShield, kNcCompM, kJtData and kBlock. Result
// and offline tables declare it wider, up to 30 characters in kMarkQuoteNG, so a value from there
// need not fit here. Mask is one-character text while JTInnerFlag and InputRelateCode are real
// booleans.
const LayoutField kProgSide[] = {
    {"SideID", I, 0},
    {"SideName", S, 1},
    {"zbx0", F, 0},
    {"zby0", F, 0},
    {"PcbWidthMm", F, 0},
    {"PcbHeightMm", F, 0},
    {"mx", F, 0},
    {"my", F, 0},
    {"MarkSSFWmm", F, 0},
    {"Dmp", F, 0},
    {"MnaNew", I, 0},
    {"MnbNew", I, 0},
    {"MxaNew", F, 0},
    {"MxbNew", F, 0},
    {"Mask", S, 1},
    {"Img", Blob, 0},
    {"slt", Blob, 0},
    {"Sltbl", F, 0},
    {"JTInnerFlag", B, 0},
    {"UseDateTime", D, 0},
    {"FZ", F, 0},
    {"RedArea", F, 0},
    {"RedMaxYz", I, 0},
    {"AppliModelID", I, 0},
    {"CuR", F, 0},
    {"CuG", F, 0},
    {"CuB", F, 0},
    {"CuFz", F, 0},
    {"CuArea", F, 0},
    {"WhitePara", I, 0},
    {"mmvsp1", F, 0},
    {"BackR1", F, 0},
    {"BackG1", F, 0},
    {"BackB1", F, 0},
    {"BackR2", F, 0},
    {"BackG2", F, 0},
    {"BackB2", F, 0},
    {"BackR3", F, 0},
    {"BackG3", F, 0},
    {"BackB3", F, 0},
    {"BackYz", F, 0},
    {"CodeNA", I, 0},
    {"CodeNB", I, 0},
    {"CodeXA", F, 0},
    {"CodeXB", F, 0},
    {"CodeX0", F, 0},
    {"CodeY0", F, 0},
    {"CodeW", F, 0},
    {"CodeH", F, 0},
    {"CodeType", I, 0},
    {"CodeScaleX", F, 0},
    {"CodeScaleY", F, 0},
    {"CodeBmJD", I, 0},
    {"CodeLength", I, 0},
    {"InputRelateCode", B, 0},
    {"RelateCodeType", I, 0},
    {"YJOfsetPercent", I, 0},
    {"StopXmm", F, 0},
    {"StopYmm", F, 0},
};

// One row describes two marks: fields ending in 1 and 2 form parallel groups, as mx1 and mx2 or
// Img1 and Img2, and a field added to one group normally needs its twin. CodeXA and CodeXB are
// integers here but floats in kProgSide, so a fraction such as 0.75 held there has no exact
// counterpart here.
const LayoutField kMarkData[] = {
    {"MarkId", I, 0},      {"MarkName", S, 20},  {"mx1", F, 0},         {"my1", F, 0},
    {"MarkSSFWmm1", F, 0}, {"Dmp1", F, 0},       {"MnaNew1", I, 0},     {"MnbNew1", I, 0},
    {"MxaNew1", F, 0},     {"MxbNew1", F, 0},    {"IsBadMark1", S, 1},  {"Img1", Blob, 0},
    {"mx2", F, 0},         {"my2", F, 0},        {"MarkSSFWmm2", F, 0}, {"Dmp2", F, 0},
    {"MnaNew2", I, 0},     {"MnbNew2", I, 0},    {"MxaNew2", F, 0},     {"MxbNew2", F, 0},
    {"IsBadMark2", S, 1},  {"Img2", Blob, 0},    {"Mark1mmvsp1", F, 0}, {"Mark1Color", I, 0},
    {"Mark1Low", I, 0},    {"Mark1High", I, 0},  {"Mark2mmvsp1", F, 0}, {"Mark2Color", I, 0},
    {"Mark2Low", I, 0},    {"Mark2High", I, 0},  {"Mask", S, 1},        {"zbx0", F, 0},
    {"zby0", F, 0},        {"zbx1", F, 0},       {"zby1", F, 0},        {"zbx2", F, 0},
    {"zby2", F, 0},        {"zbx3", F, 0},       {"zby3", F, 0},        {"CodeType", I, 0},
    {"CodeBmJD", I, 0},    {"CodeNA", I, 0},     {"CodeNB", I, 0},      {"CodeXA", I, 0},
    {"CodeXB", I, 0},      {"CodeScaleX", F, 0}, {"CodeScaleY", F, 0},  {"CodeX0", F, 0},
    {"CodeY0", F, 0},      {"CodeW", F, 0},      {"CodeH", F, 0},       {"CodeLength", I, 0},
    {"SideName", S, 1},
};

// CompTypeName is narrow text of 20 characters, against wide text of 50 in kCompType, so not every
// type name fits. CompPS is a date-time, which its name does not tell. IsPublic is one-character
// text while SelectFlag is a boolean.
const LayoutField kStandardM[] = {
    {"StandardId", I, 0}, {"CompTypeId", S, 10},      {"BmpId", I, 0},      {"CompGP", I, 0},
    {"CompPS", D, 0},     {"IsPublic", S, 1},         {"CompName", S, 30},  {"Item", S, 50},
    {"Width", I, 0},      {"Height", I, 0},           {"DwByBody", S, 1},   {"CompTypeName", S, 20},
    {"Img", Blob, 0},     {"PublicStandardId", I, 0}, {"SelectFlag", B, 0}, {"CompCategory", I, 0},
    {"Cost", F, 0},       {"mmvsp1", F, 0},
};

// StandardId ties a row to kStandardM, and ImgId to kStandardImg. The row's own id is spelled
// StandardIdd here, StandardIdD in kStandardImg and StandardIDD in kNcCompD; keep each spelling
// when naming the field in code.
const LayoutField kStandardD[] = {
    {"StandardIdd", I, 0}, {"StandardId", I, 0}, {"ImgId", I, 0},      {"CompDName", S, 20},
    {"DLeft", I, 0},       {"DTop", I, 0},       {"Jd", I, 0},         {"StandardOrLink", S, 20},
    {"GP", I, 0},          {"DeriveFlag", B, 0}, {"CreateTime", D, 0},
};

// InspectKind has 10 characters here and in kStdBitmap and kNcCompD, so these three sizes belong
// together. PS is a date-time, while GP next to it is an integer. XA and XB are floats here but
// BCD in kFrameNG.
const LayoutField kStandardImg[] = {
    {"ImgId", I, 0},       {"StandardId", I, 0},   {"ImgName", S, 20},
    {"IsBody", S, 1},      {"InspectKind", S, 10}, {"IcInspectLength", I, 0},
    {"NeedInspect", S, 1}, {"NGType", W, 30},      {"NA", I, 0},
    {"NB", I, 0},          {"TBN", I, 0},          {"Dx", F, 0},
    {"Dy", F, 0},          {"JD", F, 0},           {"Width1", I, 0},
    {"Height1", I, 0},     {"StudyQty", I, 0},     {"Dp", F, 0},
    {"DDP", F, 0},         {"DPXS", F, 0},         {"TyFz", F, 0},
    {"R1", F, 0},          {"R2", F, 0},           {"G1", F, 0},
    {"G2", F, 0},          {"B1", F, 0},           {"B2", F, 0},
    {"XA", F, 0},          {"XB", F, 0},           {"JX", S, 1},
    {"JDYZ", S, 1},        {"ShortFx", I, 0},      {"ShortFz", I, 0},
    {"DwkYn", S, 1},       {"DwkL", I, 0},         {"DwkT", I, 0},
    {"DwkW", I, 0},        {"DwkH", I, 0},         {"img", Blob, 0},
    {"IsPublic", S, 1},    {"StandardIdD", I, 0},  {"GP", I, 0},
    {"PS", D, 0},          {"pjhd", F, 0},         {"BGjz", F, 0},
    {"BGfc", F, 0},        {"GRjz", F, 0},         {"GRfc", F, 0},
    {"RectArea", F, 0},    {"OverflowLen", I, 0},  {"EzImg", Blob, 0},
    {"SNID", I, 0},        {"OCRStr", S, 50},
};

// All four fields also occur in kStandardImg with the same types and sizes; just the id is spelled
// ImgID here and ImgId there.
const LayoutField kStdBitmap[] = {
    {"ImgID", I, 0},
    {"img", Blob, 0},
    {"InspectKind", S, 10},
    {"EzImg", Blob, 0},
};

// Two coordinate pairs, 0 and 1, for one side. kBlock holds similar pairs under the spelling ZbX0
// and ZbY0.
const LayoutField kShield[] = {
    {"SID", I, 0}, {"SideName", S, 1}, {"zbx0", F, 0}, {"zby0", F, 0}, {"zbx1", F, 0}, {"zby1", F, 0},
};

// YJID also stands in kNcCompD, where it links the detail rows to a row of this table. LOC has 20
// characters here and in kNcCompD, kYJNG and kFrameNG, and CompName with Item has 30 and 50 as in
// kStandardM; sizes changed here should be changed there as well.
const LayoutField kNcCompM[] = {
    {"YJID", I, 0},    {"CompTypeId", S, 10},    {"CompName", S, 30}, {"LOC", S, 20},
    {"Jt0", I, 0},     {"Jt90", I, 0},           {"Xmm", F, 0},       {"Ymm", F, 0},
    {"Width1", I, 0},  {"Height1", I, 0},        {"Jd", I, 0},        {"Jg", S, 1},
    {"Study", S, 1},   {"Pause", S, 1},          {"Mask", S, 1},      {"StandardId", I, 0},
    {"MarkID", I, 0},  {"CADBzName", S, 50},     {"Item", S, 50},     {"SideName", S, 1},
    {"mmvsp1", F, 0},  {"YJOfsetPercent", I, 0}, {"PadWidth", I, 0},  {"PadHeight", I, 0},
    {"BlockID", I, 0}, {"CodeType", I, 0},
};

// YJIDD is the row's own id and YJID the one shared with kNcCompM. Ymm is declared before Xmm, the
// reverse of kNcCompM, so reading both tables by field position would swap the coordinates; use
// the names.
const LayoutField kNcCompD[] = {
    {"YJIDD", I, 0},       {"YJID", I, 0},        {"LOC", S, 20},    {"IsBody", S, 1}, {"InspectKind", S, 10},
    {"NeedInspect", S, 1}, {"Ymm", F, 0},         {"Xmm", F, 0},     {"Jd", I, 0},     {"Jx", S, 1},
    {"ImgID", I, 0},       {"Width1", I, 0},      {"Height1", I, 0}, {"Hint", S, 10},  {"Study", S, 1},
    {"Pause", S, 1},       {"StandardIDD", I, 0},
};

// Mask has 20 characters here but one in kProgSide, kMarkData and kNcCompM, so a longer value
// cannot be copied into those.
const LayoutField kJtData[] = {
    {"Jt", I, 0},      {"Xmm", F, 0},        {"Ymm", F, 0},      {"SideName", S, 1}, {"mx", F, 0},
    {"my", F, 0},      {"MarkSSFWmm", F, 0}, {"Dmp", F, 0},      {"MnaNew", I, 0},   {"MnbNew", I, 0},
    {"MxaNew", F, 0},  {"MxbNew", F, 0},     {"Img", Blob, 0},   {"Mask", S, 20},    {"mmvsp1", F, 0},
    {"InnerID", I, 0}, {"ManualSet", B, 0},  {"CodeYJID", I, 0},
};

// Width1 and Height1 are floats here, whereas kNcCompM, kNcCompD and kStandardImg declare them as
// integers; 12.5 can be held here but not there. The two coordinate pairs and Angle describe one
// block, identified by SideName and BlockID.
const LayoutField kBlock[] = {
    {"SideName", S, 1}, {"BlockID", I, 0}, {"MarkID", I, 0},  {"ZbX0", F, 0},    {"ZbY0", F, 0},
    {"ZbX1", F, 0},     {"ZbY1", F, 0},    {"NgRate", I, 0},  {"CompQty", I, 0}, {"FrameQty", I, 0},
    {"Angle", I, 0},    {"Width1", F, 0},  {"Height1", F, 0}, {"SideStr", S, 1},
};

// Three ranges, each a Min and a Max field, in float. SNID also appears in kStandardImg, which
// lets a row there refer to one here.
const LayoutField kSnPara[] = {
    {"SNID", I, 0}, {"RMin", F, 0}, {"RMax", F, 0},   {"GMin", F, 0}, {"GMax", F, 0},
    {"BMin", F, 0}, {"BMax", F, 0}, {"Img", Blob, 0}, {"Area", F, 0},
};

// PCBID is a date-time despite its name, so it must be handled and compared as a time, not as a
// number. SideName and ProgType are wide text, unlike the narrow ProgName beside them. The fifteen
// characters of AoiIP hold a dotted IPv4 text at its longest, four groups of three digits and
// three dots: 12 + 3.
const LayoutField kMarkQuoteNG[] = {
    {"PCBID", D, 0},     {"MachineId", I, 0},    {"PcName", S, 50},     {"ProductLineId", S, 30},
    {"ProgType", W, 30}, {"ProgName", S, 100},   {"SideName", W, 30},   {"PcbBarcode", S, 60},
    {"LineId", I, 0},    {"Zbx0", F, 0},         {"Zbx1", F, 0},        {"Zby0", F, 0},
    {"Zby1", F, 0},      {"Flag", B, 0},         {"FrameQty", I, 0},    {"CompQty", I, 0},
    {"NgCompQty", I, 0}, {"NgFrameQty", I, 0},   {"SideMMWidth", F, 0}, {"mmvsp1", F, 0},
    {"MQAngle", I, 0},   {"ShieldX0", F, 0},     {"ShieldY0", F, 0},    {"ShieldX1", F, 0},
    {"ShieldY1", F, 0},  {"OKNgFrameQty", I, 0}, {"AoiIP", S, 15},      {"HistoryRecord", I, 0},
    {"SID", I, 0},       {"BigPCBCode", S, 60},  {"RelateCode", S, 60}, {"RelateCodeType", I, 0},
    {"TestTime", F, 0},  {"AppliModelID", I, 0}, {"NotSaveToDB", B, 0}, {"RepairQty", I, 0},
};

// NGResult is narrow text here and wide text in kFrameNG, both 30 long, so characters outside the
// narrow set may be held there and not here. YJID connects a row with its kFrameNG rows.
const LayoutField kYJNG[] = {
    {"YJID", I, 0},    {"StandardId", I, 0}, {"LOC", S, 20},         {"Jt", I, 0},        {"YJXmm", F, 0},
    {"YJYmm", F, 0},   {"TxJd", I, 0},       {"BaseImg", Blob, 0},   {"CompName", S, 30}, {"Item", S, 50},
    {"MQJD", I, 0},    {"BZMImg", Blob, 0},  {"NGResult", S, 30},    {"JtPx", F, 0},      {"JtPy", F, 0},
    {"mmvsp4x", F, 0}, {"mmvsp4y", F, 0},    {"DctJd", F, 0},        {"Width", I, 0},     {"Height", I, 0},
    {"mmvsp1", F, 0},  {"BlockID", I, 0},    {"FirstNgName", S, 30}, {"Serial", I, 0},    {"Repaired", B, 0},
};

// XA and XB are the only BCD fields in these tables; kStandardImg has the same names as floats, so
// a copy between them changes type. Dx0, Dy0 and DAngle0 stand beside Dx, Dy and DAngle as a
// second set of the same three values.
const LayoutField kFrameNG[] = {
    {"YJIDD", I, 0},    {"YJID", I, 0},     {"LOC", S, 20},   {"Bzname", S, 20},       {"Wcfw", F, 0},
    {"Cy", F, 0},       {"Xmm", F, 0},      {"Ymm", F, 0},    {"Angle", I, 0},         {"Dx", F, 0},
    {"Dy", F, 0},       {"Width", I, 0},    {"Height", I, 0}, {"NGResult", W, 30},     {"NgType", W, 30},
    {"BzImg", Blob, 0}, {"NgImg", Blob, 0}, {"Dx0", F, 0},    {"Dy0", F, 0},           {"DAngle0", F, 0},
    {"DAngle", F, 0},   {"MQJD", I, 0},     {"JtPx", F, 0},   {"JtPy", F, 0},          {"NA", I, 0},
    {"NB", I, 0},       {"XA", Bcd, 0},     {"XB", Bcd, 0},   {"OffsetPercent", I, 0},
};

// Matches kJt field by field in type and order, but the names differ: JtImg here is img there, and
// Xmm is xmm.
const LayoutField kJtImg[] = {{"JtID", I, 0}, {"Xmm", F, 0}, {"Ymm", F, 0}, {"JtImg", Blob, 0}};

// The first field is AoiModeId, not AoiModelId as in kMachine, so the two need separate names in
// code. ProgTypeID has 30 characters, the size used in kProgM, not the 10 of kProgType.
const LayoutField kOffLineData[] = {
    {"AoiModeId", I, 0},  {"ApplicationMode", I, 0}, {"ResolvingPower", I, 0}, {"TrackWidthMm", F, 0},
    {"VideoWidth", I, 0}, {"VideoHeight", I, 0},     {"SideName", S, 20},      {"PCBx0", F, 0},
    {"PCBy0", F, 0},      {"PCBWidthMm", F, 0},      {"PCBHeightMm", F, 0},    {"ViewNx", I, 0},
    {"ViewNy", I, 0},     {"ViewWidth", I, 0},       {"ViewHeight", I, 0},     {"ProgTypeID", S, 30},
    {"ProgName", S, 100}, {"slt", Blob, 0},          {"mmvsp1", F, 0},         {"ExpandPixel", I, 0},
};

// SideName has 20 characters as in kOffLineData, so a side named there can be repeated here
// unchanged.
const LayoutField kOffLineJtImage[] = {
    {"SideName", S, 20},
    {"XCount", I, 0},
    {"YCount", I, 0},
    {"Img", Blob, 0},
};

// Raw CAD rows: text columns A to Z.
const LayoutField kCad[] = {
    {"A", S, 50}, {"B", S, 50}, {"C", S, 50}, {"D", S, 50}, {"E", S, 50}, {"F", S, 50}, {"G", S, 50},
    {"H", S, 50}, {"I", S, 50}, {"J", S, 50}, {"K", S, 50}, {"L", S, 50}, {"M", S, 50}, {"N", S, 50},
    {"O", S, 50}, {"P", S, 50}, {"Q", S, 50}, {"R", S, 50}, {"S", S, 50}, {"T", S, 50}, {"U", S, 50},
    {"V", S, 50}, {"W", S, 50}, {"X", S, 50}, {"Y", S, 50}, {"Z", S, 50},
};

// X and Y are floats here but 50-character text in kCad, so a raw row must be parsed before it can
// be stored in this form. CADBzName and Item keep the size 50 they have in kNcCompM, and Location
// the 20 of LOC.
const LayoutField kCad1[] = {
    {"Item", S, 50}, {"ProgId", I, 0},     {"Location", S, 20},  {"X", F, 0},         {"Y", F, 0},
    {"JD", F, 0},    {"CADBzName", S, 50}, {"StandardId", I, 0}, {"LinkStus", S, 20},
};

// Field names are lower case here, unlike kJtImg, which otherwise has the same shape.
const LayoutField kJt[] = {{"JtID", I, 0}, {"xmm", F, 0}, {"ymm", F, 0}, {"img", Blob, 0}};

// One flat row gathers ids that other tables hold separately (StandardId, ImgId, YJID, YJIDD,
// SnId) together with images and measured values. CurInSpectKind allows 20 characters, twice the
// InspectKind of kStandardImg, so copying back needs a length check. The prefix is bfh in most
// fields but Bfh in BfhSolderHole.
const LayoutField kLearn[] = {
    {"LearnID", I, 0},       {"StdImgDataLength", I, 0},
    {"Dpx", F, 0},           {"Dpy", F, 0},
    {"TxJd", I, 0},          {"MCompName", S, 30},
    {"DImgName", S, 20},     {"CurInSpectKind", S, 20},
    {"DotJd", I, 0},         {"StandardId", I, 0},
    {"ImgId", I, 0},         {"bzGp", I, 0},
    {"YJID", I, 0},          {"YJIDD", I, 0},
    {"YsDct", Blob, 0},      {"DcImage", Blob, 0},
    {"BzImage", Blob, 0},    {"CurJd", F, 0},
    {"CurDx", F, 0},         {"CurDy", F, 0},
    {"CurCy", F, 0},         {"CurWcfw", F, 0},
    {"JtBmp", Blob, 0},      {"pxM", F, 0},
    {"pyM", F, 0},           {"pxD", F, 0},
    {"pyD", F, 0},           {"YjWidth1", I, 0},
    {"YjHeight1", I, 0},     {"YjMmvsp1", F, 0},
    {"bfhfz", I, 0},         {"bfhGrayfz", I, 0},
    {"bfhGraydiff", I, 0},   {"bfhSolderRange", I, 0},
    {"bfhPin", I, 0},        {"BfhSolderHole", I, 0},
    {"SnId", I, 0},          {"SnAreaBz", F, 0},
    {"SnAreaWcfw", F, 0},    {"SnAreaResult", F, 0},
    {"SnAreaCy", F, 0},      {"CuAreaResult", F, 0},
    {"fzOffset", I, 0},      {"WidthOffset", I, 0},
    {"HeightOffset", I, 0},  {"bfhBrightfz", I, 0},
    {"bfhHoleAdjust", I, 0}, {"bfhAutoPickup", B, 0},
    {"bfhFootFn", B, 0},     {"bfhFootFree", B, 0},
    {"JTID", I, 0},
};

// Loc, CompName and Item have the sizes of LOC, CompName and Item in kYJNG, so they can be taken
// over as they are; SideName allows 10 characters.
const LayoutField kNgYJ[] = {
    {"SideName", S, 10}, {"YJID", I, 0},      {"NGCount", I, 0},
    {"Loc", S, 20},      {"CompName", S, 30}, {"Item", S, 50},
};

// CheckValue is text, so numeric readings have to be converted on the way in and out.
const LayoutField kMachineCheck[] = {
    {"CheckTypeID", I, 0},  {"CheckID", I, 0},   {"CheckName", S, 200},
    {"CheckValue", S, 200}, {"CheckDate", D, 0},
};
} // namespace

// Built on the first call and shared by all modules afterwards; the language makes that first
// construction thread-safe. Members are given as pointers to member, so one list serves every TDM
// object. A new data set needs its field table and a row here, otherwise the constructor declares
// nothing for it and Layout does not find it.
const std::vector<DeclaredLayout> &DeclaredLayouts()
{
    static const std::vector<DeclaredLayout> layouts = {
        {"CDSMachine", &TDM::CDSMachine, kMachine},
        {"CDSCompType", &TDM::CDSCompType, kCompType},
        {"CDSSysConfigure", &TDM::CDSSysConfigure, kSysConfigure},
        {"CDSProgType", &TDM::CDSProgType, kProgType},
        {"CDSActionInfo", &TDM::CDSActionInfo, kActionInfo},
        {"CDSUserInfo", &TDM::CDSUserInfo, kUserInfo},
        {"CDSProgList", &TDM::CDSProgList, kProgList},
        {"CDSFileLoad", &TDM::CDSFileLoad, kFileLoad},
        {"CDSProgM", &TDM::CDSProgM, kProgM},
        {"CDSProgSide", &TDM::CDSProgSide, kProgSide},
        {"CDSMarkData", &TDM::CDSMarkData, kMarkData},
        {"CDSStandardM", &TDM::CDSStandardM, kStandardM},
        {"CDSStandardD", &TDM::CDSStandardD, kStandardD},
        {"CDSStandardImg", &TDM::CDSStandardImg, kStandardImg},
        {"CdsStdBitmap", &TDM::CdsStdBitmap, kStdBitmap},
        {"CDSShield", &TDM::CDSShield, kShield},
        {"CDSNCCompM", &TDM::CDSNCCompM, kNcCompM},
        {"CDSNCCompD", &TDM::CDSNCCompD, kNcCompD},
        {"CDSJTData", &TDM::CDSJTData, kJtData},
        {"CdsBlock", &TDM::CdsBlock, kBlock},
        {"CDSSnPara", &TDM::CDSSnPara, kSnPara},
        {"CdsMarkQuoteNG", &TDM::CdsMarkQuoteNG, kMarkQuoteNG},
        {"CdsYJNG", &TDM::CdsYJNG, kYJNG},
        {"CdsFrameNG", &TDM::CdsFrameNG, kFrameNG},
        {"CdsJtImg", &TDM::CdsJtImg, kJtImg},
        {"CDSOFFLineData", &TDM::CDSOFFLineData, kOffLineData},
        {"CDSOFFLineJtImage", &TDM::CDSOFFLineJtImage, kOffLineJtImage},
        {"CDSCad", &TDM::CDSCad, kCad},
        {"CdsCad1", &TDM::CdsCad1, kCad1},
        {"CDSJt", &TDM::CDSJt, kJt},
        {"CdsLearn", &TDM::CdsLearn, kLearn},
        {"CdsNgYJ", &TDM::CdsNgYJ, kNgYJ},
        {"CDSMachineCheck", &TDM::CDSMachineCheck, kMachineCheck},
    };
    return layouts;
}

// Applies the pointer to member to this object to reach each data set, then adds its fields in
// table order. The row {"MachineNo", S, 30}, for example, becomes a string field MachineNo of size
// 30 in CDSMachine. Only definitions are added here; no rows are loaded.
TDM::TDM()
{
    for (const DeclaredLayout &entry : DeclaredLayouts()) {
        TFieldDefs &defs = (this->*entry.dataSet).FieldDefs();
        for (const LayoutField &field : entry.fields)
            defs.Add(QString::fromLatin1(field.name), field.type, field.size);
    }
}

// Names that were never registered are passed over, and the false argument keeps database() from
// opening a connection merely to close it. The connections remain registered under their names.
TDM::~TDM()
{
    for (const QString &name : {AC, ConnHqm, ADOConn})
        if (QSqlDatabase::contains(name))
            QSqlDatabase::database(name, false).close();
}

// Compares with exact case, and the components mix two spellings: "CdsJtImg" is found while
// "CDSJtImg" gives null. The pointer refers to a member of this module, so it must not be deleted
// or used after the module is gone.
TClientDataSet *TDM::Layout(const QString &componentName)
{
    for (const DeclaredLayout &entry : DeclaredLayouts())
        if (componentName == QLatin1String(entry.component))
            return &(this->*entry.dataSet);
    return nullptr;
}

// Fetches the server on each call, so the module keeps no reference of its own.
IAppServer &TDM::SC() const
{
    return TheAppServer();
}

// gDM is checked on each call, so once it is set, callers get that module instead of the fallback.
// A reference taken earlier still points to the fallback and its separate data sets, so do not
// keep one across the change.
TDM &TheDM()
{
    if (gDM)
        return *gDM;
    // Never freed: it may outlive the Qt objects its destructor would touch at exit.
    static TDM *const fallback = new TDM;
    return *fallback;
}
