// The three branding variants.  The company lines are configuration of the
// build and may be replaced freely.
#include "app/logo.h"

#include <array>

#include "platform/ui.h"
#include "resources/qx_uir.h"
#include "shell/panel_handles.h"
#include "shell/session_state.h"


namespace {

struct Company {
  const char* name;
  const char* phone;
  const char* web;
};
constexpr Company kPartner{"Vantel Automation", "Tel. +00 (0)000 000000", "www.vantel.example"};
constexpr Company kMaker{"Qoro Sensor Systems", "Tel. +00 (0)000 111111", "www.qoro.example"};

// Where one text line goes on the main panel and the font point size it gets.
struct Placed {
  int left;
  int top;
  int pointSize;
};

void Header(int colour) { SetCtrlAttribute(Session().pPA, MAIN_HEADER, ATTR_FRAME_COLOR, colour); }

// Only variants 1 and 2 call this; variant 0 hides the logo instead, so the picture is visible
// only after one of those variants.
void Logo(int left, int top, const char* bitmap) {
  SetCtrlAttribute(Session().pPA, MAIN_LOGO, ATTR_LEFT, left);
  SetCtrlAttribute(Session().pPA, MAIN_LOGO, ATTR_TOP, top);
  SetCtrlAttribute(Session().pPA, MAIN_LOGO, ATTR_VISIBLE, 1);
  DisplayImageFile(Session().pPA, MAIN_LOGO, bitmap);
}

// Shows the first count texts, each at the position with the same index; variant 0 passes 2, so
// the remaining array slots, left null and zeroed, are never read.
void Texts(int bg, int fg, const std::array<const char*, 5>& texts, const std::array<Placed, 5>& at,
           std::size_t count) {
  for (std::size_t i = 0; i < count; ++i)
    ShowInfoText(bg, fg, texts[i], at[i].left, at[i].top, at[i].pointSize);
}

}  // namespace

// Each call adds a new text control to the main panel rather than changing an existing one, in the
// NIDialog font with the given colours and point size.
void ShowInfoText(int background, int textColour, const char* text, int left, int top,
                  int pointSize) {
  int control = NewCtrl(Session().pPA, CTRL_TEXT_MSG, "", top, left);
  SetCtrlAttribute(Session().pPA, control, ATTR_TEXT_FONT, "NIDialog");
  SetCtrlAttribute(Session().pPA, control, ATTR_TEXT_BGCOLOR, background);
  SetCtrlAttribute(Session().pPA, control, ATTR_TEXT_COLOR, textColour);
  SetCtrlAttribute(Session().pPA, control, ATTR_TEXT_POINT_SIZE, pointSize);
  SetCtrlVal(Session().pPA, control, text);
}

void ShowLogo(std::int32_t variant) {
  const char* name = szSoftName;
  const char* version = szSoftVersion;
  // Variant 0 is neutral: the logo is hidden and only the program name and version are shown; any
  // value other than 0, 1 or 2 changes nothing.
  switch (variant) {
    case 0:
      Header(0xFFFFFF);
      SetCtrlAttribute(Session().pPA, MAIN_LOGO, ATTR_VISIBLE, 0);
      Texts(0xFFFFFF, 0x808080, {name, version}, {{{20, 20, 18}, {170, 26, 11}}}, 2);
      break;
    case 1:
      Header(0xFFFFFF);
      Logo(700, 10, "vantel.bmp");
      Texts(0xFFFFFF, 0x000000, {kPartner.name, kPartner.phone, kPartner.web, name, version},
            {{{585, 10, 11}, {549, 26, 11}, {622, 41, 11}, {30, 25, 18}, {180, 32, 11}}}, 5);
      break;
    // This variant passes the header's frame colour as the text background too, so its lines sit
    // on the header's colour.
    case 2:
      Header(0x0080FF);
      Logo(300, 10, "qoro.bmp");
      Texts(0x0080FF, 0xFFFFFF, {kMaker.name, kMaker.phone, kMaker.web, name, version},
            {{{15, 10, 11}, {15, 25, 11}, {15, 40, 11}, {300, 35, 18}, {450, 42, 11}}}, 5);
      break;
    default:
      break;
  }
}
