// What an operation ended with, or is busy with, as the operator reads it in
// the status field.  Operations name an outcome; the status module
// (status.h) owns every text and writes the fields, so each text is spelled
// once and a test can ask for the text of an outcome.
#pragma once

#include <cstdint>

enum class Outcome : std::uint8_t {
  // The line and its exchanges.
  ReplyTimeout,        // a command reply did not come in time
  LineTimeout,         // a measured-value request went unanswered
  LoopTimedOut,        // the RUN or VIDEO loop ended by time-out
  LineOk,              // a measured-value request went out
  ConnectionLost,      // detail: "COM1 (/dev/ttyUSB0)"
  DummyFrameWritten,
  DummyFrameFailed,
  EchoOk,
  EchoNotSynced,
  WaitingForFirmware,
  SensorIdentity,      // detail: the identification text
  WaitingForBlock0,
  WaitingForBlock1,
  WaitingForBlock2,
  WaitingForBlock3,
  WaitingForBlockX,
  BlockReceived,
  BlockTooLong,
  BlockTimeout,
  // Parameter sets.
  Transmitting,
  TransmittingSet0,
  TransmittingSet1,
  TransmissionOk,
  WaitingForParameterFrame,
  ParameterFrameReceived,
  ParameterRead,
  ParameterNotRead,
  ParameterSaved,
  ParameterNotSaved,
  ParameterSaveFailed,
  Teaching,
  // RUN and VIDEO.
  DataTransferStopped,
  ResetWaiting,        // also while the sensor ends calibration or saves AUTO
  ResetOk,
  ThresholdSaved,
  Exported,            // detail: the file's name
  // Calibration and the linearisation table.
  CalibrationStarting,
  CalibrationActivated,
  CalibrationSaving,
  CalibrationSaved,
  CalibrationStopped,
  SamePixelValue,
  LinFileRefused,
  XFlashClearing,
  XFlashCleared,
  XFlashPageWritten,   // detail: the page number
  XFlashWritten,
  XFlashFailed,        // detail: what went unanswered
  // The recorder.
  RecorderActive,      // detail: the sample count
  RecorderCompleted,
  RecorderTimeout,
  RecorderStopped,
  RecorderWriteFailed,
  RecorderCannotOverwrite,
  // Opening the port and identifying the sensor.
  Connecting,
  InitPort,
  InitOk,
  ComError,            // detail: the port's error text
  NoFirmwareInfo,
  NoHardwareInfo,
  OldHardware,
  OldFirmware,
  BaudChanging,
  BaudChangeOk,
  BaudChangeTimeout,
  // Capture and replay.
  Capturing,           // detail: the file's name
  CaptureEnded,        // detail: the file's name
  CaptureRefused,      // detail: why
  CaptureStopped,      // detail: why, in the capture's own words
  Replaying,           // detail: the file's name
  CaptureClosedAnswering,  // detail: the handshake's own text
  CaptureClosedSilent,     // detail: the handshake's own text
  ReplayMiss,          // detail: what the capture did not hold
  ReplayPaused,
  ReplayGoesOn,
  NoCycleBefore,
  // The station profile.
  StationProfileRefused,
  StationReadTimeout,  // detail: what went unanswered
  StationNotRestored,
  StationRestored,
  StationRestoredInPart,
  StationAsProfile,
  StationDiffers,
  StationProfileSaved,
  StationProfileNotSaved,
};
