/*
 * Caches the last layer drawn as a picture under its key: a caller tries DrawKept and, on false,
 * renders the layer and calls DrawAndKeep, which replaces the copy.
 */
#include "platform/KeptLayerPicture.h"

namespace velk {

bool KeptLayerPicture::DrawKept(Canvas& dc, const std::string& key, int destX, int destY, int destWidth,
                                int destHeight) const
{
    return Holds(key) && dc.DrawLayerPicture(*m_picture, destX, destY, destWidth, destHeight);
}

void KeptLayerPicture::DrawAndKeep(Canvas& dc, Canvas& layer, const Rect& source, int destX, int destY,
                                   int destWidth, int destHeight, int mode, std::string key)
{
    // Only the signs of the destination size enter the picture; the size itself is given when
    // drawing.
    m_picture = dc.MakeLayerPicture(layer, source, destWidth < 0, destHeight < 0, mode);
    if (!m_picture) {
        m_key.clear();
        dc.StretchMonoLayer(layer, source, destX, destY, destWidth, destHeight, mode);
        return;
    }
    m_key = std::move(key);
    dc.DrawLayerPicture(*m_picture, destX, destY, destWidth, destHeight);
}

void KeptLayerPicture::Drop()
{
    m_key.clear();
    m_picture.reset();
}

} // namespace velk
