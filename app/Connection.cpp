// Port and baud rate, connect and disconnect. The lamp's brush colour is the
// connection state: clRed disconnected, anything else connected.

#include <charconv>
#include <cstdio>
#include <string>

#include "app/OpenFailureText.h"
#include "app/Texts.h"
#include "app/Unit1.h"

void TForm1::ComboBox1Change(TObject*) {
  Button4->SetEnabled(ComboBox1->ItemIndex() >= 0 && ComboBox2->ItemIndex() >= 0);
}

void TForm1::ComboBox2Change(TObject*) {
  Button4->SetEnabled(ComboBox1->ItemIndex() >= 0 && ComboBox2->ItemIndex() >= 0);
}

void TForm1::Button4Click(TObject*) {
  if (Shape1->Brush().Color() == clRed) {
    Connect();
  } else {
    Disconnect();
  }
}

void TForm1::Connect() {
  const std::string baudText = ComboBox2->Text();
  int32_t baudRate = 0;
  const char* end = baudText.data() + baudText.size();
  const auto [stop, error] = std::from_chars(baudText.data(), end, baudRate);
  // Button4 is enabled only once both lists have a choice, and the choices are numbers.
  if (ComboBox1->ItemIndex() < 0 || error != std::errc() || stop != end) {
    return;
  }

  const Exchanging working(*this);
  const int32_t comNumber = ComboBox1->ItemIndex() + 1;
  PortHandle = OpenPort(comNumber, baudRate);
  if (PortHandle == -1) {
    // The message names the cause; standard error keeps the system's own words for it.
    const OpenFailure failure = LastOpenFailure();
    std::fprintf(stderr, "%s\n", open_failure_text::LogLine(comNumber, failure).c_str());
    ShowOperatorMessage(open_failure_text::Message(comNumber, failure));
    ShowPortTargets();  // an adapter may have come or gone since the list was filled
    return;
  }

  ErrorCount = 0;
  (void)ReadStatus(nullptr, PrinterResults, 0, 0);
  if (ErrorCount > 0) {
    // The printer did not pass the check: give the port back, or every retry
    // on it would fail as busy while this handle stayed open.
    (void)ClosePort();
    PortHandle = 0;
    ShowOperatorMessage(std::string(texts::kConnectFailed));
    return;
  }

  // The buttons and lists follow once the exchange is over (ShowReady).
  Button4->SetCaption(std::string(texts::kDisconnect));
  Shape1->Brush().SetColor(clLime);
}

void TForm1::Disconnect() {
  if (ClosePort() == 0) {
    return;  // still connected; the operator may try again
  }
  ShowDisconnected();
}

void TForm1::ShowDisconnected() {
  Shape1->Brush().SetColor(clRed);
  Button4->SetCaption(std::string(texts::kConnect));
  ShowReady();
  PortHandle = 0;
  ShowPortTargets();  // the lists are usable again: show where each COM leads now
}
