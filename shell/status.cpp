#include "shell/status.h"

#include "platform/ui.h"
#include "resources/qx_uir.h"
#include "shell/panel_handles.h"
#include "shell/session_state.h"


void SetStatus(const std::string& text) { Session().szStatus = text.substr(0, kStatusMax); }

void ShowStatus() { SetCtrlVal(Session().pPA, MAIN_STATUS, Session().szStatus.c_str()); }

void ShowStatusBoth() { ShowStatusTextBoth(Session().szStatus.c_str()); }

void ShowStatusText(const char* text) { SetCtrlVal(Session().pPA, MAIN_STATUS, text); }

void ShowStatusTextBoth(const char* text) {
  SetCtrlVal(Session().pPA, MAIN_STATUS, text);
  SetCtrlVal(Session().pConn, CONN_STATUS, text);
}
