/*
 * Holds one status text, cut to kStatusMax characters, which the Show functions copy into the main
 * panel's status field and, for ShowStatusBoth, the connection panel's too.
 */
#include "app/status.h"

#include "app/panels.h"
#include "platform/ui.h"
#include "resources/qx_uir.h"

std::string szStatus;

void SetStatus(const std::string& text) { szStatus = text.substr(0, kStatusMax); }

void ShowStatus() { SetCtrlVal(pPA, MAIN_STATUS, szStatus.c_str()); }

void ShowStatusBoth() {
  SetCtrlVal(pPA, MAIN_STATUS, szStatus.c_str());
  SetCtrlVal(pConn, CONN_STATUS, szStatus.c_str());
}

void ShowStatusText(const char* text) { SetCtrlVal(pPA, MAIN_STATUS, text); }
