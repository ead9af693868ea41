// The shaded round face that skinned buttons are painted from: a square tile
// per button state, rendered pixel by pixel from a few parameters (radius,
// edge softness, border ring, shading and a highlight). The face needs no
// window: it renders into a plain 32-bit pixel buffer.
#pragma once

#include "platform/Canvas.h"

#include <cstdint>
#include <vector>

namespace velk {

// The row of a face or of a button's strip, one per button state.
enum StateRow : int {
    kRowDisabled = 0,
    kRowNormal = 1,
    kRowChecked = 2,
    kRowPressed = 3,
    kRowHover = 4,
};
constexpr int kStateRowCount = 5;

// The colour behind the face before the owner chooses one: the button-face
// colour of the program's grey dialogs. The user interface may align it with
// its palette before faces are made.
ColorRef SystemButtonFaceColor();
void SetSystemButtonFaceColor(ColorRef color);

// The parameter block of a face; owners read it, change it and write it back
// whole. Distances are in pixels.
struct ButtonFaceParams {
    double edgeWidth = 2.0;           // width A of the soft edge of every circle
    double radius = 10.0;             // outer radius R of the face
    double borderRatio = 0.2;         // width of the border ring as a fraction of R
    double borderShading = 0.5;       // darkening of the ring towards its edges
    double faceShading = 0.5;         // darkening of the face towards its rim
    double highlightX = 0.0;          // highlight centre, from the face centre
    double highlightY = -7.0;         // (negative is up)
    double highlightRadius = 7.0;     // fall-off distance of the highlight
    double highlightStrength = 0.4;   // brightening at the highlight centre
    ColorRef back[kStateRowCount];    // colour outside the face, by state row
    ColorRef border[kStateRowCount];  // border ring colour, by state row
    ColorRef face[kStateRowCount];    // face colour, by state row

    ButtonFaceParams();
};

// 32-bit pixels 0x00RRGGBB (blue in the low byte), rows from the top.
struct FaceBitmap {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    bool IsEmpty() const { return width <= 0 || height <= 0; }
    uint32_t Pixel(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    ImageView View() const { return ImageView{width, height, pixels.data(), width, false}; }
};

class CButtonFace {
public:
    // Tiles larger than this half-size are refused: a face is a button
    // decoration, and a wild radius must not allocate gigabytes.
    static constexpr int kMaxHalfSize = 1024;

    CButtonFace();

    // Copy the parameter block whole; false for null. Setting it makes the
    // face render again at its next use.
    bool GetParams(ButtonFaceParams* out) const;
    bool SetParams(const ButtonFaceParams* params);
    const ButtonFaceParams& Params() const { return m_params; }

    // The face bitmap, rendered first when the face is not built: (2N + 1)
    // wide and 5 (2N + 1) high, one square tile per state row. Empty when the
    // parameters give no drawable tile.
    const FaceBitmap& GetBitmap();
    // Renders the face; false (and an empty bitmap) when the parameters give
    // no tile of a drawable size.
    bool Build();

    bool IsBuilt() const { return m_bBuilt; }
    // The tile half-size N (0 before the first build).
    int HalfSize() const { return m_nHalf; }

private:
    bool m_bBuilt = false;
    int m_nHalf = 0;
    FaceBitmap m_bitmap;
    ButtonFaceParams m_params;
};

} // namespace velk
