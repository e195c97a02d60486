#include "shell/status.h"

#include "platform/ui.h"
#include "resources/qx_uir.h"
#include "shell/panel_handles.h"

std::string szStatus;

void SetStatus(const std::string& text) { szStatus = text.substr(0, kStatusMax); }

void ShowStatus() { SetCtrlVal(pPA, MAIN_STATUS, szStatus.c_str()); }

void ShowStatusBoth() { ShowStatusTextBoth(szStatus.c_str()); }

void ShowStatusText(const char* text) { SetCtrlVal(pPA, MAIN_STATUS, text); }

void ShowStatusTextBoth(const char* text) {
  SetCtrlVal(pPA, MAIN_STATUS, text);
  SetCtrlVal(pConn, CONN_STATUS, text);
}
