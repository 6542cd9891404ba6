// Animator controllers as bundles hold them: the checked JSON form, what a malformed one
// gives (a load that fails with the place and the rule, never a crash), and object
// templates that declare animators with a controller of their bundle.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/animation/AnimationScriptClasses.h"
#include "engine/animation/Animator.h"
#include "engine/assets/AnimatorController.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/scene/GameObject.h"
#include "support/BundleFiles.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Each test gets a fresh instance of this fixture, so the log captured for one test does not hold
// the messages of another.
class AnimatorControllerTest : public testsupport::EngineTest {
 protected:
  // Registration comes before the test body because the prefab test names "Animator" as a
  // component type in JSON, and Lua is not involved in making it.
  AnimatorControllerTest() { RegisterAnimationScriptClasses(); }
  // Collects what the engine logs while the test runs. The bundle tests need it, since a failed
  // LoadAsset gives an empty result and the reason appears in the log.
  testsupport::LogCapture log_;
};

// One controller that uses most of the form, shared by three tests here. Positions matter, because
// names are resolved to indices: "Speed" is parameter 1, "Fire" is 3, and in layer "Hull" the
// state "Stand" is 0 and "Drive" is 1. The events of "Drive" stand out of time order on purpose of
// the sorting check, and "Gun" leaves out "defaultState". Reordering entries changes the numbers
// expected below.
constexpr const char* kTank = R"({
  "parameters": [{"name": "Walk", "type": "bool", "default": true}, {"name": "Speed", "type": "float", "default": 1.5},
                 {"name": "Shots", "type": "int", "default": 3}, {"name": "Fire", "type": "trigger"}],
  "layers": [
    {"name": "Hull", "defaultState": "Drive", "states": [
      {"name": "Stand", "loop": true},
      {"name": "Drive", "length": 0.8, "loop": true, "speed": 2, "speedParameter": "Speed",
       "events": [{"time": 0.5, "function": "OnStep", "argument": "left"}, {"time": 0.1, "function": "OnStep"}],
       "transitions": [{"to": "Stand", "conditions": [{"parameter": "Walk", "mode": "ifNot"}], "duration": 0.2}]}]},
    {"name": "Gun", "states": [
      {"name": "Ready", "transitions": [{"to": "Shoot", "conditions": [{"parameter": "Fire", "mode": "if"},
                                                                         {"parameter": "Shots", "mode": "greater", "threshold": 0}]}]},
      {"name": "Shoot", "length": 0.3, "transitions": [{"to": "Ready", "exitTime": 1}]}],
     "anyState": [{"to": "Ready", "conditions": [{"parameter": "Shots", "mode": "equals", "threshold": 0}]}]}]})";

// Reads kTank without a bundle and checks that names became indices, defaults went to the field of
// their type, and events were sorted.
TEST_F(AnimatorControllerTest, TheFormReadsIntoAResolvedDefinition) {
  auto c = AnimatorController::FromJson("Tank/Tank.controller", nlohmann::json::parse(kTank));
  ASSERT_TRUE(c) << c.Error();
  // The reference points into what the controller in `c` holds, so `c` has to stay in scope for as
  // long as `d` is used. The ASSERT above stops the test before an empty result is dereferenced.
  const AnimatorControllerDef& d = *(*c)->Definition();
  // ASSERT rather than EXPECT, because the lines below index into the list; a wrong size must end
  // the test here.
  ASSERT_EQ(d.parameters.size(), 4u);
  EXPECT_TRUE(d.parameters[0].defaultBool);
  EXPECT_FLOAT_EQ(d.parameters[1].defaultFloat, 1.5f);
  EXPECT_EQ(d.parameters[2].defaultInt, 3);
  // The result is a position in the list, 3 for the fourth parameter, with -1 for a name that is
  // not there. Index 0 is therefore a valid answer and cannot be tested as false.
  EXPECT_EQ(d.FindParameter("Fire"), 3);
  // Names are matched with case: "fire" is not "Fire".
  EXPECT_EQ(d.FindParameter("fire"), -1);
  ASSERT_EQ(d.layers.size(), 2u);
  // "Drive" is written as the default although "Stand" comes first, so 1 shows that the key was
  // read and not merely the first state taken.
  EXPECT_EQ(d.layers[0].defaultState, 1);
  const AnimatorStateDef& drive = d.layers[0].states[1];
  EXPECT_EQ(drive.speedParameter, 1);
  ASSERT_EQ(drive.events.size(), 2u);
  // An exact comparison of doubles works because the JSON text and the literal are both 0.1 with
  // no arithmetic between. It would fail if the time were held as a float.
  EXPECT_EQ(drive.events[0].time, 0.1) << "events by time";
  EXPECT_EQ(drive.events[1].argument, "left");
  // A transition's "to" is resolved within its own layer: "Stand" is state 0 of "Hull".
  EXPECT_EQ(drive.transitions[0].destination, 0);
  EXPECT_DOUBLE_EQ(drive.transitions[0].duration, 0.2);
  // The threshold of a condition on an int parameter is read from the integer field.
  EXPECT_EQ(d.layers[1].anyState[0].conditions[0].intThreshold, 0);
  EXPECT_EQ(d.layers[1].states[0].transitions[0].conditions.size(), 2u);
}

// Columns: the controller's JSON, a part of the message its failure must hold.
TEST_F(AnimatorControllerTest, AMalformedControllerFailsWithThePlaceAndTheRule) {
  // A message is matched as a part, so the text around it may change. The longer rows also pin the
  // path to the place: index and name where the element has one, as in layers[0] "Base": states[0]
  // "A", and the bare index where it has none. Break one rule per row; with two, the other one
  // might be what gets reported.
  struct Row {
    const char* json;
    const char* message;
  } rows[] = {
      {R"([1, 2])", "must be a JSON object"},
      {R"({"layer": []})", "unknown key \"layer\""},
      {R"({"parameters": {"name": "A"}})", "\"parameters\" must be an array"},
      {R"({"parameters": [{"name": "A", "type": "double"}]})", "parameters[0] \"A\": \"type\" must be"},
      {R"({"parameters": [{"name": "A", "type": "bool"}, {"name": "A", "type": "int"}]})", "two parameters are named \"A\""},
      {R"({"parameters": [{"name": "", "type": "bool"}]})", "\"name\" must not be empty"},
      {R"({"parameters": [{"name": "N", "type": "int", "default": 1e12}]})", "fits 32 bits"},
      {R"({"parameters": [{"name": "F", "type": "float", "default": "fast"}]})", "\"default\" must be a number"},
      {R"({"layers": [{"states": []}]})", "layers[0]: a layer needs at least one state"},
      {R"({"layers": [{"states": [{"name": "A"}, {"name": "A"}]}]})", "two states are named \"A\""},
      {R"({"layers": [{"states": [{"name": "A", "length": 0}]}]})", "\"length\" must be above 0 seconds"},
      {R"({"layers": [{"states": [{"name": "A", "length": "long"}]}]})", "\"length\" must be a number"},
      {R"({"layers": [{"states": [{"name": "A", "speed": -1}]}]})", "\"speed\" must be from 0"},
      {R"({"layers": [{"name": "Base", "states": [{"name": "A", "transitions": [{"to": "Atack", "exitTime": 1}]}]}]})",
       "layers[0] \"Base\": states[0] \"A\": transitions[0]: \"to\" names no state of the layer: \"Atack\""},
      {R"({"layers": [{"states": [{"name": "A", "transitions": [{"to": "A"}]}]}]})", "needs conditions or an \"exitTime\""},
      {R"({"layers": [{"states": [{"name": "A", "transitions": [{"to": "A", "exitTime": -0.5}]}]}]})",
       "\"exitTime\" must be at least 0"},
      {R"({"layers": [{"states": [{"name": "A", "transitions": [{"to": "A", "conditions": [{"parameter": "Go", "mode": "if"}]}]}]}]})",
       "conditions[0]: \"parameter\" names no parameter of the controller: \"Go\""},
      {R"({"parameters": [{"name": "Go", "type": "trigger"}], "layers": [{"states": [{"name": "A",
          "transitions": [{"to": "A", "conditions": [{"parameter": "Go", "mode": "greater", "threshold": 1}]}]}]}]})",
       "mode \"greater\" does not apply to the trigger parameter \"Go\""},
      {R"({"parameters": [{"name": "F", "type": "float"}], "layers": [{"states": [{"name": "A",
          "transitions": [{"to": "A", "conditions": [{"parameter": "F", "mode": "less"}]}]}]}]})",
       "\"threshold\" is missing"},
      {R"({"parameters": [{"name": "N", "type": "int"}], "layers": [{"states": [{"name": "A",
          "transitions": [{"to": "A", "conditions": [{"parameter": "N", "mode": "equals", "threshold": 1.5}]}]}]}]})",
       "must be a whole number"},
      {R"({"parameters": [{"name": "B", "type": "bool"}], "layers": [{"states": [{"name": "A"}],
          "anyState": [{"to": "A", "exitTime": 1, "conditions": [{"parameter": "B", "mode": "if"}]}]}]})",
       "anyState[0]: an \"any state\" transition takes no \"exitTime\""},
      {R"({"layers": [{"states": [{"name": "A", "events": [{"time": 1.5, "function": "OnHit"}]}]}]})",
       "events[0]: \"time\" must be from 0 to 1"},
      {R"({"layers": [{"states": [{"name": "A", "events": [{"function": "OnHit"}]}]}]})", "\"time\" is missing"},
      {R"({"parameters": [{"name": "N", "type": "int"}], "layers": [{"states": [{"name": "A", "speedParameter": "N"}]}]})",
       "\"speedParameter\" names no float parameter of the controller: \"N\""},
      {R"({"layers": [{"defaultState": "B", "states": [{"name": "A"}]}]})", "\"defaultState\" names no state of the layer: \"B\""},
      {R"({"layers": [{"states": [{"name": "A", "behaviours": [{"fields": {}}]}]}]})", "behaviours[0]: \"type\" is missing"},
      {R"({"layers": [{"states": [{"name": "A", "behaviours": [{"type": "X", "fields": [1]}]}]}]})",
       "\"fields\" must be an object"},
      {R"({"layers": [[]]})", "layers[0]: a layer must be an object"},
  };
  // Every row is valid JSON, so parse succeeds and the refusal comes from FromJson.
  for (const Row& r : rows) {
    auto c = AnimatorController::FromJson("Bad.controller", nlohmann::json::parse(r.json));
    // A row that loads ends the test here, since there would be no error to read below. A wrong
    // message is an EXPECT, so the remaining rows are still tried.
    ASSERT_FALSE(c) << r.json;
    EXPECT_NE(c.Error().find(r.message), std::string::npos) << "got: " << c.Error() << "\nfor: " << r.json;
  }
  // A field value nested a hundred thousand levels deep is refused rather than walked.
  const std::string deep = R"({"layers": [{"states": [{"name": "A", "behaviours": [{"type": "X", "fields": {"f": )" +
                           std::string(100000, '[') + std::string(100000, ']') + "}}]}]}]}";
  // The brackets balance, 100000 open and 100000 closed, so the text parses and the depth reaches
  // FromJson, whose limit is 32 levels.
  auto c = AnimatorController::FromJson("Deep.controller", nlohmann::json::parse(deep));
  ASSERT_FALSE(c);
  EXPECT_NE(c.Error().find("behaviours[0]: \"fields\" nest deeper than 32 levels"), std::string::npos) << c.Error();
}

// One bad asset costs that asset and not its bundle: the bundle itself loads, the two broken
// controllers come back empty, and the good one beside them is usable.
TEST_F(AnimatorControllerTest, ABundleRefusesAMalformedControllerAndLoadsTheRest) {
  // Broken is valid JSON that breaks a rule of the form, while Garbage is not JSON at all, so the
  // two fail at different stages. The escape \x01 ends at the brace, which is no hex digit.
  auto bundle = AssetBundle::LoadFromMemory(std::make_shared<std::string>(testsupport::MakeBundle({
                                                {"Assets/AssetsPackage/Anim/Broken.controller", R"({"layers": [{"states": []}]})"},
                                                {"Assets/AssetsPackage/Anim/Garbage.controller", "\x01{not json"},
                                                {"Assets/AssetsPackage/Anim/Tank.controller", kTank},
                                            })),
                                            "anim");
  ASSERT_TRUE(bundle);
  EXPECT_FALSE(bundle->LoadAsset("Assets/AssetsPackage/Anim/Broken.controller"));
  EXPECT_FALSE(bundle->LoadAsset("Assets/AssetsPackage/Anim/Garbage.controller"));
  // The log joins the asset's full path, the bundle name given to LoadFromMemory, and the same
  // text that FromJson gives as its error.
  EXPECT_TRUE(log_.Contains("asset Assets/AssetsPackage/Anim/Broken.controller of bundle anim cannot be used: layers[0]: "
                            "a layer needs at least one state"));
  EXPECT_TRUE(log_.Contains("Garbage.controller of bundle anim cannot be used: not valid JSON"));
  // Asked for after the two refusals, to show that they left the bundle working.
  EXPECT_TRUE(bundle->LoadAsset<AnimatorController>("Assets/AssetsPackage/Anim/Tank.controller"));
}

// Follows a controller from a prefab's "asset" field to a running animator, then checks that a
// template whose controller is missing is refused as a whole.
TEST_F(AnimatorControllerTest, TemplatesDeclareAnimatorsWithAControllerOfTheirBundle) {
  // The prefabs name their controller by file name alone. It is looked up in the prefab's own
  // folder, as the path in the error expected at the end shows. Ghost.controller is left out of
  // the bundle.
  auto bundle = AssetBundle::LoadFromMemory(
      std::make_shared<std::string>(testsupport::MakeBundle({
          {"Assets/AssetsPackage/Units/Tank.controller", kTank},
          {"Assets/AssetsPackage/Units/Tank.prefab",
           R"({"name": "Tank", "children": [{"name": "Hull", "components": [
               {"type": "Animator", "fields": {"controller": {"asset": "Tank.controller"}, "speed": 2}}]}]})"},
          {"Assets/AssetsPackage/Units/Ghost.prefab",
           R"({"name": "Ghost", "components": [{"type": "Animator", "fields": {"controller": {"asset": "Ghost.controller"}}}]})"},
      })),
      "units");
  ASSERT_TRUE(bundle);
  auto tank = bundle->LoadAsset<ObjectTemplate>("Assets/AssetsPackage/Units/Tank.prefab");
  ASSERT_TRUE(tank);
  GameObject* made = Instantiate(*tank);
  ASSERT_TRUE(made);
  // The animator sits on the child "Hull" and not on the root, hence the search through the
  // children.
  Animator* animator = made->GetComponentInChildren<Animator>();
  ASSERT_TRUE(animator);
  // Compares identity, not content: the template's animator and a later load share one controller
  // object.
  EXPECT_EQ(animator->Controller(), bundle->LoadAsset<AnimatorController>("Assets/AssetsPackage/Units/Tank.controller"));
  EXPECT_FLOAT_EQ(animator->Speed(), 2);
  // Parameters have their defaults before the first update, so scripts may read them straight
  // after Instantiate.
  EXPECT_TRUE(animator->GetBool("Walk")) << "the controller's defaults";
  // The layers enter their default states in an update, so one frame has to pass before the state
  // queries.
  Step();
  EXPECT_EQ(animator->LayerCount(), 2);
  // "Drive" stays because its transition needs "Walk" to be false and the default is true.
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Drive"));
  // Without a "defaultState" a layer begins in its first state. "Ready" also stays: "Fire" is not
  // set, and "Shots" is 3, not 0.
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(1).IsName("Ready"));
  // Has to be checked before Ghost is loaded, which logs an error of its own.
  EXPECT_TRUE(log_.Messages(LogType::Error).empty());

  EXPECT_FALSE(bundle->LoadAsset("Assets/AssetsPackage/Units/Ghost.prefab"));
  EXPECT_TRUE(log_.Contains("template/Ghost: component 'Animator' field 'controller': asset \"Ghost.controller\" "
                            "(Assets/AssetsPackage/Units/Ghost.controller) is not a loadable asset of the same bundle"));
}

}  // namespace
