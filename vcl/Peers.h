#pragma once
// The platform's side of the form library: the peers.
//
// Every control owns one peer, the platform's widget or window for it, made
// by the platform's factory for that kind of control. The library's classes
// keep every property and make every decision; a peer only shows what it is
// told and reports what the operator and the window system do, through
// TPeerEvents. vcl/qt/ and vcl/win32/ each implement these interfaces; the
// library's users never include this header.

#include <memory>
#include <string>
#include <vector>

#include "vcl/Classes.h"
#include "vcl/Graphics.h"

class TButton;
class TComboBox;
class TEdit;
class TForm;
class TGroupBox;
class TLabel;
class TShape;
class TWinControl;
enum TComboBoxStyle : uint8_t;
enum TCursor : int16_t;

struct TRect {
  int left;
  int top;
  int width;
  int height;
};

// What a control's widget does for every kind of control.
class TControlPeer : public TObject {
 public:
  // Into the parent's widget, above the widgets there; nullptr: out of every
  // parent, hidden (it is then no window of its own).
  virtual void SetParent(TControlPeer* parent) = 0;
  // Within the parent's client area; a form's: on the screen, the client area's size.
  virtual void SetBounds(const TRect& bounds) = 0;
  virtual void SetEnabled(bool enabled) = 0;
  // Enabled here and in every widget it sits in: a press would reach it.
  virtual bool Usable() const = 0;
  virtual void SetVisible(bool visible) = 0;
  // The caption, title or text; UTF-8, lines apart by "\r\n".
  virtual void SetText(const std::string& text) = 0;
  // Draws it and its children now; or soon, from the message loop.
  virtual void Repaint() = 0;
  virtual void Invalidate() = 0;

  // Keyboard focus, for the controls that take it.
  virtual void SetTabStop(bool tabStop) = 0;
  virtual void SetFocus() = 0;
  virtual bool Focused() const = 0;
  // The control its window gives the keyboard to: now, or when the window is
  // next active (the operator switched away, a message box is up).
  virtual bool HoldsFocus() const = 0;
};

class TLabelPeer : public TControlPeer {
 public:
  virtual void SetAlignment(TAlignment alignment) = 0;
};

class TEditPeer : public TControlPeer {
 public:
  // What the edit holds now (the operator may have typed).
  virtual std::string Text() const = 0;
  // What the operator types or pastes is held to that many characters; 0: no limit.
  virtual void SetMaxLength(int maxLength) = 0;
};

class TComboBoxPeer : public TControlPeer {
 public:
  virtual int Count() const = 0;
  virtual std::string Item(int index) const = 0;  // 0 .. Count() - 1
  virtual void Add(const std::string& item) = 0;  // the selection stays
  virtual void Clear() = 0;
  virtual int Selected() const = 0;  // -1: none
  virtual void Select(int index) = 0;
  // A new style may make a new widget, which keeps the items and the selection.
  virtual void SetStyle(TComboBoxStyle style) = 0;
  virtual void SetItemHeight(int height) = 0;
  // The hints of the items, by index (shorter than the items when the last have none).
  virtual void ShowHints(const std::vector<std::string>& hints) = 0;
};

// What a form's frame looks like, decided by the library from its border
// style and icons.
struct TFrameTraits {
  bool frameless;  // no frame and no caption bar at all
  bool sizeable;   // a sizing border
  bool tool;       // a small caption bar, no task bar entry
  bool dialog;     // a dialog's frame
  bool systemMenu;
  bool closeButton;
  bool minimizeButton;
  bool maximizeButton;
  bool helpButton;
};

class TFormPeer : public TControlPeer {
 public:
  virtual void SetFrame(const TFrameTraits& frame) = 0;
  virtual void SetColor(TColor color) = 0;
  // The primary screen, or the whole desktop over every screen.
  virtual TRect ScreenArea(bool wholeDesktop) const = 0;
  // The size of the window with its frame, for placing it.
  virtual TRect FrameBounds() const = 0;
  virtual void Show() = 0;
  // Raised above the other windows, with the keyboard.
  virtual void Activate() = 0;
  // Closes the window as the platform does (the form's CloseAsked then allows it).
  virtual void Close() = 0;
  // Tab visits these in this order.
  virtual void SetTabOrder(const std::vector<TWinControl*>& chain) = 0;
};

class TApplicationPeer : public TObject {
 public:
  // Starts the windowing: style, font, palette, the close routes. Again: nothing.
  virtual void Initialize() = 0;
  // Runs the message loop until Quit.
  virtual void RunLoop() = 0;
  virtual void Quit() = 0;
  // Handles the messages that wait; false when one of them ends the application.
  virtual bool ProcessMessages() = 0;
  // Calls TPeerEvents::DeliverClose from the message loop soon.
  virtual void PostDeliverClose() = 0;
  // Calls TPeerEvents::RunAfterFirstPaint from the message loop soon, once
  // what waits now (the rest of a paint, its flush to the screen) is done.
  virtual void PostAfterFirstPaint() = 0;
  virtual bool SetIcon(const std::string& name) = 0;
  // The error report: a modal box with an error icon.
  virtual void ShowError(const std::string& text, const std::string& title) = 0;
};

// The platform's factories and what it tells of itself.
namespace vcl_platform {

std::unique_ptr<TFormPeer> MakePeer(TForm& form);
std::unique_ptr<TLabelPeer> MakePeer(TLabel& label);
std::unique_ptr<TControlPeer> MakePeer(TGroupBox& box);
std::unique_ptr<TEditPeer> MakePeer(TEdit& edit);
std::unique_ptr<TControlPeer> MakePeer(TButton& button);
std::unique_ptr<TComboBoxPeer> MakePeer(TComboBox& combo);
std::unique_ptr<TControlPeer> MakePeer(TShape& shape);
std::unique_ptr<TApplicationPeer> MakeApplicationPeer(int argc, char** argv);

// The path of the program's file, UTF-8.
std::string ProgramPath(int argc, char** argv);
// Shows the cursor over every window of the application at once.
void ShowCursor(TCursor cursor);
// A system colour (clBtnFace, clWindowText) as the platform's palette has it.
TRgb SystemColor(TColor color);

}  // namespace vcl_platform

// What the peers report, passed on to the library's objects.
struct TPeerEvents {
  static void Activated(TForm& form);
  // The window system asks the form to close; true: it may close now (Close asked).
  static bool CloseAsked(TForm& form);
  // The window has closed.
  static void Closed(TForm& form);
  // Asked from elsewhere (the session's end, a close under a modal box).
  static void CloseRequested(TForm& form);
  // A termination signal: the program ends, its message boxes closed first
  // (TApplication::Ending); form is the main form, nullptr when there is none.
  static void EndRequested(TForm* form);
  // The session ends: the form's close runs now, unless a handler runs.
  static void SessionEnds(TForm& form);
  // Runs the close that waits.
  static void DeliverClose();
  // The form's window was drawn (each time it is).
  static void Painted(TForm& form);
  // Runs the work that waited for the main form's first paint.
  static void RunAfterFirstPaint();
  static void Clicked(TButton& button);
  static void Changed(TComboBox& combo);
  // The operator changed the edit's text.
  static void Edited(TEdit& edit);
};

// Where a shape goes in a control of that size: squares and circles take the
// shorter side and sit in the middle; the box is the pixels the outline covers.
struct TShapeBox {
  TRect box;
  int side;  // the shorter side of the control
};
TShapeBox ShapeBoxOf(int width, int height, bool square);
