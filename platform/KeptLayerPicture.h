// A layer's finished copy kept by the object that draws it, with the key of
// what the layer showed (the object's text, font, size...): a repaint that
// draws the same thing again draws the copy instead of the layer.
#pragma once

#include "platform/Canvas.h"

#include <memory>
#include <string>

namespace velk {

class KeptLayerPicture {
public:
    // Draws the kept copy when it was made for key and fits the canvas as it
    // is now (Canvas::DrawLayerPicture); false when the layer must be drawn.
    bool DrawKept(Canvas& dc, const std::string& key, int destX, int destY, int destWidth, int destHeight) const;
    // Whether a copy is kept for key (so that the canvas may be made ready
    // for DrawKept first).
    bool Holds(const std::string& key) const { return m_picture && m_key == key; }
    // Stretches the layer's source onto the destination, as
    // Canvas::StretchMonoLayer does, keeping the copy for key where the
    // canvas keeps pictures.
    void DrawAndKeep(Canvas& dc, Canvas& layer, const Rect& source, int destX, int destY, int destWidth,
                     int destHeight, int mode, std::string key);
    void Drop();

private:
    std::string m_key;
    std::shared_ptr<const LayerPicture> m_picture;
};

} // namespace velk
