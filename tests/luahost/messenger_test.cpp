// The message bus from both sides: host listeners and broadcasts, the scripts' listeners
// and broadcasts through LuaMessenger with their argument conversions, signature rules
// and the forgetting of events at scene loads.

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "LuaHostFixture.h"
#include "luahost/LuaMessenger.h"
#include "luahost/MessageName.h"
#include "luahost/Messenger.h"
#include "luahost/MessengerHelper.h"

using luahost::BroadcastException;
using luahost::Callback;
using luahost::Delegate;
using luahost::ListenerException;
using luahost::LuaMessenger;
using luahost::MessageName;
using luahost::Messenger;

namespace {

// Gives the tests direct access to the static event table, so they can tell an event with no entry
// from one whose listeners merely stay silent.
class Bus : public testsupport::LuaHostTest {
 protected:
  // Gives 0 both for an event with no entry and for an entry holding a null delegate. A test that
  // must prove an event was forgotten therefore asks eventTable.Contains instead.
  size_t CountOf(const std::string& eventType) {
    const std::shared_ptr<Delegate>* d = Messenger::eventTable.Find(eventType);
    return d && *d ? size_t((*d)->Count()) : 0;
  }
};

TEST_F(Bus, ListenersOfOneSignatureRunInOrderAndTheLastRemovalForgetsTheEvent) {
  std::vector<std::string> calls;
  // Declared ahead of a because a's lambda captures it by reference. It is still null at that
  // point and is read when the broadcast of 2 runs, after b has been assigned.
  std::shared_ptr<Delegate> b;
  auto a = Delegate::From<int32_t>([&](int32_t v) {
    calls.push_back("a" + std::to_string(v));
    if (v == 2) Messenger::RemoveListener("Hit", b);  // b is still called this time
  });
  b = Delegate::From<int32_t>([&](int32_t v) { calls.push_back("b" + std::to_string(v)); });
  Messenger::AddListener("Hit", a);
  Messenger::AddListener("Hit", b);
  Messenger::Broadcast<int32_t>("Hit", 1);
  // a takes b off the event in the middle of this broadcast, yet "b2" is still recorded: a removal
  // shows from the next broadcast on, so 3 reaches a alone.
  Messenger::Broadcast<int32_t>("Hit", 2);
  Messenger::Broadcast<int32_t>("Hit", 3);
  EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "a2", "b2", "a3"}));

  // With b already gone this empties the event, and its entry goes with it, including the
  // signature it held. That is why the std::string broadcast below passes, while a live
  // Callback<Int32> entry would make it throw.
  Messenger::RemoveListener("Hit", a);
  EXPECT_FALSE(Messenger::eventTable.Contains("Hit"));
  Messenger::Broadcast<int32_t>("Hit", 4);
  Messenger::Broadcast<std::string>("Hit", "any signature: no listeners, nothing happens");
  EXPECT_EQ(calls.size(), 5u);
}

// The first listener fixes the event's signature. Everything tried afterwards with other argument
// types or another count has to throw and leave the event as it was.
TEST_F(Bus, ListenersAndBroadcastsMustMatchTheEventsSignature) {
  // Stops just before the type name, so a row completes the text with the type it tried to add,
  // such as "Callback<String>".
  const std::string listener =
      "Attempting to add listener with inconsistent signature for event type Evt. Current listeners have type "
      "Callback<Int32> and listener being added has type ";
  const std::string broadcast = "Broadcasting message \"Evt\" but listeners have a different signature than the broadcaster.";
  // Columns: what is tried after one Callback<Int32> listener was added, the failure's
  // text, whether it is a ListenerException (else a BroadcastException).
  struct Row {
    const char* what;
    // Run later, inside the loop's try block, so building the table has no effect on the bus.
    std::function<void()> act;
    std::string message;
    bool listenerFailure;
  };
  // Types must match exactly and nothing is widened: the Int64 broadcast carries 1, which would
  // fit an Int32, and is refused because its template argument is int64_t.
  const Row rows[] = {
      {"a Callback<String> listener", [] { Messenger::AddListener("Evt", Delegate::From<std::string>([](std::string) {})); },
       listener + "Callback<String>", true},
      {"a Callback listener", [] { Messenger::AddListener("Evt", Delegate::From(Callback<>([] {}))); }, listener + "Callback", true},
      {"a Callback<Int32, Int32> listener",
       [] { Messenger::AddListener("Evt", Delegate::From<int32_t, int32_t>([](int32_t, int32_t) {})); },
       listener + "Callback<Int32, Int32>", true},
      {"a Single broadcast", [] { Messenger::Broadcast<float>("Evt", 1.0f); }, broadcast, false},
      {"an Int64 broadcast", [] { Messenger::Broadcast<int64_t>("Evt", 1); }, broadcast, false},
      {"a broadcast without arguments", [] { Messenger::Broadcast("Evt"); }, broadcast, false},
      {"a broadcast of two", [] { Messenger::Broadcast<int32_t, int32_t>("Evt", 1, 2); }, broadcast, false},
  };
  // Stays 0 through all rows, so the 1 expected at the end also proves that no refused broadcast
  // reached the listener.
  int received = 0;
  Messenger::AddListener("Evt", Delegate::From<int32_t>([&](int32_t) { ++received; }));
  for (const Row& row : rows) {
    try {
      row.act();
      // Reached when nothing was thrown. The failure is not fatal, so the remaining rows still
      // run.
      ADD_FAILURE() << row.what << " was accepted";
    } catch (const ListenerException& e) {
      EXPECT_TRUE(row.listenerFailure) << row.what;
      EXPECT_EQ(e.what(), row.message) << row.what;
    } catch (const BroadcastException& e) {
      EXPECT_FALSE(row.listenerFailure) << row.what;
      EXPECT_EQ(e.what(), row.message) << row.what;
    }
    // A refused listener must not be half added. The count stays at the one Int32 listener for
    // failed adds and failed broadcasts alike.
    EXPECT_EQ(CountOf("Evt"), 1u) << row.what << ": the table is unchanged";
  }
  Messenger::Broadcast<int32_t>("Evt", 1);
  EXPECT_EQ(received, 1);
}

// Permanence is a list of names that the cleanup at a scene load spares. The test also covers
// marking twice, a second load, and the one call that clears permanent events as well.
TEST_F(Bus, SceneLoadsForgetAllButThePermanentEvents) {
  E().RegisterScene("Next", [](engine::Scene&) {});
  auto keep = Delegate::From<int32_t>([](int32_t) {});
  Messenger::AddListener("Keep", keep);
  Messenger::AddListener("Drop", Delegate::From(Callback<>([] {})));
  Messenger::MarkAsPermanent("Keep");
  // The repeated mark must not add a second entry, as the exact comparison of the list below
  // shows.
  Messenger::MarkAsPermanent("Keep");
  EXPECT_EQ(Messenger::permanentMessages, std::vector<std::string>{"Keep"});
  ASSERT_TRUE(Messenger::messengerHelper);
  EXPECT_EQ(Messenger::messengerHelper->GetGameObject().Name(), "MessengerHelper");

  E().LoadScene("Next");
  EXPECT_TRUE(Messenger::eventTable.Contains("Keep"));
  EXPECT_FALSE(Messenger::eventTable.Contains("Drop"));
  EXPECT_TRUE(engine::GameObject::Find("MessengerHelper")) << "kept across scene loads";
  // A second load shows that the mark is not used up by the first cleanup and that the listener is
  // neither lost nor doubled.
  E().LoadScene("Next");
  EXPECT_EQ(CountOf("Keep"), 1u);

  // Drops what was logged up to here, since the table's printout is compared as a complete list of
  // messages.
  log_.Clear();
  Messenger::PrintEventTable();
  // One heading, then one line for the single event left, with the type its listeners share.
  // "Drop" would add a line if it had survived the loads.
  EXPECT_EQ(log_.Messages(engine::LogType::Log),
            (std::vector<std::string>{"\t\t\t=== MESSENGER PrintEventTable ===", "\t\t\tKeep\t\tCallback<Int32>\n"}));
  // Removes "Keep" although it is marked permanent, so the mark guards against scene loads and not
  // against this call.
  Messenger::RemovedUIMgrOnBroad("Keep");
  EXPECT_TRUE(Messenger::eventTable.empty());
}

// The script adds its listener from inside the load, under a name that is not marked permanent. It
// survives only if the bus is cleaned before the script's level hook runs, so this test pins that
// order.
TEST_F(Bus, ScriptsListenersAddedAtTheSceneLoadOutliveItsCleanup) {
  // The first two scripts do nothing here. GameMain's hook registers the event's type before
  // calling CreateDelegate, which looks the type up by event name.
  PackScripts({{"Common/Main.lua", ""},
               {"Hotfix/HotfixMain.lua", "HotfixMain = { Start = function() end }"},
               {"GameMain.lua", R"lua(
GameMain = { Start = function() end }
function GameMain.OnLevelWasLoaded()
  LuaMessenger.MessageNameTypeMap[MessageName.MN_TEST_MSG] = LuaHelper.MakeGenericCallbackType()
  LuaMessenger.AddListener(MessageName.MN_TEST_MSG, LuaMessenger.CreateDelegate(MessageName.MN_TEST_MSG, function() heard = true end))
end)lua"}});
  E().RegisterScene("Next", [](engine::Scene&) {});
  Launch();
  Host().StartGame();
  E().LoadScene("Next");
  // Sent after the load has finished. The script's function answers by setting the global heard,
  // which is read back from Lua next.
  Messenger::Broadcast(std::string(MessageName::MN_TEST_MSG));
  EXPECT_TRUE(Eval<bool>("heard"));
  EXPECT_TRUE(Errors().empty());
}

// Numbers the events that Received creates: "Cast1", "Cast2" and so on. A reused name would still
// carry the previous listener, whose signature may differ and whose captured local no longer
// exists.
int castEvents = 0;

// What a host listener declared with T receives from a scripted broadcast of the argument.
template <class T>
std::string Received(engine::lua::Machine& m, const std::string& luaArgument) {
  const std::string evt = "Cast" + std::to_string(++castEvents);
  // Has to be set before the script broadcasts, as this entry tells LuaMessenger which parameter
  // type to convert the Lua value to.
  LuaMessenger::MessageNameTypeMap.Set(evt, &luahost::CallbackTypeOf<T>());
  // Survives if the broadcast succeeds without reaching the listener, which keeps that case apart
  // from "error".
  std::string got = "nothing";
  // fmt writes a bool as "true", so the Boolean row expects lower case, while the String row
  // expects the "True" that the conversion from Lua produces.
  Messenger::AddListener(evt, Delegate::From<T>([&](T v) { got = fmt::format("{}", v); }));
  // The argument is pasted in as Lua source, so "1 << 40" and "'x'" are evaluated by the machine
  // before any conversion takes place.
  auto r = m.DoString(fmt::format("LuaMessenger.Broadcast('{}', {})", evt, luaArgument));
  return r.Ok() ? got : "error";
}

TEST_F(Bus, LuaNumbersReachTheDeclaredParameterTypes) {
  Launch();
  using Receiver = std::function<std::string(const std::string&)>;
  // Bridges run-time rows to compile-time types: each entry is Received instantiated for the type
  // its key names.
  std::map<std::string, Receiver> receivers = {
      {"Int32", [&](const std::string& a) { return Received<int32_t>(M(), a); }},
      {"Int64", [&](const std::string& a) { return Received<int64_t>(M(), a); }},
      {"Byte", [&](const std::string& a) { return Received<uint8_t>(M(), a); }},
      {"UInt32", [&](const std::string& a) { return Received<uint32_t>(M(), a); }},
      {"Single", [&](const std::string& a) { return Received<float>(M(), a); }},
      {"Boolean", [&](const std::string& a) { return Received<bool>(M(), a); }},
      {"String", [&](const std::string& a) { return Received<std::string>(M(), a); }},
  };
  // Columns: declared parameter type, Lua argument, what the host listener receives
  // ("error": the broadcast failed), the conversion failure logged (empty: none).
  struct Row {
    const char* type;
    const char* argument;
    const char* received;
    const char* logged;
  };
  // Halves round to the even neighbour: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2. Both 2^40 and 1
  // << 40 exceed the Int32 maximum of 2147483647, but Lua makes the first a float and the second
  // an integer, so the log names Double and Int64. Byte 256 and UInt32 -1 lie just outside their
  // ranges.
  const Row rows[] = {
      {"Int32", "7", "7", ""},
      {"Int32", "7.0", "7", ""},
      {"Int32", "2.5", "2", ""},
      {"Int32", "3.5", "4", ""},
      {"Int32", "-2.5", "-2", ""},
      {"Int32", "'12'", "12", ""},
      {"Int32", "2^40", "error", "Value was either too large or too small for an Int32. : Unknow cast type : Int32, valueObj type : Double"},
      {"Int32", "1 << 40", "error", "Value was either too large or too small for an Int32. : Unknow cast type : Int32, valueObj type : Int64"},
      {"Int32", "'x'", "error", "Input string was not in a correct format. : Unknow cast type : Int32, valueObj type : String"},
      {"Int64", "1 << 40", "1099511627776", ""},
      {"Byte", "255", "255", ""},
      {"Byte", "256", "error", "Value was either too large or too small for a Byte."},
      {"UInt32", "-1", "error", "Value was either too large or too small for a UInt32."},
      {"Single", "0.1", "0.1", ""},
      {"Single", "3", "3", ""},
      {"Boolean", "1", "true", ""},
      {"Boolean", "'False'", "false", ""},
      {"String", "7", "7", ""},
      {"String", "2.5", "2.5", ""},
      {"String", "true", "True", ""},
  };
  for (const Row& row : rows) {
    ClearErrors();
    const std::string where = std::string(row.type) + " <- " + row.argument;
    // at() throws for a type name missing from the map, so a mistyped row fails instead of being
    // skipped.
    EXPECT_EQ(receivers.at(row.type)(row.argument), row.received) << where;
    if (*row.logged) {
      EXPECT_TRUE(Logged(row.logged)) << where << ": " << (Errors().empty() ? "" : Errors()[0]);
    } else {
      // The message is built only when the expectation fails, that is when there is an error, so
      // the index is valid there.
      EXPECT_TRUE(Errors().empty()) << where << ": " << Errors()[0];
    }
  }
}

// One event with a two-argument signature carries broadcasts in both directions, and removal and
// refusal are then tried from the script side.
TEST_F(Bus, ScriptsAndHostTalkBothWays) {
  Launch();
  // The broadcast at the end passes its numbers in the opposite Lua kinds, 2.0 for the Int32 and 1
  // for the Single. The listener must see them as declared, "integer 2 float 1.0", even though
  // both ends are scripts.
  Run(R"lua(
    LuaMessenger.MessageNameTypeMap["Shot"] = LuaHelper.MakeGenericCallbackType({Engine.Types.Int32, Engine.Types.Single})
    got = {}
    onShot = LuaMessenger.CreateDelegate("Shot", function(damage, speed)
      got[#got + 1] = math.type(damage) .. " " .. damage .. " " .. math.type(speed) .. " " .. speed
    end)
    LuaMessenger.AddListener("Shot", onShot)
    LuaMessenger.Broadcast("Shot", 2.0, 1)
  )lua");
  // 0.5, like 0.25 below, is exact in a float, so the text comparisons do not depend on rounding.
  Messenger::Broadcast<int32_t, float>("Shot", 5, 0.5f);
  EXPECT_EQ(Eval<std::string>("table.concat(got, ';')"), "integer 2 float 1.0;integer 5 float 0.5");
  // A host listener hears the scripts' broadcast too.
  std::vector<std::string> host;
  Messenger::AddListener("Shot", Delegate::From<int32_t, float>([&](int32_t d, float s) { host.push_back(fmt::format("{} {}", d, s)); }));
  Run("LuaMessenger.Broadcast('Shot', 9, 0.25)");
  EXPECT_EQ(host, std::vector<std::string>{"9 0.25"});
  // After its removal the delegate is still a value the script holds and can call directly,
  // without the bus.
  Run("LuaMessenger.RemoveListener('Shot', onShot) onShot(3, 4)");
  // The one left is the host listener. The script's was removed.
  EXPECT_EQ(CountOf("Shot"), 1u);
  // Two entries came from the first two broadcasts, the third from (9, 0.25) and the fourth from
  // the direct call onShot(3, 4).
  EXPECT_EQ(Eval<int>("#got"), 4) << "heard the last broadcast, then called like a function";

  // A listener of another type is refused from scripts too.
  Run("LuaMessenger.MessageNameTypeMap['Shot2'] = LuaHelper.MakeGenericCallbackType({Engine.Types.String})");
  // The delegate takes its type from the name given to CreateDelegate, here 'Shot2' and so
  // Callback<String>, and is then offered to 'Shot', which holds Callback<Int32, Single>.
  std::string message = Fails("Messenger.AddListener('Shot', LuaMessenger.CreateDelegate('Shot2', function() end))");
  EXPECT_NE(message.find("Attempting to add listener with inconsistent signature for event type Shot. Current listeners have type "
                         "Callback<Int32, Single> and listener being added has type Callback<String>"),
            std::string::npos)
      << message;
  // The refusal reaches the script as a raised error and is not written to the error log as well.
  EXPECT_TRUE(Errors().empty());
}

// A failed scripted broadcast speaks twice: the script gets a fixed text, and the log gets the
// actual cause followed by the arguments.
TEST_F(Bus, ScriptedBroadcastFailuresAreLoggedWithTheirArgumentsAndRaised) {
  Launch();
  Run(R"lua(
    LuaMessenger.MessageNameTypeMap["F"] = LuaHelper.MakeGenericCallbackType({Engine.Types.Int32})
    LuaMessenger.AddListener("F", LuaMessenger.CreateDelegate("F", function(v) error("bad") end))
  )lua");
  // Raised for all rows, even the first, where the signature matches and the listener itself fails
  // with "bad". The cause has to be read from the log line.
  const std::string raised = "Broadcasting message \"F\" but listeners have a different signature than the broadcaster.";
  // Columns: broadcast, what the log line ends with.
  struct Row {
    const char* call;
    const char* logged;
  };
  // The first row passes the conversion and fails in the listener. The other two fail on the
  // argument count, and the log still lists every argument given with its type.
  const Row rows[] = {
      {"LuaMessenger.Broadcast('F', 5)", ": bad:arg1 = 5, typeof(arg1) = Int32"},
      {"LuaMessenger.Broadcast('F', 5, 'x')",
       "the listeners of Callback<Int32> take 1 argument(s), 2 given:arg1 = 5, typeof(arg1) = Int32, arg2 = x, typeof(arg2) = String"},
      {"LuaMessenger.Broadcast('F', 1, 2.5, true)",
       "take 1 argument(s), 3 given:arg1 = 1, typeof(arg1) = Int32, arg2 = 2.5, typeof(arg2) = Double, arg3 = true, typeof(arg3) = Boolean"},
  };
  for (const Row& row : rows) {
    ClearErrors();
    std::string message = Fails(row.call);
    EXPECT_NE(message.find(raised), std::string::npos) << row.call << ": " << message;
    // One failure must give one log line. This is an assertion because the next line indexes the
    // list.
    ASSERT_EQ(Errors().size(), 1u) << row.call;
    EXPECT_TRUE(Errors()[0].ends_with(row.logged)) << row.call << ": " << Errors()[0];
  }
}

// Both refusals return nil to the script and log the reason instead of raising: first a name with
// no registered type, then a name registered with a type that is not a callback.
TEST_F(Bus, CreateDelegateNeedsARegisteredCallableType) {
  Launch();
  EXPECT_TRUE(Eval<bool>("LuaMessenger.CreateDelegate('Nope', function() end) == nil"));
  EXPECT_EQ(Errors(), std::vector<std::string>{"You should register eventType : Nope first!"});
  ClearErrors();
  Run("LuaMessenger.MessageNameTypeMap['Plain'] = Engine.Types.Int32");
  EXPECT_TRUE(Eval<bool>("LuaMessenger.CreateDelegate('Plain', function() end) == nil"));
  EXPECT_TRUE(Logged("not a callable type : Int32"));
}

// A restart closes the Lua machine, so delegates that lead into it must leave the table while host
// listeners on the same event stay.
TEST_F(Bus, ListenersOfAClosedMachineLeaveTheBus) {
  Launch();
  int hostHeard = 0;
  Messenger::AddListener("Both", Delegate::From(Callback<>([&] { ++hostHeard; })));
  // "Both" ends up with one host and one script listener. "Lua" has a script listener alone and is
  // marked permanent.
  Run(R"lua(
    LuaMessenger.MessageNameTypeMap["Both"] = LuaHelper.MakeGenericCallbackType()
    LuaMessenger.MessageNameTypeMap["Lua"] = LuaHelper.MakeGenericCallbackType()
    LuaMessenger.AddListener("Both", LuaMessenger.CreateDelegate("Both", function() end))
    LuaMessenger.AddListener("Lua", LuaMessenger.CreateDelegate("Lua", function() end))
    Messenger.MarkAsPermanent("Lua")
  )lua");
  LoadScriptsBundle();
  Host().Restart();
  // The event goes despite its permanent mark, since its only listener belonged to the closed
  // machine.
  EXPECT_FALSE(Messenger::eventTable.Contains("Lua"));
  EXPECT_EQ(CountOf("Both"), 1u);
  // Would call into the closed machine if its delegate were still on the event.
  Messenger::Broadcast("Both");
  EXPECT_EQ(hostHeard, 1);
}

}  // namespace
