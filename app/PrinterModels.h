// The printer-model tables: the 46 entries of the printer-model list and the
// model codes 1..31 they select. Model codes choose command variants, limits
// and metrics everywhere; the list texts are string-table texts 1100 + index,
// the model codes' own names texts 1012 + code (codes 1..30).
#pragma once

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

// Weblane units: the codes 24 to 29 driven by the parameters a label carries.
bool IsWeblaneModel(int modelCode);

// Default "OffsetAdj" of a model code (codes outside 1..31 give -13).
int DefaultOffsetAdj(int modelCode);

// String-table numbers of the texts.
inline int ModelListTextId(int listIndex) { return 1100 + listIndex; }
inline int ModelNameTextId(int modelCode) { return 1012 + modelCode; }

} // namespace velk
