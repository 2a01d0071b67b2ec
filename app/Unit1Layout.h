#pragma once
// The form description of the main window: the window's settings and one row
// per control, in the order the controls are created. Positions are left and
// top within the parent, sizes width and height, in pixels; tab is the place
// in the parent's tab order (-1: not a tab stop).

#include <span>
#include <string_view>
#include <variant>

#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"

class TForm1;

// Where the control is kept in the form; its type says the control's class.
using ControlSlot = std::variant<TLabel * TForm1::*, TGroupBox * TForm1::*, TEdit * TForm1::*,
                                 TButton * TForm1::*, TComboBox * TForm1::*, TShape * TForm1::*>;
using FormHandler = void (TForm1::*)(TObject* sender);

struct ControlLayout {
  std::string_view name;
  ControlSlot slot;
  std::string_view parent = {};  // empty: the window
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  std::string_view text = {};  // caption (Russian, shown through i18n::Tr), or an edit's text (UTF-8)
  std::span<const std::string_view> items = {};  // a combo box's items
  int maxLength = 0;                             // edits: characters the operator may type; 0 no limit
  TAlignment alignment = taLeftJustify;          // labels
  TComboBoxStyle style = csDropDown;             // combo boxes
  int itemHeight = 0;                            // combo boxes
  TShapeType shape = stRectangle;                // shapes
  TColor brush = clWhite;                        // shapes
  bool enabled = true;
  int tab = -1;
  FormHandler handler = nullptr;  // buttons: click; combo boxes and edits: change
};

struct WindowLayout {
  std::string_view caption;  // Russian, shown through i18n::Tr
  int clientWidth;
  int clientHeight;
  TFormBorderStyle borderStyle;
  TBorderIcons borderIcons;
  TColor color;
  TPosition position;
  FormHandler activate;
  FormHandler close;  // the platform asks the window to close
};

const WindowLayout& MainWindowLayout();
std::span<const ControlLayout> MainWindowControls();

// The control a row describes, in a built form.
TControl* ControlOf(const TForm1& form, const ControlLayout& row);
