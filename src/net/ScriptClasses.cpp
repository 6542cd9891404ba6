#include "net/ScriptClasses.h"

#include "engine/reflect/ClassBuilder.h"
#include "net/http/GameHttpTool.h"
#include "net/http/HttpHandle.h"
#include "net/http/HttpSender.h"
#include "net/http/ParamDictionary.h"
#include "net/SocketScriptClasses.h"
#include "net/tcp/TcpScriptClasses.h"

namespace net {

namespace {

// Signed HTTP calls to the game server.
void RegisterHttpClasses() {
  using engine::reflect::Register;
  Register<http::ParamDictionary>();
  Register<http::HttpHandle>();
  Register<http::HttpSender>();
  Register<http::GameHttpTool>();
}

}  // namespace

// One line per part of the library; each part registers its own classes.
void RegisterNetScriptClasses() {
  RegisterHttpClasses();
  RegisterNetSocketScriptClasses();
  tcp::RegisterTcpScriptClasses();
}

}  // namespace net
