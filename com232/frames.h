// The 36-byte frame protocol with the sensor and its receive path.
//
// Command frame (PC -> sensor): sync 0x0055, command, argument, 15 payload
// words; reply frame: 0x00AA, reply type, 32 bytes of body.  Every word goes
// high byte first.  Replies of type 8, 18 and 19 are data frames (16 words);
// any other type is a command reply (argument echo, then 15 words).
//
// A sender: store command and argument in parameter.cmd/arg and the payload
// in pp; FillTxBuf; flush both queues; rx_flag = 0; ComWrt 36 bytes; then poll
// ProcessSystemEvents until rx_flag changes or TIMEOUT has passed.  The
// receive callback runs only inside event processing.
#pragma once

#include <array>
#include <cstdint>

#include "com232/sensor_types.h"  // kFrameSize, kBufSize

// Exchange buffer: payload of the next command frame, or the decoded reply.
// Kind of the last decoded reply (1, 8 or 18), whatever rx_flag says now:
// a loop re-armed by another operation can tell a data frame from a command reply.
inline constexpr double TIMEOUT = 1.5;  // s; equal is not yet a time-out (see line.h)

// Builds a command frame in szWriteBuf[0..35].  Sends nothing.
void FillTxBuf(std::uint16_t command, std::uint16_t argument, const std::uint16_t* words);
// Decodes szReadBuf[0..35] into pp: 18 recorder frame, 8 data frame, 1 command reply.
std::int16_t GetRxBuf36();
// The serial receive callback.
void RX_Receive_Function(int port, int eventBits, void* callbackData);
// Installs the receive callback on the port (36 bytes, event character 0x55).
void InstallRxCallback(int port);
// Removes it before a raw read (identification text, data blocks).
void SuspendRxCallback(int port);

// Reads the big-endian 16-bit word at a byte offset of szReadBuf.
std::uint16_t ReadBufWord(std::size_t offset);
