// The common part of the eight legacy counter and clock classes of the two
// oldest label-file generations (CTxCounter, CTxCounter16, CTxCounterSW,
// CRtc, CUpdTime, CBcCounter, CBcCounter16, CBcCounterSW).
//
// A legacy object only carries its record: the document replaces it by a
// text or a barcode right after an old file has been read
// (CVelkDoc::ConvertLegacyObjects). A legacy object read from a file of
// version 300 or later is not converted: it draws and prints nothing and
// writes its record back unchanged. The classes are read-only: they have a
// class record for loading and no insert factory.
//
// Records: WORDs zero-extended when read, STRINGs in the counted form of
// the label file, every record ending with the rectangle as four WORDs left,
// top, right, bottom. The groups of fields below are read and written in
// the order given.
#pragma once

#include "label/Vel.h"

#include <string>

namespace velk {
class Archive;
}

class CLegacyObject : public CVel {
public:
    // Draws nothing: the object stands for a text or barcode that only the
    // conversion makes.
    int Draw(velk::Canvas& dc, int zoomPercent) override;

protected:
    CLegacyObject() = default;
    // The rectangle as four WORDs left, top, right, bottom.
    void SerializeRect(velk::Archive& archive);
    // The handle mask of a barcode variant after reading: 80 for
    // orientations 0 and 2, 160 for 1 and 3; any other leaves it.
    void SetBarcodeHandleMask(int orientation);
};

// WORD orientation; WORD font; WORD inverse flag; WORD width and WORD height
// magnification. With packedFont a single WORD holds the font in its low
// byte and the inverse flag in its high byte (the flag then holds the whole
// high byte, so that the word is written back as it was read).
struct LegacyTextFields {
    int orientation = 0;
    int font = 0;
    int inverse = 0;
    int baseExp = 0;
    int heightExp = 0;
    void Serialize(velk::Archive& archive, bool packedFont);
};

// WORD start; WORD minimum; WORD maximum; WORD increment; WORD repeat;
// WORD direction; WORD digits (minus one).
struct LegacyCounterWords {
    int start = 0;
    int minimum = 0;
    int maximum = 0;
    int increment = 0;
    int repeat = 0;
    int direction = 0;
    int digits = 0;
    void Serialize(velk::Archive& archive);
};

// As LegacyCounterWords with STRING start, minimum, maximum and increment.
struct LegacyCounterStrings {
    std::string start;
    std::string minimum;
    std::string maximum;
    std::string increment;
    int repeat = 0;
    int direction = 0;
    int digits = 0;
    void Serialize(velk::Archive& archive);
};

// WORD combination; STRING numeric start; STRING numeric increment; WORD
// numeric repeat; WORD numeric direction; WORD digits (minus one); STRING
// letters; WORD letter repeat; WORD letter direction.
struct LegacySoftwareCounter {
    int combination = 0;
    std::string start;
    std::string increment;
    int repeat = 0;
    int direction = 0;
    int digits = 0;
    std::string letters;
    int letterRepeat = 0;
    int letterDirection = 0;
    void Serialize(velk::Archive& archive);
};

// WORD orientation; WORD font; WORD inverse flag; WORD clock format; WORD
// width and WORD height magnification (CRtc and CUpdTime).
struct LegacyClockFields {
    int orientation = 0;
    int font = 0;
    int inverse = 0;
    int format = 0;
    int baseExp = 0;
    int heightExp = 0;
    void Serialize(velk::Archive& archive);
};

// WORD symbology (an old index in CBcCounter); WORD wide bar; WORD narrow
// bar; WORD magnification (Exp.); WORD orientation; WORD readable text;
// WORD height.
struct LegacyBarFields {
    int symbology = 0;
    int wide = 0;
    int narrow = 0;
    int exp = 0;
    int orientation = 0;
    int readable = 0;
    int height = 0;
    void Serialize(velk::Archive& archive);
};

// Registers the eight legacy classes.
class VelClassRegistry;
void RegisterLegacyClasses(VelClassRegistry& registry);
