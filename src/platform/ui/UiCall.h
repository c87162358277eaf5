#pragma once
// One call a button makes: a named operation of a component, with a text or number argument or
// none. Scene files write it as
//   {"target": "#UI/Panel", "component": "PanelControl", "operation": "OnClick", "argument":
//   "Pause"}
// where "component" may be left out (the first component on the target that has the operation)
// and "argument" may be a text, a number or absent. Everything is checked while the scene
// loads: the object, a component with that operation, and whether the operation takes an
// argument.
#include <string>

#include "platform/core/ClassInfo.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/Handle.h"

namespace cr {

struct UiCall {
    Handle<Behaviour> target;
    std::string operation;
    Argument argument;

    // False when the target is gone or refused the call (already logged by the call).
    bool invoke() const;
};

template <>
struct FieldCodec<UiCall> {
    static std::string typeName() { return "button call"; }
    static void read(UiCall& value, const nlohmann::json& j, FieldContext& context);
    static void remap(UiCall& value, const CopyMap& map);
};

}  // namespace cr
