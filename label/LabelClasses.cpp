// The label-object classes of this library, registered with the class
// registry when it is first used. Each object class adds its registration
// here (name, schema 1, insert command id, its two factories), for example
//     registry.Register({"CBox", 1, TYPE_BOX, [] { return new CBox; },
//                        [](int index) { return new CBox(index); }});
// Read-only classes (the legacy counters and clocks) leave createWithIndex
// empty.
#include "label/ObjectArchive.h"
#include "label/Text.h"

#include "label/Box.h"
#include "label/Ellipse.h"
#include "label/EnImage.h"
#include "label/FillArea.h"
#include "label/Image.h"
#include "label/LegacyObject.h"
#include "label/Line.h"
#include "label/TextGrMl.h"

void RegisterLabelClasses(VelClassRegistry& registry)
{
    RegisterTextClass(registry);
    registry.Register(BoxClassInfo());
    registry.Register(LineClassInfo());
    registry.Register(FillAreaClassInfo());
    registry.Register(EllipseClassInfo());
    RegisterLegacyClasses(registry);
    registry.Register(TextGrMlClassInfo());
    registry.Register(EnImageClassInfo());
    registry.Register(ImageClassInfo());
}
