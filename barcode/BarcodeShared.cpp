/*
 * Supplies the record, export and geometry rules that the barcode objects have in common, as free
 * functions without state of their own. For a description line, SetDescriptionPlace fills in the
 * position, extent and rotation code, the caller supplies the remaining fields, and
 * AppendBarcodeDescriptionLine writes the result to the end of the text. The archive helpers take
 * their fields by reference, so one sequence of calls serves both reading and writing and fixes
 * the record order.
 */
#include "barcode/BarcodeShared.h"

#include "label/Units.h"

#include "app/PrinterModels.h"

#include "barcode/BarCode.h"
#include "label/SoftwareCounter.h"
#include "label/Vel.h"
#include "platform/Archive.h"
#include "platform/CFormat.h"

#include <algorithm>
#include <climits>

void ArchiveSymbolFields(velk::Archive& ar, int& height, int& specSet, velk::Rect& rect, std::string& spec,
                       int& fieldNo)
{
    ar.Word(height);
    ar.Word(specSet);
    ar.Word(rect.left);
    ar.Word(rect.top);
    ar.Word(rect.right);
    ar.Word(rect.bottom);
    ar.String(spec);
    ar.Word(fieldNo);
}

void ArchiveNameFields(velk::Archive& ar, std::string& name, int& dataKind, int& notPrintable)
{
    ar.String(name);
    ar.Word(dataKind);
    ar.Word(notPrintable);
}

void AppendBarcodeDataLine(std::string& file, int dataKind, const std::string& name, const std::string& data)
{
    if (dataKind == DATA_FIXED || dataKind == DATA_SPECIAL)
        file += "BF,";
    else if (dataKind == DATA_VARIABLE)
        file += "BV,";
    file += "\"" + name + "\",";
    file += "\"" + data + "\",";
    // The length is padded to three digits but not cut: 7 gives 007 and 1200 gives 1200.
    file += velk::FormatC("%03i", static_cast<int>(std::min<size_t>(data.size(), INT_MAX)));
    file += "\r\n";
}

void SetDescriptionPlace(BarcodeDescription& d, const velk::Rect& r, int orientation, int xOffset, int yOffset,
                         int labelRight, int labelRightAlt, int labelBottom, int rotation, int altOrigin)
{
    const velk::Point p =
        velk::ObjectPrinterPosition(r, xOffset, yOffset, labelRight, labelRightAlt, labelBottom, rotation, altOrigin);
    d.x = p.x;
    d.y = p.y;
    d.width = r.right - r.left;
    d.height = r.bottom - r.top;
    d.vertical = orientation == 1 || orientation == 3;
    d.rotationCode = BarcodeRotationCode(orientation, rotation);
}

void AppendBarcodeDescriptionLine(std::string& file, const BarcodeDescription& d, float dotsPerMmX,
                                  float dotsPerMmY)
{
    if (d.dataKind == DATA_FIXED || d.dataKind == DATA_SPECIAL)
        file += "4,";
    else if (d.dataKind == DATA_VARIABLE)
        file += "5,";
    file += velk::FormatC("%i,", d.symbology);
    // Variable data puts two more fields here, so everything after them stands two places later
    // than in a "4," line.
    if (d.dataKind == DATA_VARIABLE) {
        file += velk::FormatC("%i,", d.fieldNo);
        file += "\"" + d.spec + "\",";
    }
    file += "\"" + d.data + "\",";
    file += velk::FormatC("%.2f,%.2f,%.2f,%.2f,", MillimetresOfDots(d.x, dotsPerMmX),
                          MillimetresOfDots(d.y, dotsPerMmY), MillimetresOfDots(d.x + d.width, dotsPerMmX),
                          MillimetresOfDots(d.y + d.height, dotsPerMmY));
    // The bar height needs the resolution of the axis it runs along, which differs from the other
    // where the two resolutions are unequal.
    file += velk::FormatC("%.2f,", MillimetresOfDots(d.barHeight, d.vertical ? dotsPerMmX : dotsPerMmY));
    file += velk::FormatC("%i,%i,%i,", d.exp, d.wide, d.narrow);
    file += velk::FormatC("%i,", d.rotationCode);
    file += velk::FormatC("%i;", d.readable);
    file += "\r\n";
}

int BarcodeRotationCode(int orientation, int rotation)
{
    static const int turned[4] = {1, 2, 3, 0};
    static const int straight[4] = {3, 0, 1, 2};
    // The mask keeps the index within the tables: 4 counts as 0 and -1 as 3. The two tables differ
    // by half a turn, so orientation 0 gives 3 when straight and 1 when turned.
    const int o = orientation & 3;
    return rotation != 0 ? turned[o] : straight[o];
}

void ConstrainBarHeight(velk::Rect& proposed, const velk::Rect& previous, bool vertical, int& height)
{
    if (vertical) {
        const int width = proposed.right - proposed.left;
        // Widths of 20 to 999 are accepted. A rectangle dragged inside out has a negative width
        // and also falls back to the old edges; top and bottom keep their proposed values.
        if (width < 20 || width >= 1000) {
            proposed.left = previous.left;
            proposed.right = previous.right;
        }
        height = proposed.right - proposed.left;
    } else {
        const int h = proposed.bottom - proposed.top;
        if (h < 20 || h >= 1000) {
            proposed.top = previous.top;
            proposed.bottom = previous.bottom;
        }
        // Measured after the edges may have been restored, so the height agrees with the rectangle
        // handed back.
        height = proposed.bottom - proposed.top;
    }
}

int SoftwareCounterHalfValue(const std::string& text, bool)
{
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        // Reducing at each digit keeps the last eight and prevents overflow on long texts:
        // "123456789" gives 23456789. Reading stops at the first other character, so "12A5" gives
        // 12 and an empty text 0.
        value = (value * 10 + (c - '0')) % velk::kCounterHalf;
    }
    return static_cast<int>(value);
}
