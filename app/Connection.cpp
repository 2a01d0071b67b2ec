// Port and baud rate, connect and disconnect. The lamp's brush colour is the
// connection state: clRed disconnected, anything else connected.
//
// A connect whose status check hears nothing at the chosen rate tries the
// list's other rates with a short wait each, quietly, before it says
// anything: the first one the printer answers is offered in one question
// that names both rates. Only when none answers are «Таймаут» and «Ошибка
// подключения!» shown.

#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/Questions.h"
#include "app/Unit1.h"
#include "app/WindowTexts.h"
#include "job/job_port.h"
#include "text/com_name.h"

void TForm1::ComboBox1Change(TObject*) {
  Button4->SetEnabled(ComboBox1->ItemIndex() >= 0 && ComboBox2->ItemIndex() >= 0);
}

void TForm1::ComboBox2Change(TObject*) {
  Button4->SetEnabled(ComboBox1->ItemIndex() >= 0 && ComboBox2->ItemIndex() >= 0);
}

void TForm1::Button4Click(TObject*) {
  if (Shape1->Brush().Color() == clRed) {
    Connect(true);
  } else {
    Disconnect();
  }
}

void TForm1::Connect(bool mayFindRate) {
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
  const std::string com = com_name::Name(comNumber);
  const job::JobPort opened =
      job::OpenJobPort(job::PortName{comNumber, {}}, com, baudRate, job::kDefaultProbeWaitMs, {}, {},
                          job::OpenFailureWords::Window);
  PortHandle = opened.handle;
  if (opened.outcome != job::PortOpening::Open) {
    // The message names the cause; standard error keeps the system's own words for it.
    std::fprintf(stderr, "tivlan: %s\n", job::OpenFailureLogLine(com, opened).c_str());
    ShowOperatorMessage(opened.message);
    ShowPortTargets();  // an adapter may have come or gone since the list was filled
    return;
  }

  // A silence at the chosen rate is held back until the other rates have been tried.
  HoldSilence = mayFindRate;
  HeldMessage.clear();
  (void)job::StatusExchange(JobFrontEnd());
  HoldSilence = false;
  if (ErrorCount > 0) {
    // The printer did not pass the check: give the port back, or every retry
    // on it would fail as busy while this handle stayed open.
    (void)ClosePort();
    PortHandle = 0;
    const std::string held = std::exchange(HeldMessage, {});
    if (!held.empty()) {
      // Silence (and not a dead line) may be a printer set to another rate.
      const std::optional<int32_t> found = AnsweringRate(comNumber, baudRate);
      if (found) {
        OfferRate(baudRate, *found);
        return;
      }
      ShowOperatorMessage(held);
    }
    ShowOperatorMessage(std::string(i18n::Tr(texts::kConnectFailed)));
    return;
  }

  // The buttons and lists follow once the exchange is over (ShowReady).
  Button4->SetCaption(std::string(i18n::Tr(texts::kDisconnect)));
  Shape1->Brush().SetColor(clLime);
}

std::optional<int32_t> TForm1::AnsweringRate(int32_t comNumber, int32_t triedRate) {
  // The other rates of the list, in its order.
  std::vector<int32_t> rates;
  for (int item = 0; item < ComboBox2->Items().Count(); ++item) {
    const std::string text = ComboBox2->Items().Strings(item);
    int32_t rate = 0;
    const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), rate);
    if (error == std::errc() && stop == text.data() + text.size() && rate != triedRate) {
      rates.push_back(rate);
    }
  }
  // The probes are quiet: no result callback, so a rate the printer does not
  // answer is no message; the window's result stays the chosen rate's. A
  // search that finds nothing says nothing either: the chosen rate's silence is shown.
  const job::JobPort found =
      job::OpenJobPort(job::PortName{comNumber, {}}, com_name::Name(comNumber), 0,
                          job::kDefaultProbeWaitMs, {}, {}, job::OpenFailureWords::Window, rates);
  if (found.outcome != job::PortOpening::Open) {
    return std::nullopt;
  }
  (void)ClosePort();  // the connect opens the port again at the rate, once the operator agrees
  return found.baud;
}

void TForm1::OfferRate(int32_t triedRate, int32_t foundRate) {
  if (AskOperator(questions::ConnectAtRate(triedRate, foundRate), mrYes) != mrYes) {
    return;  // declined: disconnected, and nothing more to say
  }
  for (int item = 0; item < ComboBox2->Items().Count(); ++item) {
    if (ComboBox2->Items().Strings(item) == std::to_string(foundRate)) {
      ComboBox2->SetItemIndex(item);
    }
  }
  Connect(false);
}

void TForm1::Disconnect() {
  if (ClosePort() == 0) {
    return;  // still connected; the operator may try again
  }
  ShowDisconnected();
}
