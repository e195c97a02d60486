// The operator's session above the wire, in one object: the panels loaded
// at start-up, the state of the one continuous loop (RUN, VIDEO or
// recorder), where SEND and GET go, the last status text and the files
// chosen.  Everything runs on one thread; the receive callback sets the
// reply flags only inside event processing.
#pragma once

#include <cstdint>
#include <string>


// Where SEND and GET go.
constexpr std::int32_t RAM = 1;
constexpr std::int32_t EEPROM = 2;
constexpr std::int32_t DATFILE = 3;

struct SessionState {
  // Panel handles, loaded from the resource file (0 until loaded).
  std::int32_t pPA = 0;     // main panel
  std::int32_t pPara1 = 0;  // parameter set I
  std::int32_t pPara2 = 0;  // parameter set II
  std::int32_t pRec = 0;    // data recorder
  std::int32_t pCalib = 0;  // calibration
  std::int32_t pConn = 0;   // connection
  std::int32_t pCmp = 0;    // the compare panel, a child of the main panel
  std::int32_t pLine = 0;   // the reconnect banner, a child of the main panel

  // The loop.  stop_flag: 0 running; 1 stopped or idle; -1 RUN or VIDEO
  // time-out; 2 recorder completed; 3 recorder time-out; 4 recorder ended
  // because the record file could not be written; 5 recorder ended because
  // the connection to the sensor was lost.
  std::int32_t stop_flag = 1;
  // 0 no reply yet; 1 command reply; 8 data frame; 18 recorder frame.  An
  // operation nested in RUN sets it to 8 at its end so RUN asks again at once.
  std::int32_t rx_flag = 0;
  // Set by every decoded reply; the continuous loops clear it after use.
  std::int32_t graph_flag = 0;

  // Where SEND and GET go: RAM, EEPROM or DATFILE.
  std::int32_t target = RAM;
  // The result text of the last operation, at most kStatusMax characters.
  std::string szStatus;

  std::string proj_dir;         // where the operator's files go by default
  std::string appini_pathname;  // the settings file
  std::string settings_option;  // --settings FILE: that file instead of the usual one
  std::string para_pathname;    // parameter file chosen last
  std::string rec_fname;        // record file of the recorder
};

// The program's one session.
SessionState& Session();
