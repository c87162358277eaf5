// The registry names classes as scene files do and builds a class's description only when a
// scene first asks for it.
#include <gtest/gtest.h>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/scene/ComponentRegistry.h"

// Checks how a class gets its short name and how the registry serves class descriptions under such
// names. The name function is compared both with fixed texts and with the result of the platform's
// demangler. The registry tests count how often a description is built, and check that one
// supplied ready-made is handed back as it is.
struct GlobalGadget {};

namespace cr {

struct Outer {
    struct Inner {};
};
template <class T>
struct Boxed {};

namespace {

struct Hidden {};

// Counts the times its description is built.
int describedLazy = 0;
class Lazy : public Behaviour {
public:
    int speed = 0;
    static void describe(Describe<Lazy>& d) {
        ++describedLazy;
        d.field("speed", &Lazy::speed);
    }
};

// What the demangler makes of the name, cut after the last "::", as names always were.
std::string demangledShortName(const std::type_info& type) {
    int status = 0;
    // The demangler returns a buffer from malloc, so it has to be released with free and not with
    // delete.
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string full = name.get();
    // The cut is at the last "::" anywhere, even inside template arguments. For a vector of int
    // that one may lie in the allocator argument, which is why its expected text is computed and
    // not written out.
    auto colon = full.rfind("::");
    return colon == std::string::npos ? full : full.substr(colon + 2);
}

TEST(ShortTypeNameTest, NamesEveryKindOfClassAsTheDemanglerDoes) {
    struct InFunction {};
    const struct {
        const std::type_info& type;
        std::string expected;
    } cases[] = {
        {typeid(Behaviour), "Behaviour"},
        {typeid(GlobalGadget), "GlobalGadget"},
        {typeid(Outer::Inner), "Inner"},
        {typeid(Hidden), "Hidden"},
        {typeid(Boxed<int>), "Boxed<int>"},
        {typeid(InFunction), "InFunction"},
        {typeid(std::vector<int>), demangledShortName(typeid(std::vector<int>))},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shortTypeName(c.type), c.expected) << c.type.name();
        EXPECT_EQ(shortTypeName(c.type), demangledShortName(c.type)) << c.type.name();
    }
}

TEST(ComponentRegistryTest, BuildsADescriptionOnlyWhenFirstLookedUp) {
    ComponentRegistry registry;
    registry.add<Lazy>();
    // The counter is global and nothing resets it, so this holds only while no earlier test in the
    // process has looked Lazy up.
    EXPECT_EQ(describedLazy, 0);
    EXPECT_EQ(registry.names(), std::vector<std::string>{"Lazy"});

    const ClassInfo* info = registry.find("Lazy");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(describedLazy, 1);
    EXPECT_EQ(info->name, "Lazy");
    EXPECT_NE(info->findField("speed"), nullptr);
    // A second lookup returns the same address, and the count stays at 1, so the description is
    // kept after its first use.
    EXPECT_EQ(registry.find("Lazy"), info);
    EXPECT_EQ(describedLazy, 1);
    EXPECT_EQ(registry.find("Missing"), nullptr);
}

TEST(ComponentRegistryTest, KeepsADescriptionMadeByHand) {
    // The registry hands back this very object's address, so it has to outlive the registry.
    // Declared first, it is destroyed last.
    ClassInfo handMade;
    handMade.name = "Made";
    ComponentRegistry registry;
    registry.add(handMade);
    EXPECT_EQ(registry.find("Made"), &handMade);
}

}  // namespace
}  // namespace cr
