// A desktop session manager as small as a test needs: it speaks the X session
// management protocol to the programs of the session, and on SIGUSR1 ends the
// session the way a desktop does when the user logs out: every program
// registered is told to save itself for a shutdown (its data and its state,
// the user may be asked). It never sends the final "die": a program must end
// by itself once asked, as it does when the user closes it.
//
//   tivlan-test-session-manager
// prints the value for SESSION_MANAGER on the first line of standard output,
// then one line per event on standard error:
//   registered ID | saving ID | save done ID | closed ID
// and runs until SIGTERM or SIGINT.

#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

int g_wake[2] = {-1, -1};
volatile std::sig_atomic_t g_endSession = 0;
volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int signal) {
  if (signal == SIGUSR1) {
    g_endSession = 1;
  } else {
    g_stop = 1;
  }
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(g_wake[1], &byte, 1);
}

struct Client {
  SmsConn sms = nullptr;
  IceConn ice = nullptr;
  std::string id;
};

std::vector<Client*> g_clients;

void Say(const char* what, const Client& client) {
  std::fprintf(stderr, "%s %s\n", what, client.id.empty() ? "-" : client.id.c_str());
}

Status RegisterClient(SmsConn sms, SmPointer data, char* previousId) {
  auto* client = static_cast<Client*>(data);
  char* id = previousId != nullptr ? previousId : SmsGenerateClientID(sms);
  if (id == nullptr) {
    return 0;
  }
  client->id = id;
  SmsRegisterClientReply(sms, id);
  Say("registered", *client);
  if (previousId == nullptr) {
    // A new client saves its state once right away, as the protocol wants.
    SmsSaveYourself(sms, SmSaveLocal, False, SmInteractStyleNone, False);
  }
  std::free(id);
  return 1;
}

void InteractRequest(SmsConn sms, SmPointer, int) {
  SmsInteract(sms);
}

void InteractDone(SmsConn, SmPointer, Bool) {}

void SaveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}

void SaveYourselfPhase2Request(SmsConn sms, SmPointer) {
  SmsSaveYourselfPhase2(sms);
}

void SaveYourselfDone(SmsConn, SmPointer data, Bool) {
  Say("save done", *static_cast<Client*>(data));
}

void CloseConnection(SmsConn sms, SmPointer data, int count, char** reasons) {
  auto* client = static_cast<Client*>(data);
  Say("closed", *client);
  SmFreeReasons(count, reasons);
  SmsCleanUp(sms);
  client->sms = nullptr;  // its connection is closed by the loop, outside this callback
}

void SetProperties(SmsConn, SmPointer, int count, SmProp** properties) {
  for (int i = 0; i < count; ++i) {
    SmFreeProperty(properties[i]);
  }
  std::free(properties);
}

void DeleteProperties(SmsConn, SmPointer, int count, char** names) {
  for (int i = 0; i < count; ++i) {
    std::free(names[i]);
  }
  std::free(names);
}

void GetProperties(SmsConn sms, SmPointer) {
  SmsReturnProperties(sms, 0, nullptr);
}

Status NewClient(SmsConn sms, SmPointer, unsigned long* mask, SmsCallbacks* callbacks, char**) {
  auto* client = new Client;
  client->sms = sms;
  client->ice = SmsGetIceConnection(sms);
  g_clients.push_back(client);
  *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
          SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask | SmsSaveYourselfDoneProcMask |
          SmsCloseConnectionProcMask | SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask |
          SmsGetPropertiesProcMask;
  callbacks->register_client = {RegisterClient, client};
  callbacks->interact_request = {InteractRequest, client};
  callbacks->interact_done = {InteractDone, client};
  callbacks->save_yourself_request = {SaveYourselfRequest, client};
  callbacks->save_yourself_phase2_request = {SaveYourselfPhase2Request, client};
  callbacks->save_yourself_done = {SaveYourselfDone, client};
  callbacks->close_connection = {CloseConnection, client};
  callbacks->set_properties = {SetProperties, client};
  callbacks->delete_properties = {DeleteProperties, client};
  callbacks->get_properties = {GetProperties, client};
  return 1;
}

// Programs of this machine connect over its local sockets; nothing comes in
// from the network.
bool IsLocal(const char* networkId) {
  return std::strncmp(networkId, "local/", 6) == 0 || std::strncmp(networkId, "unix/", 5) == 0;
}

Bool LocalHost(char* host) {
  return host != nullptr && IsLocal(host) ? True : False;
}

void EndSession() {
  for (Client* client : g_clients) {
    if (client->sms != nullptr && !client->id.empty()) {
      Say("saving", *client);
      SmsSaveYourself(client->sms, SmSaveBoth, True, SmInteractStyleAny, False);
    }
  }
  std::fflush(stderr);
}

}  // namespace

int main() {
  if (::pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0) {
    std::perror("tivlan-test-session-manager: pipe");
    return 1;
  }
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGUSR1, SIGTERM, SIGINT}) {
    ::sigaction(signal, &action, nullptr);
  }
  char error[256] = {};
  if (!SmsInitialize("tivlan-test", "1", NewClient, nullptr, LocalHost, sizeof error, error)) {
    std::fprintf(stderr, "tivlan-test-session-manager: %s\n", error);
    return 1;
  }
  int count = 0;
  IceListenObj* listeners = nullptr;
  if (!IceListenForConnections(&count, &listeners, sizeof error, error) || count == 0) {
    std::fprintf(stderr, "tivlan-test-session-manager: %s\n", error);
    return 1;
  }
  for (int i = 0; i < count; ++i) {
    IceSetHostBasedAuthProc(listeners[i], LocalHost);
  }
  std::string local;
  for (int i = 0; i < count; ++i) {
    char* id = IceGetListenConnectionString(listeners[i]);
    if (id != nullptr && IsLocal(id)) {
      local += (local.empty() ? "" : ",") + std::string(id);
    }
    std::free(id);
  }
  std::printf("%s\n", local.c_str());
  std::fflush(stdout);

  std::vector<IceConn> connections;  // accepted, with or without a client yet
  while (g_stop == 0) {
    std::vector<pollfd> fds = {{g_wake[0], POLLIN, 0}};
    for (int i = 0; i < count; ++i) {
      fds.push_back({IceGetListenConnectionNumber(listeners[i]), POLLIN, 0});
    }
    for (IceConn ice : connections) {
      fds.push_back({IceConnectionNumber(ice), POLLIN, 0});
    }
    if (::poll(fds.data(), fds.size(), -1) < 0) {
      continue;
    }
    if ((fds[0].revents & POLLIN) != 0) {
      char bytes[16];
      while (::read(g_wake[0], bytes, sizeof bytes) > 0) {
      }
      if (g_endSession != 0) {
        g_endSession = 0;
        EndSession();
      }
    }
    std::vector<IceConn> still;
    for (std::size_t k = 0; k < connections.size(); ++k) {
      IceConn ice = connections[k];
      const pollfd& fd = fds[1 + static_cast<std::size_t>(count) + k];
      bool open = true;
      if ((fd.revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
        open = IceProcessMessages(ice, nullptr, nullptr) != IceProcessMessagesIOError;
      }
      bool cleanedUp = false;
      for (Client* client : g_clients) {
        if (client->ice != ice) {
          continue;
        }
        if (!open && client->sms != nullptr) {
          Say("closed", *client);
          SmsCleanUp(client->sms);
          client->sms = nullptr;
        }
        cleanedUp = client->sms == nullptr;
      }
      if (!open || cleanedUp) {
        for (Client* client : g_clients) {
          if (client->ice == ice) {
            client->ice = nullptr;
          }
        }
        IceSetShutdownNegotiation(ice, False);
        IceCloseConnection(ice);
        continue;
      }
      still.push_back(ice);
    }
    connections = still;
    for (int i = 0; i < count; ++i) {
      if ((fds[1 + i].revents & POLLIN) == 0) {
        continue;
      }
      IceAcceptStatus status;
      IceConn ice = IceAcceptConnection(listeners[i], &status);
      // The connection's set-up is carried out by processing its messages.
      while (ice != nullptr && IceConnectionStatus(ice) == IceConnectPending) {
        if (IceProcessMessages(ice, nullptr, nullptr) == IceProcessMessagesIOError) {
          IceCloseConnection(ice);
          ice = nullptr;
        }
      }
      if (ice != nullptr && IceConnectionStatus(ice) == IceConnectAccepted) {
        connections.push_back(ice);
      }
    }
    std::fflush(stderr);
  }
  IceFreeListenObjs(count, listeners);
  for (Client* client : g_clients) {
    delete client;
  }
  return 0;
}
