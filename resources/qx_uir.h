// Panel and control numbers of the resource file M-OPT-QX-VuzidE316.uir.
// The file and this header must agree; tests/resources checks that they do.
#pragma once

// ---- Panels (resource numbers) ----
constexpr int PANEL_CALIB = 1;
constexpr int PANEL_CONN = 2;
constexpr int PANEL_MAIN = 3;
constexpr int PANEL_PARA1 = 4;
constexpr int PANEL_PARA2 = 5;
constexpr int PANEL_REC = 6;
constexpr int PANEL_COMPARE = 7;   // panels, sensor RAM and EEPROM and a file, field by field
constexpr int PANEL_LINE = 8;      // banner over the graphs while the line is lost
constexpr int PANEL_LARGE = 9;     // the measured value large, in high contrast (a window)

// ---- Main panel ----
constexpr int MAIN_STOP = 3;
constexpr int MAIN_RUN = 4;
constexpr int MAIN_VIDEO = 5;
constexpr int MAIN_SEND = 6;
constexpr int MAIN_GET = 7;
constexpr int MAIN_RAM = 8;
constexpr int MAIN_EEPROM = 9;
constexpr int MAIN_FILE = 10;
constexpr int MAIN_TOGG_PARA1 = 11;
constexpr int MAIN_TOGG_REC = 12;
constexpr int MAIN_TOGG_PARA2 = 13;
constexpr int MAIN_TOGG_CALIB = 14;
constexpr int MAIN_EBEG = 15;
constexpr int MAIN_EEND = 16;
constexpr int MAIN_ANA_MAX = 18;      // analog maximum display
constexpr int MAIN_ANA_MIN = 19;      // analog minimum display
constexpr int MAIN_COMPORT = 20;      // COM port in use
constexpr int MAIN_DARKPIX = 21;      // under-threshold display
constexpr int MAIN_ANA_VALUE = 22;    // analog-output value display
constexpr int MAIN_RESET = 23;
constexpr int MAIN_ANA_FRAME = 26;    // frame around the analog-output group
constexpr int MAIN_LENGTH = 28;
constexpr int MAIN_MVALUE = 29;
constexpr int MAIN_TOL_UP = 30;
constexpr int MAIN_TOL_LO = 31;
constexpr int MAIN_LEDGE = 32;
constexpr int MAIN_REDGE = 33;
constexpr int MAIN_HEADER = 34;
constexpr int MAIN_STATUS = 35;
constexpr int MAIN_GRAPH_SPARE = 36;
constexpr int MAIN_GRAPH_VIDEO = 37;
constexpr int MAIN_GRAPH_BAR = 38;
constexpr int MAIN_LOGO = 39;
constexpr int MAIN_GRAPH_ROLL = 40;
constexpr int MAIN_HELP1 = 42;
constexpr int MAIN_HELP2 = 43;
constexpr int MAIN_RAW = 44;
constexpr int MAIN_ZOOM = 45;
constexpr int MAIN_CONNECT = 46;
constexpr int MAIN_LED2 = 47;
constexpr int MAIN_LED1 = 48;
// Statistics strip under the roll graph (shown with it) and the graph export.
constexpr int MAIN_STAT_FRAME = 60;
constexpr int MAIN_STAT_COUNT = 61;
constexpr int MAIN_STAT_OK = 62;
constexpr int MAIN_STAT_NOK = 63;
constexpr int MAIN_STAT_CP = 64;
constexpr int MAIN_STAT_CPK = 65;
constexpr int MAIN_STAT_RESET = 66;
constexpr int MAIN_STAT_MIN = 67;
constexpr int MAIN_STAT_MAX = 68;
constexpr int MAIN_STAT_MEAN = 69;
constexpr int MAIN_STAT_SD = 70;
constexpr int MAIN_STAT_MIN_MM = 71;
constexpr int MAIN_STAT_MAX_MM = 72;
constexpr int MAIN_STAT_MEAN_MM = 73;
constexpr int MAIN_STAT_SD_MM = 74;
constexpr int MAIN_STAT_PX_ROW = 75;  // row title "pixel"
constexpr int MAIN_STAT_MM_ROW = 76;  // row title "mm"
constexpr int MAIN_EXPORT = 77;       // exports the graph shown above the bar graph
constexpr int MAIN_COMPARE = 90;      // opens the compare panel
constexpr int MAIN_TOGG_LARGE = 91;   // shows the large measured-value window
constexpr int MAIN_CAPTURE = 93;      // captures the line into a file (toggle)
constexpr int MAIN_PUBLISH = 94;      // PUBLISH toggle: measurements to the MQTT broker
constexpr int MAIN_PUBLISH_STATE = 95;  // the publisher's state, in the header
constexpr int MAIN_OPEN_CAPTURE = 96;   // a capture file behind the COM port, replayed
constexpr int MAIN_REPLAY_PAUSE = 97;   // holds the replay (toggle)
// The replay strip below the status field, shown while a capture is open.
constexpr int MAIN_REPLAY_POSITION = 98;  // slider, percent of the capture's time
constexpr int MAIN_REPLAY_TIME = 99;      // "4.8 s / 9.1 s"
constexpr int MAIN_REPLAY_STEP_BACK = 100;
constexpr int MAIN_REPLAY_STEP = 101;
constexpr int MAIN_TRY_MODE = 102;        // ring 0 FIXED, 1 AUTO
constexpr int MAIN_TRY_THRESHOLD = 103;   // percent
constexpr int MAIN_TRY_BEGIN = 104;       // evaluation window tried, pixels
constexpr int MAIN_TRY_END = 105;
constexpr int MAIN_RETUNE_SUMMARY = 106;
constexpr int MAIN_TRY_TOGGLE = 107;      // the tried threshold on the graph and the summary
constexpr int MAIN_REPLAY_STRIP = 108;    // the strip's background

// ---- Parameter set I panel ----
constexpr int PARA1_EVALMODE = 2;
constexpr int PARA1_POLARITY = 3;
constexpr int PARA1_AVERAGE = 4;
constexpr int PARA1_TRGPIX = 5;       // MIN-TRIGGER-PIXEL field
constexpr int PARA1_TOL_LOW = 6;
constexpr int PARA1_INTRGMODE = 7;
constexpr int PARA1_OUTMODE = 8;
constexpr int PARA1_ZOOMMODE = 9;
constexpr int PARA1_ANAMODE = 12;
constexpr int PARA1_TOL_HIGH = 13;

// ---- Parameter set II panel ----
constexpr int PARA2_POWER = 2;
constexpr int PARA2_VTHD = 3;         // V-THD slider
constexpr int PARA2_VTHDMODE = 4;
constexpr int PARA2_SAVE_VTHD = 5;
constexpr int PARA2_IN0MODE = 6;      // EXT-IN0-TRIG-MODE ring
constexpr int PARA2_FILTER = 7;       // SMOOTH-VIDEO-SIGNAL ring
constexpr int PARA2_HWMODE = 8;       // HARDWARE OPERATION-MODE ring
constexpr int PARA2_TEACH = 9;
constexpr int PARA2_TARGET = 10;      // TARGET SWITCH, 1 RAM / 2 EEPROM
constexpr int PARA2_TEACHVALUE = 11;

// ---- Recorder panel ----
constexpr int REC_SAMPLES = 3;
constexpr int REC_MODE = 4;           // RS-232 mode ring
constexpr int REC_STATUSBOX = 5;
constexpr int REC_COUNTER = 6;
constexpr int REC_TIME = 7;
constexpr int REC_DAYS = 8;
constexpr int REC_HOURS = 9;
constexpr int REC_MINUTES = 10;
constexpr int REC_SECONDS = 11;
constexpr int REC_PATH = 16;
constexpr int REC_INTERVAL = 17;
constexpr int REC_STOP = 18;
constexpr int REC_START = 19;
constexpr int REC_FILEBTN = 20;
constexpr int REC_DATE = 22;
constexpr int REC_VIEW = 30;        // VIEW RECORD: the record viewer on the record file

// ---- Calibration panel ----
constexpr int CALIB_STEP1 = 2;
constexpr int CALIB_STEP2 = 3;
constexpr int CALIB_SIZE1 = 4;
constexpr int CALIB_SIZE2 = 5;
constexpr int CALIB_LIVE1 = 6;
constexpr int CALIB_LIVE2 = 7;
constexpr int CALIB_ACCEPT1 = 8;
constexpr int CALIB_ACCEPT2 = 9;
constexpr int CALIB_FIT = 10;
constexpr int CALIB_FITSLOPE = 11;
constexpr int CALIB_FITOFFSET = 12;
constexpr int CALIB_SAVE = 13;
constexpr int CALIB_DISCARD = 14;
constexpr int CALIB_SLOPE = 15;       // sensor slope field
constexpr int CALIB_OPMODE = 16;      // CCD-OPERATION-MODE switch
constexpr int CALIB_OFFSET = 17;      // sensor offset field
constexpr int CALIB_XF_WRITE = 18;    // X-FLASH WRITE (hidden service control)
constexpr int CALIB_XF_READ = 19;
constexpr int CALIB_DESCR = 24;       // description box, four lines

// ---- Connection panel ----
constexpr int CONN_BAUD = 3;
constexpr int CONN_CHANGEBAUD = 4;
constexpr int CONN_IPADDR = 5;
constexpr int CONN_COMPORT = 6;
constexpr int CONN_STATUS = 7;
constexpr int CONN_ACCEPT = 8;
constexpr int CONN_DISCARD = 10;
constexpr int CONN_TRY = 11;
constexpr int CONN_HELP = 12;
constexpr int CONN_DEVICE = 13;       // serial-device ring: the device the COM number opens
constexpr int CONN_REFRESH = 14;      // lists the serial devices again

// ---- Compare panel ----
constexpr int CMP_TITLE = 2;
constexpr int CMP_FILE = 3;           // which parameter file the FILE column shows
constexpr int CMP_TABLE0 = 4;         // PARA0: field, panel, RAM, EEPROM, file
constexpr int CMP_TABLE1 = 5;         // PARA1: the same columns
constexpr int CMP_SUMMARY = 6;
constexpr int CMP_READ = 7;           // reads RAM and EEPROM again
constexpr int CMP_CHOOSE_FILE = 8;
constexpr int CMP_CLOSE = 9;
constexpr int CMP_SAVE_STATION = 10;    // the station profile from the sensor
constexpr int CMP_CHECK_STATION = 11;   // the sensor against the station profile
constexpr int CMP_RESTORE_STATION = 12; // what differs, into the sensor

// ---- Line-lost banner ----
constexpr int LINE_TEXT = 2;          // which port and device were lost
constexpr int LINE_STATE = 3;         // waiting for the device, or the device is back
constexpr int LINE_RECONNECT = 4;
constexpr int LINE_AUTO = 5;          // reconnect as soon as the device is back

// ---- Gauge study panel (and its button on the main panel) ----
constexpr int PANEL_GAUGE = 10;
constexpr int MAIN_GAUGE_STUDY = 92;  // opens the gauge study panel
constexpr int GAUGE_TITLE = 2;
constexpr int GAUGE_REFERENCE = 3;    // µm
constexpr int GAUGE_TOLERANCE = 4;    // µm, T
constexpr int GAUGE_COUNT = 5;
constexpr int GAUGE_MODE = 6;         // 0 one per click, 1 continuous
constexpr int GAUGE_START = 7;
constexpr int GAUGE_TAKE = 8;         // one per click: the next frame
constexpr int GAUGE_VALUES = 9;       // each value as it comes
constexpr int GAUGE_N = 10;           // "study count"
constexpr int GAUGE_MEAN = 11;
constexpr int GAUGE_S = 12;
constexpr int GAUGE_BIAS = 13;        // "bias"
constexpr int GAUGE_CG = 14;          // "Cg"
constexpr int GAUGE_CGK = 15;         // "Cgk"
constexpr int GAUGE_RESOLUTION = 16;
constexpr int GAUGE_VERDICT = 17;     // "study verdict"
constexpr int GAUGE_REASON = 18;
constexpr int GAUGE_CHART_I = 19;     // individuals with centre line and limits
constexpr int GAUGE_CHART_MR = 20;    // moving ranges
constexpr int GAUGE_HELP = 21;        // the formulas and constants
constexpr int GAUGE_REPORT = 22;
constexpr int GAUGE_STATUS = 23;
constexpr int GAUGE_CLOSE = 24;
constexpr int GAUGE_CHART_SOURCE = 25;  // the I-MR chart of: 0 the study, 1 the last 100 RUN values
constexpr int GAUGE_SIGNALS = 26;     // RUN chart: its limits and signals (in place of values and help)

// ---- Large measured value (a window of its own) ----
constexpr int LARGE_VALUE = 2;
constexpr int LARGE_STATE = 3;        // "OK", "NOK - ABOVE", "NOK - BELOW" or "-"
constexpr int LARGE_CLOSE = 4;

// ---- Station of two or three sensors (and its button on the main panel) ----
constexpr int PANEL_STATION = 11;
constexpr int MAIN_STATION = 120;        // opens the station panel
constexpr int STATION_TITLE = 2;
constexpr int STATION_COM_1 = 3;         // the COM port of each axis
constexpr int STATION_COM_2 = 4;
constexpr int STATION_COM_3 = 5;         // 0: a station of two
constexpr int STATION_INTERVAL = 6;      // seconds between pairs
constexpr int STATION_RUN = 7;
constexpr int STATION_STOP = 8;
constexpr int STATION_RECORD = 9;        // toggle: the station record file
constexpr int STATION_EXPORT = 10;       // the run's pairs as CSV
constexpr int STATION_VALUES = 11;       // table: axes, diameter, ovality of the last pair
constexpr int STATION_ROLL_DIAMETER = 12;
constexpr int STATION_ROLL_OVALITY = 13;
constexpr int STATION_STATISTICS = 14;   // table: diameter and ovality
constexpr int STATION_STATUS = 15;
constexpr int STATION_CLOSE = 16;
constexpr int STATION_BAUD_1 = 17;       // ring: the baud rate of each axis (the rate itself)
constexpr int STATION_BAUD_2 = 18;
constexpr int STATION_BAUD_3 = 19;
constexpr int STATION_SETUP_1 = 20;      // toggle: the axis in a window of its own
constexpr int STATION_SETUP_2 = 21;
constexpr int STATION_SETUP_3 = 22;
constexpr int STATION_DIAMETER = 23;     // the reference rod's diameter, µm
constexpr int STATION_REFERENCE = 24;    // the station calibration on that rod
