// How the station publishes: the broker, the topic prefix, TLS files, the
// user, the spool; the "[MQTT]" section of a settings file; the password,
// which comes only from the environment (QX_MQTT_PASSWORD) or from a
// settings file that only its owner can read - never from a command line,
// and it is never written to a log or shown.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/ini.h"

struct MqttSettings {
  bool publish = false;      // the window's PUBLISH toggle
  std::string broker;        // mqtt://HOST:PORT or mqtts://HOST:PORT
  std::string prefix;        // empty: qxvizoz/<host name>/COM<n>
  std::string caFile;        // mqtts: the CA that signed the broker's certificate
  std::string certFile;      // mqtts: a client certificate (optional)
  std::string keyFile;       //        and its key
  std::string username;
  std::string spoolDir;      // empty: the default folder
  std::uint64_t spoolCapBytes = 1ull << 30;
  bool operator==(const MqttSettings&) const = default;
};

// The section's keys from an open settings file; an absent section leaves
// the defaults.  The password is not read here (see PasswordFromFile).
void ReadMqttSection(IniText ini, MqttSettings* settings);
// Writes the section only when it differs from the defaults, so a file of a
// station that never published stays as it was.
void WriteMqttSection(IniText ini, const MqttSettings& settings);

// The password from QX_MQTT_PASSWORD, else from the key "Password" of the
// [MQTT] section of `file` (when given).  A file that others may read (or
// that belongs to another user) is refused with the reason in *error.
// Empty when there is none.
std::optional<std::string> MqttPassword(const std::string& file, std::string* error);

// The default prefix: qxvizoz/<host name>/COM<port>.
std::string DefaultTopicPrefix(int comPort);
// What every default prefix of this machine starts with: qxvizoz/<host name>.
std::string DefaultTopicBase();
// The default spool folder: $XDG_STATE_HOME (or ~/.local/state)/M-OPT-QX-Vizoz/spool.
std::string DefaultSpoolDir();
