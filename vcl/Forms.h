#pragma once
// Forms and the application object.
//
// A program starts like this:
//   TApplication application(argc, argv);
//   Application->Initialize();
//   Application->CreateForm(Form1);   // the first form created is the main form
//   Application->Run();               // until the main form closes or Terminate
// The application object owns its forms and destroys them before the
// platform's own application state goes, at the end of its scope.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vcl/Controls.h"
#include "vcl/Graphics.h"

enum TFormBorderStyle : uint8_t { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };

// The caption bar's buttons, as a set of bits.
enum TBorderIcon : uint8_t { biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8 };
using TBorderIcons = uint8_t;

enum TPosition : uint8_t { poDesigned, poDesktopCenter, poScreenCenter };

class TApplicationPeer;
class TFormPeer;

class TForm : public TWinControl {
 public:
  explicit TForm(TComponent* owner);
  ~TForm() override;

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  int ClientWidth() const { return Width(); }
  int ClientHeight() const { return Height(); }
  void SetClientWidth(int width) { SetBounds(Left(), Top(), width, Height()); }
  void SetClientHeight(int height) { SetBounds(Left(), Top(), Width(), height); }
  // A form's bounds: left and top are the position on the screen; width and
  // height are the client area's. Fixed-size border styles fix that size.
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  void SetBorderStyle(TFormBorderStyle style);
  void SetBorderIcons(TBorderIcons icons);
  void SetPosition(TPosition position) { position_ = position; }
  // Runs when the form becomes the application's active form; switching to
  // another program and back, or closing a message box, does not run it.
  void SetOnActivate(TNotifyEvent handler) { onActivate_ = std::move(handler); }

  // Runs when the platform asks the form to close: the window's close button,
  // Alt+F4, the end of the desktop session, a termination signal. It runs
  // once no event handler and no message box is running, never inside one;
  // a request made meanwhile waits for that and is never lost. Without a
  // handler the form closes; with one, the handler decides (it calls Close).
  const TNotifyEvent& OnClose() const { return onClose_; }
  void SetOnClose(TNotifyEvent handler) { onClose_ = std::move(handler); }

  // Shows the form: placed as Position says, the focus on the first control in tab order.
  void Show();
  // The control of the form that has the keyboard focus, or gets it back when
  // the form is next active; nullptr when none has. A control that is
  // disabled loses it (the platform moves it on): a handler that disables
  // controls while it works keeps this first and gives the focus back after.
  TWinControl* ActiveControl() const;
  // Hides the form; closing the main form ends the application. Does not run OnClose.
  void Close();

 protected:
  void TabOrderChanged() override;

 private:
  friend struct TPeerEvents;
  friend class TApplication;
  TFormPeer& FormPeer() const;
  // The peer reports that the platform activated the window, or asks it to
  // close (true when the window may close at once: Close asked for it).
  void Activated();
  bool CloseAsked();
  // The window has closed.
  void Closed();
  // The platform drew the window.
  void Painted();
  void ApplyFrame();

  std::string caption_;
  TColor color_ = clBtnFace;
  TFormBorderStyle borderStyle_ = bsSizeable;
  TBorderIcons borderIcons_ = biSystemMenu | biMinimize | biMaximize;
  TPosition position_ = poDesigned;
  TNotifyEvent onActivate_;
  TNotifyEvent onClose_;
  bool closing_ = false;  // inside Close
};

enum TCursor : int16_t { crDefault = 0, crHourGlass = -11 };

// The screen: the cursor shown over every window of the application.
class TScreen {
 public:
  TCursor Cursor() const { return cursor_; }
  // crHourGlass shows the platform's busy cursor at once, and keeps it while
  // no message loop runs; crDefault gives every window its own cursor back.
  void SetCursor(TCursor cursor);

 private:
  TCursor cursor_ = crDefault;
};

extern TScreen* Screen;

class TApplication : public TComponent {
 public:
  // argc and argv must outlive the object. Becomes the global Application
  // until it is destroyed, when the one it stood in for comes back (tests
  // give each case an application object of its own this way).
  TApplication(int argc, char** argv);
  ~TApplication() override;

  // Whether a display can be opened for windows; when not, why, in one line.
  // Needs no application object, and opens no window.
  static bool DisplayAvailable(std::string& why);

  // Starts the platform's windowing: style, font, palette. Safe to call again.
  void Initialize();

  // Creates a form owned by the application and stores it in reference; the
  // first form created becomes the main form.
  template <class T>
  void CreateForm(T*& reference) {
    Initialize();
    T* form = new T(this);
    reference = form;
    FormCreated(form);
  }

  // Shows the main form and runs the message loop until the main form
  // closes or Terminate is called. Returns at once once terminated.
  void Run();
  // Ends the message loop once the running handler returns.
  void Terminate();
  bool Terminated() const { return terminated_; }
  // Handles the events that are waiting, then returns.
  void ProcessMessages();

  // The standard report of an exception: its message in a modal box with an
  // error icon, captioned with the title.
  void ShowException(const std::exception& error);

  // The icon of every window and message box: an icon that the program's
  // build gave this name (vcl_add_icon in CMake). False when it has none.
  bool SetIcon(const std::string& name);

  // Runs work once, from the message loop, right after the main form is
  // first drawn on the screen (soon, when it has been drawn already): for what
  // the first sight of the window does not need. Work that is still waiting
  // when the application ends is dropped.
  void AfterFirstPaint(std::function<void()> work);

  // The program file's name without its extension, unless set.
  const std::string& Title() const { return title_; }
  void SetTitle(std::string title) { title_ = std::move(title); }

  TForm* MainForm() const { return mainForm_; }
  TForm* ActiveForm() const { return activeForm_; }

  // A termination signal asked the program to end: the message box or
  // question open then closes (a question as «Нет»), and every one shown
  // until the main form's close has run closes at once; the close itself
  // runs once the handler that showed it returns, as every close does.
  bool Ending() const { return ending_; }

 private:
  friend class TForm;
  friend struct TPeerEvents;
  friend class TEventScope;
  void FormCreated(TForm* form);
  bool FormActivated(TForm* form);  // true when it was not the active form before
  void FormDestroyed(TForm* form);
  // The platform asks form to close: OnClose runs (or the form closes) as
  // soon as no handler or message box runs.
  void CloseRequested(TForm* form);
  // The program is to end (Ending): form's close as for CloseRequested,
  // with the message boxes closed, so that nobody has to answer them first.
  void EndRequested(TForm* form);
  // Runs the close that waits, when nothing runs; the platform calls it
  // again and again from its loop (PostDeliverClose) until it is done.
  void DeliverClose();
  void FormPainted(TForm* form);
  // Runs the work waiting for the main form's first paint; the platform
  // calls it from its loop (PostAfterFirstPaint).
  void RunAfterFirstPaint();

  std::unique_ptr<TApplicationPeer> platform_;
  std::string title_;
  TForm* mainForm_ = nullptr;
  TForm* activeForm_ = nullptr;
  bool terminated_ = false;
  bool ending_ = false;
  bool running_ = false;  // inside Run's message loop
  int busy_ = 0;          // event handlers and message boxes running now
  TForm* closeWaiting_ = nullptr;
  bool mainFormPainted_ = false;
  std::vector<std::function<void()>> afterFirstPaint_;
  TApplication* previous_;
};

// The one application object, while it exists; else nullptr.
extern TApplication* Application;

// While it exists, an event handler or a modal message box runs: a close
// the platform asks for waits until the last such scope ends.
class TEventScope {
 public:
  TEventScope();
  ~TEventScope();
  TEventScope(const TEventScope&) = delete;
  TEventScope& operator=(const TEventScope&) = delete;

 private:
  TApplication* application_;
};

// Runs handler (when set) for sender inside an event scope.
void FireEvent(const TNotifyEvent& handler, TObject* sender);
