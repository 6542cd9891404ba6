// The script-visible surface of the TCP connection (Networks).

#include <memory>
#include <string>

#include "engine/reflect/ClassBuilder.h"
#include "net/tcp/AddressFamily.h"
#include "net/tcp/ESocketError.h"
#include "net/tcp/IPv6SupportMidleware.h"
#include "net/tcp/KrNetworkBase.h"
#include "net/tcp/KrNetworkEvt.h"
#include "net/tcp/KrSemaphore.h"
#include "net/tcp/KrTcpNetwork.h"
#include "net/tcp/MessageQueue.h"
#include "net/tcp/SOCKSTAT.h"
#include "net/tcp/TcpScriptClasses.h"

namespace Networks {

// Gives scripts the same constants the C++ side reports. In KrTcpNetwork, ERROR_1 and ERROR_2 come
// from the send loop, for a disposed object and for other failures; ERROR_3 and ERROR_4 make the
// same distinction for a connect.
void ESocketError::Bind(engine::reflect::ClassBuilder<ESocketError>& c) {
  c.Namespace("Networks").Doc("The result codes of connection events; where each is raised says what it means.");
  c.Constant("NORMAL", NORMAL).Constant("ERROR_1", ERROR_1).Constant("ERROR_2", ERROR_2);
  c.Constant("ERROR_3", ERROR_3).Constant("ERROR_4", ERROR_4).Constant("ERROR_5", ERROR_5);
}

void KrNetworkEvt::Bind(engine::reflect::ClassBuilder<KrNetworkEvt>& c) {
  c.Namespace("Networks").Doc("A connection event waiting for the main thread. A copy.");
  // A raw pointer: holding the event does not keep the connection alive.
  c.Field("sender", &KrNetworkEvt::sender);
  c.Field("result", &KrNetworkEvt::result);
  c.Field("msg", &KrNetworkEvt::msg);
  c.Field("evtHandle", &KrNetworkEvt::evtHandle);
}

// Binds the interface shared by all connections and no constructor, as the class is abstract. The
// method pointers name virtual functions where the class has them, so a call on a KrTcpNetwork
// through this table reaches its overrides.
void KrNetworkBase::Bind(engine::reflect::ClassBuilder<KrNetworkBase>& c) {
  using B = KrNetworkBase;
  c.Namespace("Networks").Doc(
      "A long-lived connection to a game server. Nothing reaches the callbacks until UpdateNetwork, called once per "
      "frame: first the received messages, then the connection events.");
  // The event callbacks are read by the connection's threads: set through the locked field.
  c.Property(
       "OnConnect", [](B& n) { return n.OnConnect.Get(); }, [](B& n, KrNetworkEvtHandle h) { n.OnConnect = std::move(h); })
      .Doc("function(sender, result, msg): the outcome of a connection attempt (0 connected, -3 or -4 failed)");
  // Get returns a copy made under the field's lock, so a script that reads the callback never
  // holds a reference to one being replaced.
  c.Property(
       "OnClosed", [](B& n) { return n.OnClosed.Get(); }, [](B& n, KrNetworkEvtHandle h) { n.OnClosed = std::move(h); })
      .Doc("function(sender, result, msg): the end of a connection (-1 .. -5)");
  // A plain field without a lock, unlike the two above: received messages are handed over on the
  // main thread, so it must be set there too.
  c.Field("ReceivePkgHandle", &B::ReceivePkgHandle)
      .Doc("function(bytes): one received payload; the array goes back to the pool after the call, copy to keep it");
  c.Method("SetHostPort", &B::SetHostPort).Params({"ip", "port"});
  c.Method("Connect", &B::Connect).Doc("closes any previous connection, then connects; the outcome comes as OnConnect");
  c.Method("IsConnect", &B::IsConnect);
  // The array passes to the connection with this call, so a script must not change or reuse it
  // afterwards: the send thread may be reading it, or the pool may have given it out again.
  c.Method("SendMessage", &B::SendMessage)
      .Params({"msgObj"})
      .Doc("a whole frame (4-byte little-endian length, then the payload) from the pool; the connection returns it");
  c.Method("UpdateNetwork", &B::UpdateNetwork).Doc("main thread, once per frame: delivers messages, then events");
  // A connect starts the threads by itself and closing stops them.
  c.Method("StartAllThread", &B::StartAllThread);
  c.Method("StopAllThread", &B::StopAllThread);
  c.Method("Close", &B::Close).Doc("OnClosed -5 \"Disconnected!\"; nothing when there is no socket");
  c.Method("Dispose", &B::Dispose);
  c.HotfixTypes<std::shared_ptr<TcpSocket>>();  // the socket's own methods, unbound
}

// Adds just a constructor to what the base binding offers, since Connect, SendMessage and the
// others are bound there.
void KrTcpNetwork::Bind(engine::reflect::ClassBuilder<KrTcpNetwork>& c) {
  c.Base<KrNetworkBase>().Namespace("Networks").Doc(
      "The TCP connection: frames of a 4-byte little-endian signed payload length and the payload, both ways.");
  // Built as a shared_ptr, so the destructor, which joins the threads, runs when the last owner
  // lets go. maxReceiveBuffer must leave room for the 4 length bytes: a payload of 1000 bytes
  // needs at least 1004.
  c.Constructor([](int maxBytesOnceSent, int maxReceiveBuffer) {
     return std::make_shared<KrTcpNetwork>(maxBytesOnceSent, maxReceiveBuffer);
   }).Params({"maxBytesOnceSent", "maxReceiveBuffer"});
}

void MessageQueue::Bind(engine::reflect::ClassBuilder<MessageQueue>& c) {
  c.Namespace("Networks").Doc("A locked list of byte arrays handed from one thread to another.");
  c.Constructor([](int capacity) { return std::make_shared<MessageQueue>(capacity); }).Params({"capacity"});
  // MoveTo fills a vector passed by reference; the type is listed here although the method itself
  // is not offered to scripts.
  c.HotfixTypes<std::vector<std::shared_ptr<CustomDataStruct::ByteArray>>&>();  // MoveTo, unbound
  c.Method("Add", &MessageQueue::Add).Params({"o"});
  c.Method("Empty", &MessageQueue::Empty);
  // A snapshot: another thread may add or take messages before the caller acts on the number.
  c.Method("Count", &MessageQueue::Count);
  c.Method("Dispose", &MessageQueue::Dispose).Doc("returns the queued arrays to the pool, once");
}

void KrSemaphore::Bind(engine::reflect::ClassBuilder<KrSemaphore>& c) {
  c.Namespace("Networks").Doc("A counting semaphore.");
  c.Constructor([] { return std::make_shared<KrSemaphore>(); });
  // The casts choose between overloads, as the bare name would be ambiguous. Both forms are bound
  // under one name, and the form without arguments stands for a count of 1.
  c.Method("WaitResource", static_cast<void (KrSemaphore::*)()>(&KrSemaphore::WaitResource));
  // Blocks the calling thread until enough units exist, so a script that waits on the main thread
  // also holds up the frame.
  c.Method("WaitResource", static_cast<void (KrSemaphore::*)(int)>(&KrSemaphore::WaitResource)).Params({"count"});
  c.Method("ProduceResrouce", static_cast<void (KrSemaphore::*)()>(&KrSemaphore::ProduceResrouce));
  c.Method("ProduceResrouce", static_cast<void (KrSemaphore::*)(int)>(&KrSemaphore::ProduceResrouce)).Params({"count"});
}

}  // namespace Networks

namespace net::tcp {

void IPv6SupportMidleware::Bind(engine::reflect::ClassBuilder<IPv6SupportMidleware>& c) {
  c.Doc("The address-family step before a connect; this platform answers IPv4 with the host as given.");
  // The C++ function fills its last two parameters by reference, as DoConnect uses it; scripts
  // pass the first two and get the others as return values.
  c.Static("getIPType", &IPv6SupportMidleware::getIPType)
      .Params({"serverIp", "serverPorts"})
      .Doc("returns newServerIp and mIPType");
}

// Registers the script types of the connection. The classes bring their own Bind functions, while
// the two enums are described in place, because an enum cannot have member functions.
void RegisterTcpScriptClasses() {
  using namespace Networks;
  using engine::reflect::Register;
  using engine::reflect::RegisterEnum;
  RegisterEnum<SOCKSTAT>([](engine::reflect::EnumBuilder<SOCKSTAT>& e) {
    e.Name("SOCKSTAT").Namespace("Networks").Doc("The state of a connection.");
    // Each state is listed by hand, so one added to SOCKSTAT needs a line here before scripts can
    // name it.
    e.Value("CLOSED", SOCKSTAT::CLOSED).Value("CONNECTING", SOCKSTAT::CONNECTING).Value("CONNECTED", SOCKSTAT::CONNECTED);
  });
  RegisterEnum<AddressFamily>([](engine::reflect::EnumBuilder<AddressFamily>& e) {
    e.Name("AddressFamily").Namespace("Networks").Doc("The address family a connection's socket is made for.");
    e.Value("IPv4", AddressFamily::IPv4).Value("IPv6", AddressFamily::IPv6);
  });
  Register<ESocketError>();
  Register<KrNetworkEvt>();
  // The base is registered ahead of KrTcpNetwork, whose Bind refers to it.
  Register<KrNetworkBase>();
  Register<KrTcpNetwork>();
  Register<MessageQueue>();
  Register<KrSemaphore>();
  Register<IPv6SupportMidleware>();
}

}  // namespace net::tcp
