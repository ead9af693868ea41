/*
 * Stores a black and white picture at one bit per pixel and sends it to the printer as lines of
 * hexadecimal digits. WriteTtfGraphicBlock writes the opening commands, one line per bitmap row
 * from EncodeGraphicRow, and the closing commands. On a serial port it waits after each row until
 * the output queue has drained far enough. The byte limit is shared by all bitmaps and is checked
 * when one is created.
 */
#include "label/TtfGraphicBlock.h"

#include "port/PrinterPort.h"
#include "platform/CFormat.h"
#include "platform/Clock.h"
#include "platform/MessagePump.h"
#include "platform/MessageService.h"

#include <algorithm>
#include <new>

namespace {

// 64 MiB, the most that the bits of one bitmap may take.
size_t g_byteLimit = size_t(64) << 20;
bool IsSerialChannel(CPrinterPort& port)
{
    // A port that writes to a file is not throttled, even if its device name begins with COM.
    return port.DeviceName().compare(0, 3, "COM") == 0 && port.Kind() != PORT_FILE;
}

// Waits while more than kGraphicQueueLimit bytes are queued, pumping. False
// when the queue has not shrunk for kGraphicStallMs.
bool WaitForSerialRoom(CPrinterPort& port)
{
    int queued = QueuedForOutput(port);
    if (queued <= kGraphicQueueLimit)
        return true;   // also -1: the port reports a line that went away itself
    velk::Clock& clock = velk::GetClock();
    // This is the time of the last progress, not of the start, so a slow printer may take as long
    // as it needs while the queue keeps shrinking.
    uint32_t since = clock.TickCount();
    int lowest = queued;
    for (;;) {
        velk::PumpMessages();
        clock.SleepMs(1);
        queued = QueuedForOutput(port);
        if (queued <= kGraphicQueueLimit)
            return true;
        // Only a new lowest count restarts the stall time; a queue that merely goes up and down
        // does not. The unsigned difference below stays right when the tick counter wraps: from
        // 0xFFFFFFF0 to 0x10 is 32 ms.
        if (queued < lowest) {
            lowest = queued;
            since = clock.TickCount();
        } else if (clock.TickCount() - since >= kGraphicStallMs) {
            velk::MessageBoxId(IDS_GRAPHIC_PRINTER_STALLED, velk::MB_OK | velk::MB_ICONERROR);
            return false;
        }
    }
}

const char kHexDigits[] = "0123456789ABCDEF";

void WriteLine(CPrinterPort& port, std::string line)
{
    line += "\r\n";
    port.WriteString(line);
}

} // namespace

// ---------------------------------------------------------------- MonoBitmap

bool MonoBitmap::Create(int width, int height)
{
    // The old content is dropped first and the new size is set only after the allocation, so a
    // failed call leaves an empty bitmap, never a size without bits.
    m_width = m_height = 0;
    m_stride = 0;
    m_bits.clear();
    if (width <= 0 || height <= 0)
        return true;
    const size_t stride = (static_cast<size_t>(width) + 7) / 8;
    // Dividing the limit avoids the product of stride and height, which could overflow. A width of
    // 10 has a stride of 2 bytes.
    if (stride > g_byteLimit / static_cast<size_t>(height))
        return false;
    try {
        m_bits.assign(stride * static_cast<size_t>(height), 0);
    } catch (const std::bad_alloc&) {
        m_bits.clear();
        return false;
    }
    m_width = width;
    m_height = height;
    m_stride = stride;
    return true;
}

bool MonoBitmap::Pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return false;
    // The leftmost pixel is the highest bit of its byte: x = 10 is in byte 1 under mask 0x20.
    // Outside the bitmap every pixel reads as white.
    return (m_bits[static_cast<size_t>(y) * m_stride + static_cast<size_t>(x) / 8] & (0x80 >> (x % 8))) != 0;
}

void MonoBitmap::SetPixel(int x, int y, bool black)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    uint8_t& byte = m_bits[static_cast<size_t>(y) * m_stride + static_cast<size_t>(x) / 8];
    const uint8_t bit = static_cast<uint8_t>(0x80 >> (x % 8));
    byte = black ? static_cast<uint8_t>(byte | bit) : static_cast<uint8_t>(byte & ~bit);
}

void MonoBitmap::FillSpan(int y, int x0, int x1)
{
    if (y < 0 || y >= m_height)
        return;
    x0 = std::max(x0, 0);
    // Both ends belong to the span. After clipping, a span that is reversed or wholly outside runs
    // no step.
    x1 = std::min(x1, m_width - 1);
    for (int x = x0; x <= x1; ++x)
        SetPixel(x, y, true);
}

size_t MonoBitmapByteLimit() { return g_byteLimit; }
// A new limit affects later Create calls only; existing bitmaps keep their bits.
void SetMonoBitmapByteLimit(size_t bytes) { g_byteLimit = bytes; }

// ---------------------------------------------------------------- rows

std::string EncodeGraphicRow(const MonoBitmap& bitmap, int row, int rotation)
{
    const int width = bitmap.Width();
    std::string digits;
    if (width <= 0)
        return digits;
    // Four pixels make a digit, rounded up, so a width of 10 gives 3 digits, the last padded with
    // white.
    const int count = (width + 3) / 4;
    digits.reserve(static_cast<size_t>(count));
    size_t kept = 0;   // digits up to the last one that is not 0
    for (int d = 0; d < count; ++d) {
        int value = 0;
        for (int k = 0; k < 4; ++k) {
            const int i = d * 4 + k;   // the i-th pixel sent
            // Rotation 0 sends the picture from its bottom right corner backwards, which turns it
            // by 180 degrees; any other value sends it from the top left.
            const int x = rotation == 0 ? width - 1 - i : i;
            const int bitmapRow = rotation == 0 ? bitmap.Height() - 1 - row : row;
            if (i < width && bitmap.Pixel(x, bitmapRow))
                value |= 8 >> k;
        }
        digits += kHexDigits[value];
        if (value)
            kept = digits.size();
    }
    // Trailing zeros are cut, so "400" is sent as "4" and a white row as no digits at all.
    digits.resize(kept);
    return digits;
}

// ---------------------------------------------------------------- the block

bool WriteTtfGraphicBlock(CPrinterPort& port, const TtfBlock& b, const MonoBitmap* bitmap)
{
    // Placing refers to a picture by its image number, so the bitmap is not used and may be null.
    if (b.form == TtfForm::Place) {
        WriteLine(port, "xxxTT3I");
        WriteLine(port, velk::FormatC("?36&%c,%i,%i,%i,%i", b.fieldLetter, b.fieldNumber, b.x, b.y, b.imageNumber));
        WriteLine(port, "xxxTT3F");
        return true;
    }

    const bool printing = b.form == TtfForm::Print;
    WriteLine(port, velk::FormatC("xxxTTFI%i,%i;", b.x, b.y));
    std::string prefix;
    if (printing) {
        WriteLine(port, velk::FormatC("?22&%i,%i,%i,%i,0", b.x, b.y, b.width, b.height));
        prefix = velk::FormatC("?17&%i,%i;", b.x, b.y);
    } else {
        WriteLine(port, "?80&2");
        WriteLine(port, velk::FormatC("?37&%i", b.imageNumber));
        prefix = "?37&;";
    }

    // A null bitmap or a rotation other than 0 and 180 gives no rows; the opening and closing
    // commands are still written.
    const int rows = bitmap && (b.rotation == 0 || b.rotation == 180) ? bitmap->Height() : 0;
    const bool serial = IsSerialChannel(port);
    for (int r = 0; r < rows; ++r) {
        // A white row still sends its prefix as a line, which keeps the following rows at their
        // height.
        WriteLine(port, prefix + EncodeGraphicRow(*bitmap, r, b.rotation));
        // When printing, only the first row carries the position; later rows use the short form.
        // The store form has the same prefix throughout.
        if (r == 0)
            prefix = printing ? "?17&;" : "?37&;";
        // A stalled printer ends the block here, before the closing commands, and the caller
        // learns of it by the false result.
        if (serial && !WaitForSerialRoom(port))
            return false;
    }

    WriteLine(port, printing ? "?17&." : "?37&.");
    WriteLine(port, "xxxTTFF");
    return true;
}
