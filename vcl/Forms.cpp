// Forms, the screen and the application object. The application keeps
// track of its main form and of the form that is active; a form runs its
// activation event once per becoming active, and closing the main form ends
// the application. A close that the platform asks for waits until no event
// handler and no message box runs, so that it never cuts into the middle of
// a handler's work (an exchange with a device, say).

#include "vcl/Forms.h"

#include <algorithm>

#include "vcl/MessageBox.h"
#include "vcl/Peers.h"

TApplication* Application = nullptr;

namespace {

// The border style's and icons' frame: fixed-size styles have no sizing
// border; a tool window has a small caption bar and, without a system menu,
// no buttons on it at all; only a dialog has a help button, and a dialog or
// a tool window never minimizes or maximizes.
TFrameTraits FrameOf(TFormBorderStyle style, TBorderIcons icons) {
  const bool tool = style == bsToolWindow || style == bsSizeToolWin;
  const bool dialog = style == bsDialog;
  const bool systemMenu = style != bsNone && (icons & biSystemMenu) != 0;
  const bool boxes = systemMenu && !tool && !dialog;
  return {.frameless = style == bsNone,
          .sizeable = style == bsSizeable || style == bsSizeToolWin,
          .tool = tool,
          .dialog = dialog,
          .systemMenu = systemMenu,
          .closeButton = systemMenu,
          .minimizeButton = boxes && (icons & biMinimize) != 0,
          .maximizeButton = boxes && (icons & biMaximize) != 0,
          .helpButton = systemMenu && dialog && (icons & biHelp) != 0};
}

// The file's name without its folder and its extension.
std::string TitleOf(const std::string& path) {
  std::string name = path.substr(path.find_last_of("\\/") + 1);
  const std::size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) {
    name.erase(dot);
  }
  return name;
}

TScreen theScreen;

// The control at or below holder that its window gives the keyboard to.
TWinControl* HolderOfFocus(const TWinControl& holder) {
  for (int index = 0; index < holder.ControlCount(); ++index) {
    if (auto* control = dynamic_cast<TWinControl*>(holder.Control(index)); control != nullptr) {
      if (control->Peer().HoldsFocus()) {
        return control;
      }
      if (TWinControl* inner = HolderOfFocus(*control); inner != nullptr) {
        return inner;
      }
    }
  }
  return nullptr;
}

}  // namespace

TScreen* Screen = &theScreen;

void TScreen::SetCursor(TCursor cursor) {
  if (cursor == cursor_) {
    return;
  }
  cursor_ = cursor;
  vcl_platform::ShowCursor(cursor);
}

// ---- TForm

TForm::TForm(TComponent* owner) : TWinControl(owner, vcl_platform::MakePeer(*this), false) {
  SetVisible(false);
  SetColor(color_);
  ApplyFrame();
}

TForm::~TForm() {
  // The controls go first, while the form's widget still holds theirs.
  DestroyComponents();
  if (Application != nullptr) {
    Application->FormDestroyed(this);
  }
}

TFormPeer& TForm::FormPeer() const {
  return static_cast<TFormPeer&>(Peer());
}

void TForm::SetCaption(const std::string& caption) {
  caption_ = caption;
  Peer().SetText(caption);
}

void TForm::SetColor(TColor color) {
  color_ = color;
  FormPeer().SetColor(color);
}

void TForm::SetBorderStyle(TFormBorderStyle style) {
  borderStyle_ = style;
  ApplyFrame();
}

void TForm::SetBorderIcons(TBorderIcons icons) {
  borderIcons_ = icons;
  ApplyFrame();
}

void TForm::ApplyFrame() {
  FormPeer().SetFrame(FrameOf(borderStyle_, borderIcons_));
  SetBounds(Left(), Top(), Width(), Height());  // the frame around the client area changed
}

void TForm::Show() {
  if (position_ != poDesigned) {
    const TRect area = FormPeer().ScreenArea(position_ == poDesktopCenter);
    const TRect frame = FormPeer().FrameBounds();
    SetBounds(area.left + (area.width - frame.width) / 2, area.top + (area.height - frame.height) / 2,
              Width(), Height());
  }
  SetVisible(true);
  FormPeer().Show();
  const auto chain = TabChain();
  const auto first = std::find_if(chain.begin(), chain.end(),
                                  [](const TWinControl* c) { return c->Enabled() && c->Visible(); });
  if (first != chain.end()) {
    (*first)->SetFocus();
  }
  FormPeer().Activate();
}

TWinControl* TForm::ActiveControl() const {
  return HolderOfFocus(*this);
}

void TForm::Close() {
  closing_ = true;
  FormPeer().Close();
  closing_ = false;
}

void TForm::TabOrderChanged() {
  FormPeer().SetTabOrder(TabChain());
}

void TForm::Activated() {
  if (Application != nullptr && !Application->FormActivated(this)) {
    return;
  }
  FireEvent(onActivate_, this);
}

bool TForm::CloseAsked() {
  if (closing_) {
    return true;
  }
  if (Application != nullptr) {
    Application->CloseRequested(this);
    return false;
  }
  return onClose_ == nullptr;
}

void TForm::Painted() {
  if (Application != nullptr) {
    Application->FormPainted(this);
  }
}

void TForm::Closed() {
  SetVisible(false);
  if (Application != nullptr && Application->MainForm() == this) {
    Application->Terminate();
  }
}

// ---- TApplication

TApplication::TApplication(int argc, char** argv)
    : TComponent(nullptr),
      platform_(vcl_platform::MakeApplicationPeer(argc, argv)),
      title_(TitleOf(vcl_platform::ProgramPath(argc, argv))),
      previous_(Application) {
  Application = this;
}

TApplication::~TApplication() {
  DestroyComponents();
  platform_.reset();
  if (Application == this) {
    Application = previous_;
  }
}

void TApplication::Initialize() {
  platform_->Initialize();
}

void TApplication::Run() {
  Initialize();
  if (terminated_) {
    return;
  }
  if (mainForm_ != nullptr) {
    mainForm_->Show();
  }
  if (terminated_) {
    return;
  }
  running_ = true;
  platform_->RunLoop();
  running_ = false;
  terminated_ = true;
  // The loop ended from outside (the desktop session ends): a close that waits runs now.
  DeliverClose();
}

void TApplication::Terminate() {
  terminated_ = true;
  // Only a running loop is told: told before, the platform would end the
  // next message box at once. Run, not yet looping, sees terminated_.
  if (running_) {
    platform_->Quit();
  }
}

void TApplication::ProcessMessages() {
  if (!platform_->ProcessMessages()) {
    terminated_ = true;
  }
}

void TApplication::ShowException(const std::exception& error) {
  std::string text = error.what();
  // The report ends its text with a full stop.
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') {
    text += '.';
  }
  Initialize();
  const TEventScope scope;
  platform_->ShowError(text, title_);
}

bool TApplication::SetIcon(const std::string& name) {
  Initialize();
  return platform_->SetIcon(name);
}

void TApplication::AfterFirstPaint(std::function<void()> work) {
  afterFirstPaint_.push_back(std::move(work));
  if (mainFormPainted_) {
    platform_->PostAfterFirstPaint();
  }
}

void TApplication::FormPainted(TForm* form) {
  if (form != mainForm_ || mainFormPainted_) {
    return;
  }
  mainFormPainted_ = true;
  if (!afterFirstPaint_.empty()) {
    platform_->PostAfterFirstPaint();
  }
}

void TApplication::RunAfterFirstPaint() {
  // Work given meanwhile waits for the next call.
  std::vector<std::function<void()>> waiting;
  waiting.swap(afterFirstPaint_);
  for (const std::function<void()>& work : waiting) {
    const TEventScope scope;
    work();
  }
}

void TApplication::FormCreated(TForm* form) {
  if (mainForm_ == nullptr) {
    mainForm_ = form;
  }
}

bool TApplication::FormActivated(TForm* form) {
  if (activeForm_ == form) {
    return false;
  }
  activeForm_ = form;
  return true;
}

void TApplication::CloseRequested(TForm* form) {
  closeWaiting_ = form;
  if (busy_ == 0) {
    platform_->PostDeliverClose();
  }
}

void TApplication::EndRequested(TForm* form) {
  ending_ = true;
  if (form != nullptr) {
    CloseRequested(form);
  } else {
    Terminate();
  }
  EndMessageBoxes();  // each returns into its caller, whose scope then lets the close run
}

void TApplication::DeliverClose() {
  if (busy_ != 0 || closeWaiting_ == nullptr) {
    return;
  }
  TForm* form = closeWaiting_;
  closeWaiting_ = nullptr;
  if (form->onClose_) {
    FireEvent(form->onClose_, form);
  } else {
    form->Close();
  }
}

void TApplication::FormDestroyed(TForm* form) {
  if (closeWaiting_ == form) {
    closeWaiting_ = nullptr;
  }
  if (mainForm_ == form) {
    mainForm_ = nullptr;
  }
  if (activeForm_ == form) {
    activeForm_ = nullptr;
  }
}

// ---- Events

TEventScope::TEventScope() : application_(Application) {
  if (application_ != nullptr) {
    ++application_->busy_;
  }
}

TEventScope::~TEventScope() {
  if (application_ != nullptr && --application_->busy_ == 0 && application_->closeWaiting_ != nullptr) {
    application_->platform_->PostDeliverClose();
  }
}

void FireEvent(const TNotifyEvent& handler, TObject* sender) {
  if (handler) {
    const TEventScope scope;
    handler(sender);
  }
}

void TPeerEvents::Activated(TForm& form) {
  form.Activated();
}

bool TPeerEvents::CloseAsked(TForm& form) {
  return form.CloseAsked();
}

void TPeerEvents::Closed(TForm& form) {
  form.Closed();
}

void TPeerEvents::CloseRequested(TForm& form) {
  if (Application != nullptr) {
    Application->CloseRequested(&form);
  }
}

void TPeerEvents::EndRequested(TForm* form) {
  if (Application != nullptr) {
    Application->EndRequested(form);
  }
}

void TPeerEvents::SessionEnds(TForm& form) {
  if (Application != nullptr && Application->MainForm() == &form) {
    Application->CloseRequested(&form);
    Application->DeliverClose();
  }
}

void TPeerEvents::DeliverClose() {
  if (Application != nullptr) {
    Application->DeliverClose();
  }
}

void TPeerEvents::Painted(TForm& form) {
  form.Painted();
}

void TPeerEvents::RunAfterFirstPaint() {
  if (Application != nullptr) {
    Application->RunAfterFirstPaint();
  }
}
