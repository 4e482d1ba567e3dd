#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/GameSetup.h"
#include "check/Rules.h"
#include "platform/Engine.h"

namespace {

// The names the subsystems' rules resolve in templates must be the names the game registers: a field
// or method renamed on one side only would silently stop being checked.
TEST(CheckRules, TemplateNamesAreTheGamesOwnAndEachHasOneMeaning) {
    platform::Engine engine(platform::EngineOptions{.headless = true});
    app::RegisterAllTypes(engine);
    const platform::Registry& types = engine.Types();

    std::map<std::string, std::string_view> owners;  // "type.field" or "method" → subsystem
    for (const check::Rules* rules : check::RULES) {
        ASSERT_NE(rules->check, nullptr) << rules->subsystem;
        for (const check::FieldName& f : rules->fields) {
            const platform::ComponentType* type = types.Find(f.type);
            ASSERT_NE(type, nullptr) << rules->subsystem << ": " << f.type;
            EXPECT_NE(type->FindField(f.field), nullptr) << rules->subsystem << ": " << f.type << "." << f.field;
            const std::string key = std::string(f.type) + "." + std::string(f.field);
            EXPECT_TRUE(owners.emplace(key, rules->subsystem).second) << key << " is named by two subsystems";
        }
        for (const check::MethodName& m : rules->methods) {
            // The check reads the argument as text: some type must take it so.
            bool takesText = false;
            for (const platform::ComponentType* type : types.All())
                if (const platform::MethodInfo* method = type->FindMethod(m.method))
                    takesText = takesText || method->param == platform::ValueKind::Text;
            EXPECT_TRUE(takesText) << rules->subsystem << ": no component takes " << m.method << "(text)";
            EXPECT_TRUE(owners.emplace(std::string(m.method), rules->subsystem).second)
                << m.method << " is named by two subsystems";
        }
        for (const check::ComponentRule& c : rules->components)
            EXPECT_NE(types.Find(c.type), nullptr) << rules->subsystem << ": no component type " << c.type;
    }
}

}  // namespace
