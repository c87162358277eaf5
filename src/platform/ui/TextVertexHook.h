#pragma once
// Lets a component change a text's glyph geometry before it is drawn (a gradient, a shadow
// offset). A component deriving from Behaviour and this interface, on the same object as the
// Text, is called in component order each time the geometry is built, while it is enabled.
namespace cr {

struct TextGeometry;

class TextVertexHook {
public:
    virtual ~TextVertexHook() = default;
    virtual void modifyText(TextGeometry& geometry) = 0;
};

}  // namespace cr
