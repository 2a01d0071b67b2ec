#pragma once
// The tool's one window: eight header lines, port and baud rate, connect,
// write, read and close. Its controls and their places are the layout table
// in Unit1Layout; the handlers are in Unit1.cpp (close, the platform's close
// requests, activation, results, the port list's tooltips), Connection.cpp
// (port, baud rate, connect) and HeaderLines.cpp (write, read); both of the
// latter run their exchanges through JobRunner.cpp (the job's front end, the
// exchange scope, the states the window returns to), which calls neither.

#include <cstdint>
#include <optional>
#include <string>

#include "app/BusyWindow.h"
#include "app/LineMarks.h"
#include "job/account.h"
#include "job/job.h"
#include "link/link.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"

class TForm1 : public TForm {
 public:
  // The controls, created by the constructor from the layout table.
  TGroupBox* GroupBox1 = nullptr;
  TEdit* Edit1 = nullptr;
  TEdit* Edit2 = nullptr;
  TEdit* Edit3 = nullptr;
  TEdit* Edit4 = nullptr;
  TEdit* Edit5 = nullptr;
  TEdit* Edit6 = nullptr;
  TGroupBox* GroupBox2 = nullptr;
  TEdit* Edit7 = nullptr;
  TEdit* Edit8 = nullptr;
  TButton* Button1 = nullptr;
  TButton* Button2 = nullptr;
  TComboBox* ComboBox1 = nullptr;
  TLabel* Label1 = nullptr;
  TButton* Button3 = nullptr;
  TComboBox* ComboBox2 = nullptr;
  TButton* Button4 = nullptr;
  TShape* Shape1 = nullptr;
  TLabel* Label2 = nullptr;

  void Button1Click(TObject* sender);     // close, closing a port marked open first
  void Button2Click(TObject* sender);     // write the eight lines into the printer
  void Button3Click(TObject* sender);     // read the eight lines from the printer
  void Button4Click(TObject* sender);     // connect or disconnect
  void ComboBox1Change(TObject* sender);  // port chosen
  void ComboBox2Change(TObject* sender);  // baud rate chosen
  void FormActivate(TObject* sender);
  // The window manager's close button, Alt+F4, the end of the session or a
  // termination signal: closes as Button1 does, the port given back first.
  void FormClose(TObject* sender);
  // The operator changed the text of one of the eight edits.
  void EditChange(TObject* sender);

  // The result last handed to PrinterResults; its texts live in the link's
  // buffers until the next exchange starts.
  RetData LastResult{};
  // 0: no port marked open; -1 after a port that failed to open.
  int32_t PortHandle = 0;
  // Errors PrinterResults reported since a handler last set it to 0.
  int32_t ErrorCount = 0;
  // While set, PrinterResults keeps the message of a silence (no reply, the
  // line not lost) in HeldMessage instead of showing it, and counts it as
  // ever: the connect tries the other rates before it tells of the silence.
  bool HoldSilence = false;
  std::string HeldMessage;

  explicit TForm1(TComponent* owner);

  // Each item of the port list shows, as its tooltip, the device its COM
  // leads to; the window shows them once it is first on the screen
  // (CreateMainWindow), and again whenever the lists become usable.
  void ShowPortTargets();

 private:
  // While one lives the window talks to the printer: every button and list
  // is drawn disabled and the busy cursor shows. When the last one goes,
  // the controls show the state the window is in then (ShowReady), and the
  // keyboard focus goes back where it was (GiveFocusBack).
  class Exchanging {
   public:
    explicit Exchanging(TForm1& form);
    ~Exchanging();
    Exchanging(const Exchanging&) = delete;
    Exchanging& operator=(const Exchanging&) = delete;

   private:
    TForm1& form_;
    std::optional<BusyWindow> busy_;
  };
  // The buttons and lists as the connection state has them; nothing while an exchange runs.
  void ShowReady();
  // The focus to the control that had it when the first exchange scope
  // began, when it is enabled now; else to Button4, else to Button1. No
  // edit's text is selected by it.
  void GiveFocusBack();
  // mayFindRate: a silent printer has the other rates tried.
  void Connect(bool mayFindRate);
  // After no answer at triedRate: the status check at each other rate of the
  // list, quietly, with a short wait; the first the printer answers, its
  // port closed again, or none.
  std::optional<int32_t> AnsweringRate(int32_t comNumber, int32_t triedRate);
  // The one question naming both rates; «Да» chooses foundRate in the list
  // and connects at it, «Нет» leaves the window disconnected.
  void OfferRate(int32_t triedRate, int32_t foundRate);
  void Disconnect();
  // The eight edits in header item order.
  TEdit* Line(int item) const;
  // What the eight edits show now.
  LineMarks::Texts EditTexts() const;
  // The controls as the disconnected state shows them; PortHandle 0.
  void ShowDisconnected();
  // The window as the job's front end: PrinterResults gets every result, and
  // an exchange failed when the error count says so.
  job::FrontEnd JobFrontEnd();
  // The exchanges of a write (with its read-back) and a read; each returns
  // what the operator is to be told once they are over ("" for nothing).
  std::string WriteLines(const job::EightLines& lines);
  std::string ReadLines();
  // After an error while writing or reading lines: gives the port back and
  // shows the disconnected state (every edit keeps its text).
  void StopAfterLineError();

  LineMarks marks_;
  int exchanging_ = 0;                 // Exchanging scopes alive
  TWinControl* focusBefore_ = nullptr;  // the focus when the first of them began
};

// The window and its result callback are exported under these plain names
// (C linkage: no compiler's name decoration), so that another program finds
// them with dlsym or GetProcAddress.
extern "C" TForm1* Form1;

// The result callback of every exchange the window starts: keeps the record,
// shows the first error's message (or holds a silence's: HoldSilence) and counts it.
extern "C" void PrinterResults(RetData& result);
