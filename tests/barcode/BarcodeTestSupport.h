// Helpers of the barcode tests: the application state the commands read,
// a FILE channel whose output the tests read back, and record bytes written
// by hand.
#pragma once

#include "app/VelkApp.h"
#include "barcode/BarCode.h"
#include "platform/Archive.h"
#include "port/PrinterPort.h"
#include "raster/RasterImage.h"
#include "tests/support/TestKit.h"

#include <functional>
#include <initializer_list>
#include <string>

namespace velk::test {

// Puts the application object back to its constructor values around a test
// and registers the barcode classes.
class ScopedBarcodeApp {
public:
    explicit ScopedBarcodeApp(int model = 12)
    {
        theApp.ResetToConstructorValues();
        theApp.m_printer.Model = model;
        RegisterBarcodeClasses();
    }
    ~ScopedBarcodeApp() { theApp.ResetToConstructorValues(); }
};

// What a FILE channel received while write ran.
inline std::string CaptureFileOutput(const std::function<void(CPrinterPort&)>& write)
{
    const std::string folder = NewTempFolder("out");
    PortOpenParams params;
    params.deviceName = "FILE";
    params.documentPath = folder + "/label.vlk";
    params.documentTitle = "label";
    params.outputFolder = folder;
    params.unattended = true;
    CPrinterPort port;
    if (!port.Open(params))
        return "<the file channel did not open>";
    write(port);
    port.Close();
    return ReadFile(folder + "/label.out");
}

// Command lines, each ended by CR LF.
inline std::string Lines(std::initializer_list<std::string> lines)
{
    std::string out;
    for (const std::string& line : lines)
        out += line + "\r\n";
    return out;
}

// Record fields as the label file holds them.
inline std::string W(unsigned value)
{
    return std::string{static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}
inline std::string S(const std::string& text)
{
    // Texts below 255 characters: one length byte, then the bytes.
    return std::string(1, static_cast<char>(text.size())) + text;
}

// A symbol picture as text: its size, then every pixel as '.' (white), 'X'
// (black) or 'g' (any other colour), row by row.
inline std::string SymbolPixels(const CRasterImage& image)
{
    std::string out = std::to_string(image.GetWidth()) + "x" + std::to_string(image.GetHeight()) + ":";
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x) {
            const RasterPixel p = image.GetPixel(x, y);
            out += p == MakeRasterPixel(255, 255, 255) ? '.' : p == MakeRasterPixel(0, 0, 0) ? 'X' : 'g';
        }
    return out;
}

// The record of an object as a version-410 label file holds it.
inline std::string StoredRecord(CVel& object)
{
    theApp.m_nSaveVersion = 410;
    Archive ar;
    object.Serialize(ar);
    return ar.Bytes();
}

} // namespace velk::test
