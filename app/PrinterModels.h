// The printer-model tables: the 46 entries of the printer-model list and the
// model codes 1..31 they select. Model codes choose command variants, limits
// and metrics everywhere; the list texts are string-table texts 1100 + index,
// the model codes' own names texts 1012 + code (codes 1..30).
#pragma once

#include "platform/Geometry.h"

namespace velk {

constexpr int kModelListSize = 46;
constexpr int kDefaultModelListIndex = 16;
constexpr int kDefaultModelCode = 12;
constexpr int kMinModelCode = 1;
constexpr int kMaxModelCode = 31;

// The model code of each list index.
extern const int ModelCodeTable[kModelListSize];

// The model code of a list index; an index outside the list is taken as the
// default index (16, model code 12).
int ModelCodeForListIndex(int listIndex);

// New-protocol models: codes 12 to 14 and 18 to 31; old-protocol: 1 to 11
// and 15 to 17.
bool IsNewProtocolModel(int modelCode);
bool IsOldProtocolModel(int modelCode);

// Models 1 and 2, the oldest pair of the old protocol: font numbers in most
// text commands, no printer counters or clocks, no expiry date.
bool IsOldPairModel(int modelCode);

// The oldest command set: codes 1 to 4, 8 and 9 (no print-end signal, no
// Code 32 and the symbologies after it in the barcode list).
bool IsOldCommandSetModel(int modelCode);

// Weblane units: the codes 24 to 29 driven by the parameters a label carries;
// 24 to 26 take the encoder parameters, 27 to 29 the ribbon-saver ones.
bool IsWeblaneModel(int modelCode);
bool IsWeblaneEncoderModel(int modelCode);
bool IsWeblaneRibbonSaverModel(int modelCode);

// The models whose counter definition (?18) leaves out the maximum and the
// minimum: codes 3, 4, 8, 9, 19 and 21.
bool HasShortCounterDefinition(int modelCode);

// The models that take the media commands (media type, preprinted paper,
// the label-taken sensor): codes 1 to 4, 8, 9, 12 to 14, 18 to 23, 30, 31.
bool HasMediaCommands(int modelCode);
// The models that take the backfeed command (?63): codes 5 to 7, 10 to 14,
// 18 to 23, 30 and 31.
bool HasBackfeed(int modelCode);
// The models that need the one-dot end mark at the label's end whatever the
// media: codes 5 to 7, 10, 11 and 15 to 17.
bool NeedsEndMarkByModel(int modelCode);

// The models that take the GS1 DataBar commands: every code of 1..31 but 1
// to 11 and 15.
bool HasDatabarCommands(int modelCode);

// Models 11, 12, 13 and 18 address the head along x in other units: every
// x position and extent of a text, barcode or shape command is scaled by
// 0.125 and then by 7.52 (in double precision, truncated).
bool ModelScalesX(int modelCode);
constexpr double kModelXScaleStep = 0.125;
constexpr double kModelXScaleDotsPerMm = 7.52;
int ScaleModelX(int value);
// ScaleModelX(value) on the models that scale, else value.
inline int ModelX(int modelCode, int value) { return ModelScalesX(modelCode) ? ScaleModelX(value) : value; }

// The groups of print-head resolution the model codes fall in (dots per
// millimetre across the head and along the label).
enum class HeadGroup {
    None,            // a code outside 1..31
    Dots6,           // 1, 3, 5, 8, 10
    Dots7_52,        // 6, 23
    Dots12,          // 7, 14, 20
    Dots12Weblane,   // 25, 28
    Dots8Weblane,    // 27, 29
    Dots8,           // every other code of 1..31
};
HeadGroup ModelHeadGroup(int modelCode);

// Where the printer takes an object's rectangle (label dots) from: turned
// by 180 degrees (rotation not 0) from the top left, offset by the label's
// bases, or on head-on-left models 41 dots left of the corner; upright
// from the bottom right, against the last printable column of the head
// (maxPrintWidth + 41) or of the label (lastColumn + 42, head on the left),
// and the last row (lastRow + 42).
Point ObjectPrinterPosition(const Rect& r, int xOffset, int yOffset, int maxPrintWidth, int lastColumn,
                            int lastRow, int rotation, int headOnLeft);

// Default "OffsetAdj" of a model code (codes outside 1..31 give -13).
int DefaultOffsetAdj(int modelCode);

// String-table numbers of the texts.
inline int ModelListTextId(int listIndex) { return 1100 + listIndex; }
inline int ModelNameTextId(int modelCode) { return 1012 + modelCode; }

} // namespace velk
