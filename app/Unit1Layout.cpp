#include "app/Unit1Layout.h"

#include <algorithm>
#include <array>

#include "app/Unit1.h"
#include "app/WindowTexts.h"
#include "tivlan_version.h"

namespace {

// The list row holds a span over this array, not a copy, so the array needs static storage. Item i
// names COM i+1: index 0 is COM1 and index 7 is COM8.
constexpr std::array<std::string_view, 8> kPorts = {"COM1", "COM2", "COM3", "COM4",
                                                    "COM5", "COM6", "COM7", "COM8"};
// Text rather than numbers, because a row's items are string views shown as they stand.
constexpr std::array<std::string_view, 4> kBaudRates = {"9600", "19200", "57600", "115200"};

// Shared by the eight edits. The limit counts characters, not UTF-8 bytes: 36 Cyrillic letters are
// within it although they take 72 bytes.
constexpr int kMaxTyped = 36;

// The program's name and the project's one version number: "Tivlan v. 5.00".
constexpr auto kVersionCaption = [] {
  // Both pieces are compile-time constants, so their sizes can set the array's length below.
  // Label2's row views the joined characters without owning them, which is why the result is a
  // namespace-scope constant.
  constexpr std::string_view name = "Tivlan v. ";
  constexpr std::string_view version = tivlan_version::kText;
  // Exactly as long as the two pieces, with no terminating zero: 10 characters of name and 4 of
  // "5.00" make 14. A reader has to pass size() along with data(), as Label2's row does.
  std::array<char, name.size() + version.size()> text{};
  // The inner copy runs first, and its out is the position just past the name, where the version
  // then starts.
  std::ranges::copy(version, std::ranges::copy(name, text.begin()).out);
  return text;
}();

const WindowLayout kWindow = {
    .caption = i18n::Mark("Программирование заголовка чека"),
    .clientWidth = 322,
    .clientHeight = 422,
    .borderStyle = bsToolWindow,
    .borderIcons = biMinimize,  // a tool window keeps none of it: no system menu, no buttons
    .color = clBtnFace,
    .position = poDesktopCenter,
    .activate = &TForm1::FormActivate,
    .close = &TForm1::FormClose,
};

// Parents come before their controls.
const ControlLayout kControls[] = {
    {.name = "Label1",
     .slot = &TForm1::Label1,
     .left = 8,
     .top = 320,
     .width = 293,
     .height = 39,
     .text = i18n::Mark("Перед программированием заголовка и рекламного \r\n"
                        "текста убедитесь, что 5-ый переключатель регистратора \r\n"
                        "в состоянии OFF"),
     .alignment = taCenter},
    {.name = "Shape1",
     .slot = &TForm1::Shape1,
     .left = 208,
     .top = 362,
     .width = 33,
     .height = 21,
     .shape = stRoundSquare,
     .brush = clRed},
    {.name = "Label2",
     .slot = &TForm1::Label2,
     .left = 16,
     .top = 8,
     .width = 73,
     .height = 13,
     .text = std::string_view(kVersionCaption.data(), kVersionCaption.size()),
     .alignment = taCenter},
    {.name = "GroupBox1",
     .slot = &TForm1::GroupBox1,
     .left = 16,
     .top = 24,
     .width = 297,
     .height = 201,
     .text = i18n::Mark("Заголовок чека"),
     .tab = 0},
    {.name = "Edit1",
     .slot = &TForm1::Edit1,
     .parent = "GroupBox1",
     .left = 32,
     .top = 16,
     .width = 249,
     .height = 21,
     .text = "У К Р А Ї Н А",
     .maxLength = kMaxTyped,
     .tab = 0,
     .handler = &TForm1::EditChange},
    {.name = "Edit2",
     .slot = &TForm1::Edit2,
     .parent = "GroupBox1",
     .left = 32,
     .top = 48,
     .width = 249,
     .height = 21,
     .text = "м. К и ї в",
     .maxLength = kMaxTyped,
     .tab = 1,
     .handler = &TForm1::EditChange},
    {.name = "Edit3",
     .slot = &TForm1::Edit3,
     .parent = "GroupBox1",
     .left = 32,
     .top = 80,
     .width = 249,
     .height = 21,
     .text = "ДП \"Компанія \"SOLVA\"",
     .maxLength = kMaxTyped,
     .tab = 2,
     .handler = &TForm1::EditChange},
    {.name = "Edit4",
     .slot = &TForm1::Edit4,
     .parent = "GroupBox1",
     .left = 32,
     .top = 112,
     .width = 249,
     .height = 21,
     .text = "тел. 123-45-67",
     .maxLength = kMaxTyped,
     .tab = 3,
     .handler = &TForm1::EditChange},
    {.name = "Edit5",
     .slot = &TForm1::Edit5,
     .parent = "GroupBox1",
     .left = 32,
     .top = 140,
     .width = 249,
     .height = 21,
     .maxLength = kMaxTyped,
     .tab = 4,
     .handler = &TForm1::EditChange},
    {.name = "Edit6",
     .slot = &TForm1::Edit6,
     .parent = "GroupBox1",
     .left = 32,
     .top = 172,
     .width = 249,
     .height = 21,
     .maxLength = kMaxTyped,
     .tab = 5,
     .handler = &TForm1::EditChange},
    {.name = "GroupBox2",
     .slot = &TForm1::GroupBox2,
     .left = 16,
     .top = 232,
     .width = 297,
     .height = 89,
     .text = i18n::Mark("Рекламный текст"),
     .tab = 1},
    {.name = "Edit7",
     .slot = &TForm1::Edit7,
     .parent = "GroupBox2",
     .left = 32,
     .top = 20,
     .width = 249,
     .height = 21,
     .maxLength = kMaxTyped,
     .tab = 0,
     .handler = &TForm1::EditChange},
    {.name = "Edit8",
     .slot = &TForm1::Edit8,
     .parent = "GroupBox2",
     .left = 32,
     .top = 52,
     .width = 249,
     .height = 21,
     .maxLength = kMaxTyped,
     .tab = 1,
     .handler = &TForm1::EditChange},
    {.name = "Button1",
     .slot = &TForm1::Button1,
     .left = 240,
     .top = 392,
     .width = 75,
     .height = 25,
     .text = i18n::Mark("Закрыть"),
     .tab = 2,
     .handler = &TForm1::Button1Click},
    {.name = "Button2",
     .slot = &TForm1::Button2,
     .left = 112,
     .top = 392,
     .width = 123,
     .height = 25,
     .text = i18n::Mark("Запрограммировать"),
     .enabled = false,
     .tab = 3,
     .handler = &TForm1::Button2Click},
    {.name = "ComboBox1",
     .slot = &TForm1::ComboBox1,
     .left = 8,
     .top = 362,
     .width = 97,
     .height = 21,
     .items = kPorts,
     .style = csDropDownList,
     .itemHeight = 13,
     .tab = 4,
     .handler = &TForm1::ComboBox1Change},
    {.name = "Button3",
     .slot = &TForm1::Button3,
     .left = 8,
     .top = 392,
     .width = 99,
     .height = 25,
     .text = i18n::Mark("Прочитать"),
     .enabled = false,
     .tab = 5,
     .handler = &TForm1::Button3Click},
    {.name = "ComboBox2",
     .slot = &TForm1::ComboBox2,
     .left = 112,
     .top = 362,
     .width = 97,
     .height = 21,
     .items = kBaudRates,
     .style = csDropDownList,
     .itemHeight = 13,
     .tab = 6,
     .handler = &TForm1::ComboBox2Change},
    {.name = "Button4",
     .slot = &TForm1::Button4,
     .left = 245,
     .top = 360,
     .width = 75,
     .height = 25,
     .text = texts::kConnect,
     .enabled = false,
     .tab = 7,
     .handler = &TForm1::Button4Click},
};

}  // namespace

// The table has static storage, so the reference may be kept without copying.
const WindowLayout& MainWindowLayout() {
  return kWindow;
}

// Views the static table in creation order. Positions are relative to the parent: Edit1 at 32, 16
// inside GroupBox1 at 16, 24 lies at 48, 40 in the window. A caller adding these up in one pass
// relies on parents coming first.
std::span<const ControlLayout> MainWindowControls() {
  return kControls;
}

// The row stores which field of TForm1 to read, so one table serves whatever form is passed. The
// result is null while that field is still unset, and the form keeps its pointer.
TControl* ControlOf(const TForm1& form, const ControlLayout& row) {
  // The lambda is instantiated for each control class in the variant. Its explicit return type
  // converts them to one base pointer, as std::visit needs the same type from every alternative.
  return std::visit([&form](auto slot) -> TControl* { return form.*slot; }, row.slot);
}
